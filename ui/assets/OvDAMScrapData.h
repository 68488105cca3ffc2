// IOvDAMScrapData: one binary id, 0 at first, overwritten by every drag.
#pragma once
#include "IOvDAMScrapData.h"

class OvDAMScrapData : public host::CPMUnknown<IOvDAMScrapData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetBinaryId(int32_t id) override { mBinaryId = id; }
    int32_t GetBinaryId() const override { return mBinaryId; }

private:
    int32_t mBinaryId = 0;
};
