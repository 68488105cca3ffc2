/*
 * Keeps, for one page, the ids of the master regions that already have a copy there, and carries
 * that set between memory and the page's byte block. The constructor loads it. DetachMasterRegion
 * clones a master region, records its id and stores the set at once, while AddRegionId changes
 * memory only until Save runs.
 */
#include "annotations/TernAutotagPage.h"

#include "annotations/TernAutotagShape.h"

#include "document/OvBlackBoxSerializer.h"
#include "TernIDs.h"
#include "TernLog/TernLog.h"

TernAutotagPage::TernAutotagPage(const host::UIDRef& page) : mPage(page)
{
    OvBlackBoxSerializer in(page, false, tern::IID_ITERNAUTOTAGPAGEBLACKBOX);
    if (in.IsValid() && !Read(in))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Autotag regions of page " << page.uid << L" are damaged; kept what was read";
}

bool TernAutotagPage::Write(OvSerializer& out)
{
    if (!out.WriteUInt32(kVersion) || !out.WriteUInt32(static_cast<uint32_t>(mRegionIds.size())))
        return false;
    for (uint32_t id : mRegionIds)
        if (!out.WriteUInt32(id))
            return false;
    return true;
}

bool TernAutotagPage::Read(OvSerializer& in)
{
    uint32_t version = 0;
    uint32_t count = 0;
    if (!in.ReadUInt32(version) || !in.ReadUInt32(count))
        return false;
    // Cleared only once the version and the count are read, so a failure there leaves the old set
    // as it was.
    mRegionIds.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!in.ReadUInt32(id))
            return false;
        mRegionIds.insert(id);
    }
    return true;
}

bool TernAutotagPage::Save()
{
    // The block is looked for before a writing serializer is opened on it, so a page without one
    // fails here.
    if (!host::InterfacePtr<IOvDataPersist>(mPage, tern::IID_ITERNAUTOTAGPAGEBLACKBOX))
        return false;
    OvBlackBoxSerializer out(mPage, true, tern::IID_ITERNAUTOTAGPAGEBLACKBOX);
    return Write(out);
}

bool TernAutotagPage::ClearAndSave()
{
    mRegionIds.clear();
    return Save();
}

TernAutotagShape* TernAutotagPage::DetachMasterRegion(const TernAutotagShape& master, double dx, double dy,
                                                       uint32_t spreadUid)
{
    TernAutotagShape* copy = master.Clone();
    // SetPosition does the move because MoveBy does nothing in TernAutotagShape. A region at (10,
    // 20) with dx 5 and dy 0 lands at (15, 20).
    copy->SetPosition(copy->GetX() + dx, copy->GetY() + dy);
    copy->SetSpreadId(spreadUid);
    mRegionIds.insert(master.GetRegionId());
    // A page whose block cannot be opened keeps the id in memory only.
    (void)Save();
    return copy;
}
