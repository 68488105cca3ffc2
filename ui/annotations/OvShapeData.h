// The feedback shapes of a layer's trackers, on the tracker's object, where its sprite
// reads them: the interface (`IOvShapeData`, its ID `Iid`) and its one implementation
// (`OvShapeData`) over the layer's shape type. The holder does not own the shapes. The
// annotation and the autotag shape data are these over their own shape types.
#pragma once
#include "core/ObjectModel.h"

#include <vector>

template <class Shape, host::InterfaceID Iid>
class IOvShapeData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = Iid;
    // Replaces the held shapes by a copy of `shapes` (nothing when it is the held vector).
    virtual void SetShapes(const std::vector<Shape*>& shapes) = 0;
    virtual const std::vector<Shape*>& GetShapes() const = 0;
};

template <class Interface, class Shape>
class OvShapeData : public host::CPMUnknown<Interface> {
public:
    using host::CPMUnknown<Interface>::CPMUnknown;
    void SetShapes(const std::vector<Shape*>& shapes) override
    {
        if (&shapes != &mShapes)
            mShapes = shapes;
    }
    const std::vector<Shape*>& GetShapes() const override { return mShapes; }

private:
    std::vector<Shape*> mShapes;
};
