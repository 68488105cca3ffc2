// A spread's autotag layer, loaded from the spread's block when the holder is made.
#pragma once
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"

class TernSpreadAutotagData : public host::CPMUnknown<ITernSpreadAutotagData> {
public:
    explicit TernSpreadAutotagData(host::HostObject* boss)
        : CPMUnknown(boss), mLayer(boss ? boss->GetRef() : host::UIDRef())
    {
    }

    TernAutotagLayer* GetLayer() override { return &mLayer; }

private:
    TernAutotagLayer mLayer;
};
