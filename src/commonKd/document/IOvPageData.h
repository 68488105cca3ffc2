// TernCore's byte block on pages (the page record), saved with the document.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>

class IOvPageData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVPAGEDATA;

    // Replaces the block; a length of 0 or less empties it. Marks the page changed.
    virtual void SetData(const void* bytes, int32_t length) = 0;
    // Copies min(capacity, stored length) bytes from the block's start; returns the count.
    virtual int32_t GetData(void* buffer, int32_t capacity) const = 0;
};
