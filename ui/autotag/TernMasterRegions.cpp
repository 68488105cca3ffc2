/*
 * Gives pages their own copies of the autotag regions on the master pages they are based on. For
 * each page it looks up the master spread's layer, the layer of the page's spread and the page's
 * record, then adds moved copies of the regions not yet recorded. One database transaction spans
 * the whole list of pages.
 */
#include "TernMasterRegions.h"

#include "annotations/ITernPageAutotagData.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagPage.h"
#include "annotations/TernAutotagShape.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

#include <vector>

namespace {

// Null when the spread has no autotag data; the caller then skips the page.
TernAutotagLayer* LayerOfSpread(host::Database* db, host::UID spread)
{
    host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
    return data ? data->GetLayer() : nullptr;
}

// Regions are placed in spread coordinates, so the page bounds are brought there too.
host::PMRect PageInItsSpread(host::Database* db, const host::Page& page)
{
    return host::Geometry::InnerToSpread(db, page.GetUID()).Transform(page.InnerBounds());
}

} // namespace

int TernCopyMasterRegions(const host::UIDList& pages)
{
    host::Database* db = pages.GetDataBase();
    if (!db)
        return 0;
    int copied = 0;
    host::DatabaseTransaction txn(db);
    for (size_t i = 0; i < pages.size(); ++i) {
        auto* page = db->Get<host::Page>(pages[i]);
        auto* masterPage = page ? db->Get<host::Page>(page->GetMasterPage()) : nullptr;
        if (!masterPage)
            continue;
        TernAutotagLayer* masterLayer = LayerOfSpread(db, page->GetMaster());
        TernAutotagLayer* layer = LayerOfSpread(db, page->GetSpread());
        host::InterfacePtr<ITernPageAutotagData> pageData(host::UIDRef(db, pages[i]));
        TernAutotagPage* record = pageData ? pageData->GetPage() : nullptr;
        if (!masterLayer || !layer || !record)
            continue;
        // With the master page's left edge at 0 and the page's at 600, a region at 50 lands at
        // 650.
        const host::PMRect rm = PageInItsSpread(db, *masterPage);
        const host::PMRect rp = PageInItsSpread(db, *page);
        std::vector<TernAutotagShape*> candidates;
        masterLayer->ShapesInRect(rm.left, rm.top, rm.Width(), rm.Height(), candidates);
        bool changed = false;
        for (TernAutotagShape* region : candidates) {
            if (record->Contains(region->GetRegionId()))
                continue;
            layer->AddShape(record->DetachMasterRegion(*region, rp.left - rm.left, rp.top - rm.top, page->GetSpread()));
            changed = true;
            ++copied;
        }
        // A spread whose block cannot be opened keeps the copies in memory only.
        if (changed)
            (void)layer->SaveToBlackBox();
    }
    return copied;
}
