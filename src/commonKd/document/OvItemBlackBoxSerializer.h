// A page item's record block: written under 0xC1A01, read from 0xC1A01, else 0xC1A00.
#pragma once
#include "TernIDs.h"
#include "document/OvKeyedBlackBoxSerializer.h"

class OvItemBlackBoxSerializer : public OvKeyedBlackBoxSerializer {
public:
    OvItemBlackBoxSerializer(const host::UIDRef& item, bool write)
        : OvKeyedBlackBoxSerializer(item, write, 1, tern::kOvKdItemDataBlackBoxKey, true)
    {
    }
    // Removes both the current and the legacy key.
    void Erase() { EraseKeys({tern::kOvKdItemDataBlackBoxKey, tern::kOvKdItemDataBlackBoxKey - 1}); }
};
