// ITernAutotagShapeData (implementation 0x186275 on the autotag trackers' objects).
#pragma once
#include "ITernAutotagShapeData.h"

class TernAutotagShapeData : public host::CPMUnknown<ITernAutotagShapeData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetShapes(const std::vector<TernAutotagShape*>& shapes) override
    {
        if (&shapes != &mShapes)
            mShapes = shapes;
    }
    const std::vector<TernAutotagShape*>& GetShapes() const override { return mShapes; }

private:
    std::vector<TernAutotagShape*> mShapes;
};
