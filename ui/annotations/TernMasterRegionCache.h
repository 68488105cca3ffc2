// The master regions shown on the pages of spreads (TernAutotagLayer::RegionsOfSpread),
// kept between draws: the clones of one document are made again only after the document
// changed (Database::ChangeCount: a layer saved to its block, a page moved or given
// another master, a page record written, undo and redo) or when another document asks.
// Main thread only.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TernAutotagLayer;
class TernAutotagShape;

class TernMasterRegionCache {
public:
    using Regions = std::vector<std::unique_ptr<TernAutotagShape>>;

    TernMasterRegionCache();
    ~TernMasterRegionCache();
    TernMasterRegionCache(const TernMasterRegionCache&) = delete;
    TernMasterRegionCache& operator=(const TernMasterRegionCache&) = delete;

    // The master regions on the pages of `layer`'s spread, in that spread's coordinates;
    // empty for a layer without spread. Valid until the next call or Clear.
    const Regions& RegionsOf(const TernAutotagLayer& layer);
    void Clear();
    // How often the regions of a spread were made (cache misses).
    uint64_t Computations() const { return mComputations; }

private:
    uint64_t mSerial = 0;  // the document kept (Database::GetSerial), 0 for none
    uint64_t mChanges = 0; // its change count when kept
    std::map<host::UID, Regions> mBySpread;
    uint64_t mComputations = 0;
};
