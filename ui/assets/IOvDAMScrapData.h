// The binary id a drag of the digital-asset palette carries; it sits on the boss of the
// drag's data-exchange handler (OvDAMDEHandler), where the source writes it and the drop
// reads it.
#pragma once
#include "DamIDs.h"

#include "core/ObjectModel.h"

#include <cstdint>

class IOvDAMScrapData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVDAMSCRAPDATA;
    virtual void SetBinaryId(int32_t id) = 0;
    virtual int32_t GetBinaryId() const = 0;
};
