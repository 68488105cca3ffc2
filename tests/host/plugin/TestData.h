// The persistent data interface of the host's test plug-ins, shared with the tests.
#pragma once

#include "core/ObjectModel.h"

namespace hosttest {

// Every test plug-in adds it under its own interface ID: kTestDataIID + its ID base.
constexpr uint32_t kTestDataIID = 0xA0101;

class ITestData : public host::IPMUnknown {
public:
    virtual int32_t Get() const = 0;
    virtual void Set(int32_t v) = 0;
};

} // namespace hosttest
