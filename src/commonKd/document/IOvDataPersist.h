// TernCore's byte-block persistence on host objects: one whole block (header included)
// per interface ID, saved with the document.
#pragma once
#include "core/ObjectModel.h"

#include <cstdint>

class IOvDataPersist : public host::IPMUnknown {
public:
    // Replaces the block; a length of 0 or less empties it. Marks the object changed.
    virtual void SetData(const void* bytes, int32_t length) = 0;
    // Copies min(capacity, stored length) bytes from the block's start; returns the count.
    virtual int32_t GetData(void* buffer, int32_t capacity) const = 0;
};
