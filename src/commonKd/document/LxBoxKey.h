// The key of a box within a document: the EI id stored in the box's item record and the
// box id. Ordered by EI id, then box id (keys of ordered maps); hashed by LxBoxKeyHash.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <functional>

class LxBoxKey {
public:
    LxBoxKey(int32_t eiId, int32_t boxId) : mEiId(eiId), mBoxId(boxId) {}
    // From the item record of `item` (zeros when it has none).
    explicit LxBoxKey(const host::UIDRef& item);
    LxBoxKey(const LxBoxKey&) = default;
    LxBoxKey& operator=(const LxBoxKey&) = default;
    virtual ~LxBoxKey() = default;

    int32_t GetEiId() const { return mEiId; }
    int32_t GetBoxId() const { return mBoxId; }
    bool operator==(const LxBoxKey& other) const { return mEiId == other.mEiId && mBoxId == other.mBoxId; }
    bool operator<(const LxBoxKey& other) const
    {
        return mEiId != other.mEiId ? mEiId < other.mEiId : mBoxId < other.mBoxId;
    }

private:
    int32_t mEiId;
    int32_t mBoxId;
};

struct LxBoxKeyHash {
    size_t operator()(const LxBoxKey& key) const
    {
        return std::hash<uint64_t>()(static_cast<uint64_t>(static_cast<uint32_t>(key.GetEiId())) << 32 |
                                     static_cast<uint32_t>(key.GetBoxId()));
    }
};
