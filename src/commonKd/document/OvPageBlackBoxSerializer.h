// A page's record block, held by its IOvPageData.
#pragma once
#include "document/IOvPageData.h"
#include "document/OvInterfaceBlockSerializer.h"

class OvPageBlackBoxSerializer : public OvInterfaceBlockSerializer<IOvPageData> {
public:
    OvPageBlackBoxSerializer(const host::UIDRef& page, bool write)
        : OvInterfaceBlockSerializer(page, write, IOvPageData::kDefaultIID)
    {
    }
    // The page block becomes the empty header {1, 0}.
    void Erase() { EraseBlock(); }
};
