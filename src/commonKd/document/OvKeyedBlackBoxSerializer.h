// A block kept under an integer key in the host's black-box data of a document or page
// item. Reading with a fallback: when the key holds nothing, key - 1 is read instead.
// Destruction in write mode replaces the entry under the key inside one transaction;
// nothing is stored when the object has no database or no black-box data.
#pragma once
#include "document/OvBlockSerializer.h"
#include "core/ObjectModel.h"

class OvKeyedBlackBoxSerializer : public OvBlockSerializer {
public:
    ~OvKeyedBlackBoxSerializer() override;

protected:
    OvKeyedBlackBoxSerializer(const host::UIDRef& ref, bool write, int32_t marker, int32_t key, bool fallback);
    // Removes each key (in order) inside one transaction.
    void EraseKeys(std::initializer_list<int32_t> keys);

private:
    host::UIDRef mRef;
    int32_t mMarker;
    int32_t mKey;
};
