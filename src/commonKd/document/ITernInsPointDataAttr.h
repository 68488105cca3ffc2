// The insertion-point text attribute: the number of an insertion point, carried by its
// marker character.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>

class ITernInsPointDataAttr : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNINSPOINTDATAATTR;

    virtual int32_t GetInsPoint() const = 0;
    virtual void SetInsPoint(int32_t value) = 0;
};
