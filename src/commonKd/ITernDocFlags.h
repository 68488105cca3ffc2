// TernCore's flag on documents and pages: its document observer while set. Operations that
// rewrite many boxes at once clear it while they run and restore it afterwards. Slot order
// is shared by both plug-ins.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>

class ITernDocFlags : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNDOCFLAGS;

    virtual void SetFlag(uint16_t flag) = 0;
    virtual uint16_t GetFlag() const = 0;
    // Brings a freshly opened server version in step with TernCore.
    virtual void Run() = 0;
};
