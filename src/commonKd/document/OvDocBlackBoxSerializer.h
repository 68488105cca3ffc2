// A document's black-box entry under a caller's key, written with the caller's marker.
#pragma once
#include "document/OvKeyedBlackBoxSerializer.h"

class OvDocBlackBoxSerializer : public OvKeyedBlackBoxSerializer {
public:
    OvDocBlackBoxSerializer(const host::UIDRef& document, bool write, int32_t marker, int32_t key)
        : OvKeyedBlackBoxSerializer(document, write, marker, key, false), mKey(key)
    {
    }
    // Removes the key from the document's black-box data.
    void Erase() { EraseKeys({mKey}); }

private:
    int32_t mKey;
};
