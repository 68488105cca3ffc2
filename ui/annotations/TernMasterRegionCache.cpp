/*
 * Serves a spread's master regions from a map that holds for one state of one document.
 */
#include "TernMasterRegionCache.h"

#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"
#include "core/Database.h"

TernMasterRegionCache::TernMasterRegionCache() = default;
TernMasterRegionCache::~TernMasterRegionCache() = default;

void TernMasterRegionCache::Clear()
{
    mBySpread.clear();
    mSerial = 0;
    mChanges = 0;
}

const TernMasterRegionCache::Regions& TernMasterRegionCache::RegionsOf(const TernAutotagLayer& layer)
{
    static const Regions kNone;
    const host::UIDRef& spread = layer.GetSpread();
    if (spread.IsNull())
        return kNone;
    // Spread UIDs are unique only within their database, so another serial or a new change count
    // empties the map for every spread.
    if (spread.db->GetSerial() != mSerial || spread.db->ChangeCount() != mChanges) {
        mBySpread.clear();
        mSerial = spread.db->GetSerial();
        mChanges = spread.db->ChangeCount();
    }
    auto found = mBySpread.find(spread.uid);
    if (found != mBySpread.end())
        return found->second;
    std::vector<TernAutotagShape*> clones;
    layer.RegionsOfSpread(clones);
    // Entered even when there are no clones, so an empty result is a hit next time. The
    // unique_ptrs take over the raw clones.
    Regions& regions = mBySpread[spread.uid];
    regions.reserve(clones.size());
    for (TernAutotagShape* clone : clones)
        regions.emplace_back(clone);
    ++mComputations;
    return regions;
}
