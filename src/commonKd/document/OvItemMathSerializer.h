// A page item's math block: written under 0xC1A14, read from 0xC1A14, else 0xC1A13.
#pragma once
#include "TernIDs.h"
#include "document/OvKeyedBlackBoxSerializer.h"

class OvItemMathSerializer : public OvKeyedBlackBoxSerializer {
public:
    OvItemMathSerializer(const host::UIDRef& item, bool write)
        : OvKeyedBlackBoxSerializer(item, write, 1, tern::kOvKdMathDataBlackBoxKey, true)
    {
    }
};
