// The autotag shapes a tracker shows as feedback, on the tracker's object, where its
// sprite reads them. The holder does not own the shapes.
#pragma once
#include "OvOverlayToolIDs.h"
#include "core/ObjectModel.h"

#include <vector>

class TernAutotagShape;

class ITernAutotagShapeData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNAUTOTAGSHAPEDATA;
    // Replaces the held shapes by a copy of `shapes` (nothing when it is the held vector).
    virtual void SetShapes(const std::vector<TernAutotagShape*>& shapes) = 0;
    virtual const std::vector<TernAutotagShape*>& GetShapes() const = 0;
};
