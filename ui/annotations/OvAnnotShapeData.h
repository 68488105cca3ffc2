// IOvAnnotShapeData (implementation 0x186254 on the annotation trackers' objects).
#pragma once
#include "IOvAnnotShapeData.h"

class OvAnnotShapeData : public host::CPMUnknown<IOvAnnotShapeData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetShapes(const std::vector<OvAnnotShape*>& shapes) override
    {
        if (&shapes != &mShapes)
            mShapes = shapes;
    }
    const std::vector<OvAnnotShape*>& GetShapes() const override { return mShapes; }

private:
    std::vector<OvAnnotShape*> mShapes;
};
