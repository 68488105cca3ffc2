// TernCore's document flag (on documents and pages): a 16-bit value, and an action the
// merge runs on a freshly opened server version.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>

class ITernDocFlags : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNDOCFLAGS;

    virtual void SetFlag(int16_t flag) = 0;
    virtual int16_t GetFlag() const = 0;
    virtual void Run() = 0;
};
