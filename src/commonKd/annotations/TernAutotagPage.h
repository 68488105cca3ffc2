// The master regions already copied onto one page, by region id.
//
// Record (little-endian): uint32 version 1, uint32 count, the ids as uint32 in
// ascending order. It is stored in the page's byte block of interface
// IID_ITERNAUTOTAGPAGEBLACKBOX, and written only by Save and ClearAndSave.
#pragma once
#include "OvSerializer.h"
#include "core/HostIds.h"

#include <cstdint>
#include <set>

class TernAutotagShape;

class TernAutotagPage : public OvSerializable {
public:
    static constexpr uint32_t kVersion = 1;

    // An empty set, loaded from the page's block when the page has one.
    explicit TernAutotagPage(const host::UIDRef& page = host::UIDRef());

    [[nodiscard]] bool Write(OvSerializer& out) override;
    // Replaces the set with the stored ids (a repeated id is kept once). Ends with false
    // at the first failing read, keeping the ids read before it.
    [[nodiscard]] bool Read(OvSerializer& in) override;

    bool Contains(uint32_t regionId) const { return mRegionIds.count(regionId) != 0; }
    void AddRegionId(uint32_t regionId) { mRegionIds.insert(regionId); }
    const std::set<uint32_t>& GetRegionIds() const { return mRegionIds; }
    const host::UIDRef& GetPage() const { return mPage; }

    // Stores the record in the page's block (header included), in one transaction.
    // False when the page has no such block.
    [[nodiscard]] bool Save();
    // Empties the set and stores the empty record.
    [[nodiscard]] bool ClearAndSave();
    // A copy of a master region for this page: moved by (dx, dy), with `spreadUid` as its
    // spread id; the master region's id joins the set, which is stored (a page without a
    // block keeps it in memory). The caller owns the copy.
    [[nodiscard]] TernAutotagShape* DetachMasterRegion(const TernAutotagShape& master, double dx, double dy,
                                                      uint32_t spreadUid);

private:
    std::set<uint32_t> mRegionIds;
    host::UIDRef mPage;
};
