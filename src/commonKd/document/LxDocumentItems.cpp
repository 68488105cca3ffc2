// LxDocument: operations over all of a document's page items (lists, locks, document id,
// previews, EI layout, the EI table against the layout, resets).
#include "document/LxDocument.h"

#include "annotations/ITernAutotagDoc.h"
#include "ITernContentManager.h"
#include "document/OvKdDocData.h"
#include "document/TernHostLookup.h"
#include "TernLog/TernLog.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/ItemFlags.h"
#include "model/ItemLocks.h"
#include "model/LayoutCmds.h"
#include "OvPathConv.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

namespace lxdocitems {

// Maps stored (original) EI ids to the table's EI ids as LxDocument::GetEiIdFromOriginalId
// does, with the table read once.
class EiIdMap {
public:
    // Without document data the map stays empty and ids pass through unchanged. If two entries
    // share an original id, emplace keeps the one met first.
    explicit EiIdMap(const OvKdDocData* data)
    {
        if (!data)
            return;
        for (const auto& [id, ei] : data->GetEiTable())
            if (ei.GetOriginalId() != 0)
                mByOriginal.emplace(ei.GetOriginalId(), id);
    }
    // With a table entry 12 whose original id is 900, 900 gives 12, while an id that is no
    // original id, say 7, gives 7. Zero stays zero, meaning no EI.
    int32_t operator()(int32_t stored) const
    {
        if (stored == 0)
            return 0;
        auto it = mByOriginal.find(stored);
        return it == mByOriginal.end() ? stored : it->second;
    }

private:
    std::map<int32_t, int32_t> mByOriginal;
};

// The result can be empty, so callers test it before use.
host::InterfacePtr<ITernContentManager> SessionContentManager()
{
    return host::InterfacePtr<ITernContentManager>(host::Session::CurrentWorkspace());
}

// A file name without folder part that names a file ("." and ".." do not).
bool IsBareFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // Both separators are refused on either platform, and so is an embedded null character, which
    // would cut the name short where it is passed on as a C string.
    return name.find_first_of(L"/\\") == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

std::wstring InFolder(const std::wstring& folder, const std::wstring& name)
{
    return OvFsPathToWide(OvWideToFsPath(folder) / OvWideToFsPath(name));
}

// A share of the page dimension in hundredths of a percent, rounded to the nearest: 153 of 612
// gives 2500, which is 25 %. The dimension must not be zero; EiLayoutRecords skips such pages
// beforehand.
int32_t Hundredths(double value, double dimension)
{
    return static_cast<int32_t>(std::lround(10000.0 * value / dimension));
}

// Sets the position lock of the listed items that differ, with one host command per
// direction.
class PositionLocks {
public:
    explicit PositionLocks(host::Database* db) : mLock(db), mUnlock(db) {}
    // Compares with the item's state at the time of the call and queues it if it differs. Nothing
    // changes on the item before Apply.
    void Want(const host::UIDRef& item, bool locked)
    {
        if (host::ItemLocks::IsPositionOrAttributeLocked(item) != locked)
            (locked ? mLock : mUnlock).push_back(item.GetUID());
    }
    void Apply()
    {
        // Nothing reports a refused change: the states are read from the items.
        if (!mLock.empty())
            (void)host::LayoutCmds::SetPositionLocked(mLock, true);
        if (!mUnlock.empty())
            (void)host::LayoutCmds::SetPositionLocked(mUnlock, false);
        // Emptying the lists lets the same object serve a second round, as ApplyEiLockStates uses
        // it.
        mLock.clear();
        mUnlock.clear();
    }

private:
    host::UIDList mLock, mUnlock;
};

// Each item's EI id (mapped as EiIdMap does), read from the item's record once however
// often it is asked for: a record read decodes the whole record.
class ItemEis {
public:
    // Keeps a reference to the map, which therefore has to outlive this object.
    explicit ItemEis(const EiIdMap& mapped) : mMapped(mapped) {}
    int32_t operator()(const LxPageItem& item)
    {
        const host::UID uid = item.GetUIDRef().GetUID();
        // The vector is indexed by UID, so a very high UID would make it huge. Such items are read
        // afresh on each request instead.
        if (uid >= kCachedUids)
            return mMapped(item.GetStoredEiId());
        // Grows at least to double the size, so that rising UIDs do not cause a reallocation each
        // time: from 100 entries, UID 100 leads to 200 entries and UID 500 to 501.
        if (uid >= mIds.size())
            mIds.resize(std::max<size_t>(uid + 1, mIds.size() * 2), kUnread);
        if (mIds[uid] == kUnread)
            mIds[uid] = mMapped(item.GetStoredEiId());
        return mIds[uid];
    }

private:
    // Zero cannot mark an unread slot, because it is a valid answer for an item without an EI.
    static constexpr int32_t kUnread = INT32_MIN;
    static constexpr host::UID kCachedUids = host::UID{1} << 22; // 16 MB of ids at most
    const EiIdMap& mMapped;
    std::vector<int32_t> mIds;
};

} // namespace lxdocitems

// Appends to the list and does not clear it. Callers rely on this when they call it twice, once
// for the pages and once for the masters.
void LxDocument::GetPageItems(std::vector<LxPageItem>& out, bool descend, bool masters, bool inline1,
                              bool inline2) const
{
    std::vector<KdPageItem> items;
    CollectPageItems(items, descend, masters, inline1, inline2);
    out.insert(out.end(), items.begin(), items.end());
}

// Appends the selected items, leaving out those that IsExcludedItem reports. An invalid document
// adds nothing.
void LxDocument::GetSelectedPageItems(std::vector<LxPageItem>& out, bool descend, bool inlineItems) const
{
    if (!IsValid())
        return;
    host::UIDList selected(mDocument.db);
    CollectSelectedPageItems(selected, descend, inlineItems, 0);
    for (host::UID uid : selected) {
        LxPageItem item(host::UIDRef(mDocument.db, uid));
        if (!item.IsExcludedItem())
            out.push_back(item);
    }
}

// The ids asked for are ids of the EI table: each item's stored id is mapped to one before the
// comparison. Items on master pages are not searched.
void LxDocument::GetPageItemsOfEis(const std::set<int32_t>& eiIds, std::vector<LxPageItem>& out, bool descend,
                                   bool inline1) const
{
    std::vector<LxPageItem> items;
    GetPageItems(items, descend, false, inline1, false);
    const lxdocitems::EiIdMap mapped(mData);
    for (const LxPageItem& item : items)
        if (eiIds.count(mapped(item.GetStoredEiId())))
            out.push_back(item);
}

// Like GetPageItemsOfEis, but one walk serves all the EIs asked for. An EI without items gets no
// key in the map, so callers must not expect an entry per id.
void LxDocument::GetPageItemsByEi(const std::set<int32_t>& eiIds, std::map<int32_t, std::vector<LxPageItem>>& out,
                                  bool descend, bool inline1) const
{
    std::vector<LxPageItem> items;
    GetPageItems(items, descend, false, inline1, false);
    const lxdocitems::EiIdMap mapped(mData);
    for (const LxPageItem& item : items)
        if (const int32_t eiId = mapped(item.GetStoredEiId()); eiIds.count(eiId))
            out[eiId].push_back(item);
}

// Stamps the document's id on the items of pages and masters, inline ones included. Without
// document data the id written is 0.
void LxDocument::SetItemsDocumentId()
{
    const int32_t id = mData ? mData->GetDocumentId() : 0;
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, true);
    GetPageItems(items, true, true, true, true);
    for (LxPageItem& item : items)
        item.SetDocumentId(id);
}

// Brings locks in line with the checkout state of the EIs: layout checkout frees the position,
// content checkout frees the content. With mayUnlock false, locks are added but none is taken
// away; the layout flag entry follows the checkout state in both cases.
void LxDocument::ApplyEiLockStates(bool mayUnlock)
{
    if (!IsValid())
        return;
    const lxdocitems::EiIdMap mapped(mData);
    // Shared by both passes below, so that an item met at the top level and again in the full walk
    // has its record read once.
    lxdocitems::ItemEis eiOf(mapped);
    auto entry = [this](int32_t eiId) { return mData ? mData->FindEi(eiId) : nullptr; };

    // Positions and the layout flag entry, on the items of the spreads' top level.
    std::vector<LxPageItem> top;
    GetPageItems(top, false, false, true, false);
    GetPageItems(top, false, true, true, false);
    host::UIDList flagAdds(mDocument.db), flagRemovals(mDocument.db);
    lxdocitems::PositionLocks positionLocks(mDocument.db);
    for (LxPageItem& item : top) {
        const int32_t eiId = eiOf(item);
        if (eiId == 0)
            continue;
        const OvDocEiInfo* ei = entry(eiId);
        // An EI id without a table entry counts as not checked out, so its items get locked.
        const bool layoutCheckedOut = ei && ei->IsLayoutCheckedOut();
        // A checked out layout asks for an unlock, which is skipped when unlocking is not allowed.
        if (mayUnlock || !layoutCheckedOut)
            positionLocks.Want(item.GetUIDRef(), !layoutCheckedOut);
        // Queues just the items whose flag differs, so that the two commands below touch no
        // others.
        if (host::ItemFlags::Test(item.GetUIDRef(), kEiLayoutFlagEntry, kItemFlagMask) != layoutCheckedOut)
            (layoutCheckedOut ? flagAdds : flagRemovals).push_back(item.GetUIDRef().GetUID());
    }
    // Has to run before the content pass, which records the position locks as they are then and
    // restores them at its end. Applied later, the new states would be undone.
    positionLocks.Apply();
    // Nothing reports a refused change: the states are read from the items.
    (void)host::ItemFlags::Add(flagAdds, kEiLayoutFlagEntry, 1);
    (void)host::ItemFlags::Remove(flagRemovals, kEiLayoutFlagEntry, 1);

    // Content, on every item with the members of groups. The host's lock of an item that is
    // not a text frame sets its position lock too; that one is put back as it was.
    std::vector<LxPageItem> all;
    GetPageItems(all, true, false, true, false);
    GetPageItems(all, true, true, true, false);
    // Runs parallel to the item list: entry i belongs to item i, so the list must keep its order
    // until the restore loop.
    std::vector<bool> positions;
    positions.reserve(all.size());
    for (const LxPageItem& item : all)
        positions.push_back(host::ItemLocks::IsPositionOrAttributeLocked(item.GetUIDRef()));
    for (LxPageItem& item : all) {
        const int32_t eiId = eiOf(item);
        const OvDocEiInfo* ei = eiId != 0 ? entry(eiId) : nullptr;
        // Items without an EI are never to be locked; they are unlocked here if mayUnlock allows
        // it.
        const bool lock = eiId != 0 && !(ei && ei->IsContentCheckedOut());
        if (!lock && !mayUnlock)
            continue;
        // A group is set even when its own state already matches; other items are set only on a
        // difference.
        if (item.IsContentLocked() != lock || item.IsGroup())
            item.SetLocked(lock);
    }
    // Want compares again with the current state, so just the position locks that the content pass
    // disturbed are put back.
    for (size_t i = 0; i < all.size(); ++i)
        positionLocks.Want(all[i].GetUIDRef(), positions[i]);
    positionLocks.Apply();
}

// Frees position and content on pages and masters, members of groups included, whatever the
// checkout state of their EIs.
void LxDocument::UnlockAllItems()
{
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, false);
    GetPageItems(items, true, true, true, false);
    for (LxPageItem& item : items) {
        item.SetPositionLocked(false);
        item.SetLocked(false);
    }
}

// Marks the work for WritePreviews, which writes the pending previews and clears the mark on each
// one written. Items without a preview are left alone.
void LxDocument::MarkPreviewsPending()
{
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, true);
    for (LxPageItem& item : items)
        if (item.HasPreview())
            item.SetPreviewPending(true);
}

namespace {
// A static inside the function is built on first use, so a refresher can register during the
// start-up of another source file.
std::vector<std::pair<const void*, LxDocument::TagTaskRefresher>>& TagTaskRefreshers()
{
    static std::vector<std::pair<const void*, LxDocument::TagTaskRefresher>> refreshers;
    return refreshers;
}
} // namespace

// Removing first keeps at most one refresher per owner: registering again replaces the earlier one
// and moves it to the end of the calling order.
void LxDocument::AddTagTaskRefresher(const void* owner, TagTaskRefresher refresher)
{
    RemoveTagTaskRefresher(owner);
    TagTaskRefreshers().emplace_back(owner, std::move(refresher));
}

// The owner pointer serves as a key and is not dereferenced. Removing an owner that has no entry
// does nothing.
void LxDocument::RemoveTagTaskRefresher(const void* owner)
{
    std::erase_if(TagTaskRefreshers(), [owner](const auto& entry) { return entry.first == owner; });
}

// Calls the refreshers in the order of their registration. One that is removed during the loop is
// still called in this round, since the loop runs over the copy.
void LxDocument::RefreshTagTasks() const
{
    if (!IsValid())
        return;
    const auto refreshers = TagTaskRefreshers(); // a copy: a refresh may add or remove one
    for (const auto& [owner, refresh] : refreshers)
        refresh(mDocument);
}

// A document that does not offer the autotag interface is left as it is.
void LxDocument::ReloadAutotagData()
{
    if (!IsValid())
        return;
    if (host::InterfacePtr<ITernAutotagDoc> autotag{mDocument})
        autotag->ResetAutotagEis();
}

// Only notes the request: WritePreviews renders the table later and then drops the entry. Without
// document data the request is lost.
void LxDocument::SetTablePreview(const host::UIDRef& table, const std::wstring& fileName, int32_t objectType,
                                 int32_t objectId)
{
    if (mData)
        mData->SetTablePreview(table, fileName, objectId, objectType);
}

// Writes the pending item previews, then the noted table previews. A failure does not stop the
// rest: the item stays pending or the table entry stays listed, so the next call tries again. Only
// a failed item preview makes the result false; a failed table preview is just logged.
bool LxDocument::WritePreviews(const std::wstring& folder, double scale, double resolution, int32_t width)
{
    host::InterfacePtr<ITernContentManager> contents = lxdocitems::SessionContentManager();
    const int32_t documentId = mData ? mData->GetDocumentId() : 0;
    bool result = true;

    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, true);
    for (LxPageItem& item : items) {
        if (!item.HasPreview() || !item.IsPreviewPending())
            continue;
        const std::wstring name = item.GetPreviewName();
        double itemWidth = 0, itemHeight = 0;
        const bool sized = item.GetSize(itemWidth, itemHeight);
        double itemScale = scale, itemResolution = resolution;
        if (width != 0) {
            // A given width in pixels replaces scale and resolution: 600 pixels for an item 300
            // points wide gives 600 * 72 / 300 = 144 dpi. An item without a usable width gets 0,
            // which the check below turns into a failure.
            itemResolution = sized && itemWidth > 0 ? width * 72.0 / itemWidth : 0;
            itemScale = 1;
        }
        // The name is tested first, so that no path is built from a name that could lead out of
        // the folder.
        if (!lxdocitems::IsBareFileName(name) || itemResolution <= 0 ||
            !item.WriteSnapshotPng(lxdocitems::InFolder(folder, name), itemScale, itemScale, itemResolution,
                                   itemResolution)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                << L"Preview of item " << item.GetUIDRef().GetUID() << L" (\"" << name << L"\") not written";
            result = false;
            continue;
        }
        if (contents) {
            const int32_t tagType = item.GetTagObjectType();
            const int32_t tagId = item.GetTagObjectId();
            // Both parts of the tag reference are needed to name the content object. Otherwise the
            // file is registered under the EI the item inherits, and no graphic size is reported.
            if (tagType != 0 && tagId != 0) {
                contents->SetContentFile(tagType, tagId, name);
                contents->UpdateGraphicSize(tagType, tagId, item.GetTagIndex(), documentId, itemWidth, itemHeight,
                                            itemResolution, itemScale);
            } else {
                contents->SetContentFile(6, item.GetInheritedEiId(), name);
            }
        }
        // Reached only after the file is written, so a failed item keeps its mark.
        item.SetPreviewPending(false);
    }

    if (!mData)
        return result;
    // The ids are collected and removed after the loop, because removing an entry inside it could
    // invalidate the iteration.
    std::vector<int32_t> written;
    for (const auto& [id, preview] : mData->GetTablePreviews()) {
        const std::wstring& name = preview.GetFileName();
        // The key of a table preview is the table's UID in this document, turned back into a
        // reference for the export.
        if (!lxdocitems::IsBareFileName(name) ||
            !TernExportPng(host::UIDRef(mDocument.db, static_cast<host::UID>(id)), lxdocitems::InFolder(folder, name),
                           scale, scale, resolution, resolution)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Table preview \"" << name << L"\" not written";
            continue;
        }
        if (contents)
            contents->SetContentFile(preview.GetObjectType(), preview.GetObjectId(), name);
        written.push_back(id);
    }
    for (int32_t id : written)
        mData->RemoveTablePreview(id);
    return result;
}

namespace lxdocitems {

// The layout records of one EI from its items: one per page with a size on which an item has
// a stacking position, by ascending stacking value.
std::vector<LxEiLayout> EiLayoutRecords(int32_t eiId, const std::vector<const LxPageItem*>& items)
{
    struct PageGroup {
        double width = 0, height = 0;
        std::vector<const LxPageItem*> items;
    };
    // An item without a page joins no group, so it has no part in the records.
    std::map<int32_t, PageGroup> pages;
    for (const LxPageItem* item : items) {
        LxPage page;
        if (!item->GetPage(page))
            continue;
        PageGroup& group = pages[page.GetPageId()];
        page.GetSize(group.width, group.height);
        group.items.push_back(item);
    }

    std::vector<LxEiLayout> records;
    for (const auto& [pageId, group] : pages) {
        // The size is the divisor in Hundredths, so a page without width or height gets no record.
        if (group.width == 0 || group.height == 0)
            continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        bool bounded = false, stacked = false;
        int32_t stacking = 0;
        for (const LxPageItem* item : group.items) {
            double x = 0, y = 0, w = 0, h = 0;
            // Builds the rectangle around the items. The first bounds are taken as they are, since
            // starting from 0 would pull the left and top edges to the page origin: x ranges 10 to
            // 110 and 50 to 200 give 10 to 200.
            if (item->GetPageBounds(x, y, w, h)) {
                left = bounded ? std::min(left, x) : x;
                top = bounded ? std::min(top, y) : y;
                right = bounded ? std::max(right, x + w) : x + w;
                bottom = bounded ? std::max(bottom, y + h) : y + h;
                bounded = true;
            }
            int32_t position = 0;
            // The topmost item decides: positions 3 and 8 give the record the stacking value 8.
            if (item->GetStackingPosition(position)) {
                stacking = stacked ? std::max(stacking, position) : position;
                stacked = true;
            }
        }
        // Without a stacking position the record could not be put in order, so the page is left
        // out even if bounds were found.
        if (!stacked)
            continue;
        // On a page 600 wide, edges at 60 and 360 give a left of 1000 and a width of 5000.
        records.push_back({eiId, pageId, Hundredths(left, group.width), Hundredths(top, group.height),
                           Hundredths(right - left, group.width), Hundredths(bottom - top, group.height), stacking});
    }
    // std::sort is not stable, so records with equal stacking values come in no defined order.
    std::sort(records.begin(), records.end(),
              [](const LxEiLayout& a, const LxEiLayout& b) { return a.stacking < b.stacking; });
    return records;
}

} // namespace lxdocitems

// Appends the EI's records and returns whether there were any. An EI with status 1 or 2 yields
// false at once; an id without a table entry is still looked up in the layout.
bool LxDocument::GetEiLayout(int32_t eiId, std::vector<LxEiLayout>& out) const
{
    if (const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr)
        if (ei->GetStatus() == 1 || ei->GetStatus() == 2)
            return false;

    std::vector<LxPageItem> items;
    GetPageItemsOfEis({eiId}, items, false, false);
    // The pointers refer into the item vector, which must not grow or shrink while they are in
    // use.
    std::vector<const LxPageItem*> listed;
    for (const LxPageItem& item : items)
        listed.push_back(&item);
    const std::vector<LxEiLayout> records = lxdocitems::EiLayoutRecords(eiId, listed);
    out.insert(out.end(), records.begin(), records.end());
    return !records.empty();
}

// Gives for many EIs what GetEiLayout gives for one, without a walk over the items per EI. EIs
// without a record have no key in the result.
LxDocument::EiLayoutMap LxDocument::GetEiLayouts() const
{
    // The items GetPageItemsOfEis lists, grouped by EI in one walk.
    std::vector<LxPageItem> items;
    // The flags must match those GetEiLayout passes on, or the two methods would disagree about
    // the same EI.
    GetPageItems(items, false, false, false, false);
    const lxdocitems::EiIdMap mapped(mData);
    std::map<int32_t, std::vector<const LxPageItem*>> byEi;
    for (const LxPageItem& item : items)
        byEi[mapped(item.GetStoredEiId())].push_back(&item);
    EiLayoutMap out;
    for (const auto& [eiId, listed] : byEi) {
        if (const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr)
            if (ei->GetStatus() == 1 || ei->GetStatus() == 2)
                continue;
        std::vector<LxEiLayout> records = lxdocitems::EiLayoutRecords(eiId, listed);
        if (!records.empty())
            out.emplace(eiId, std::move(records));
    }
    return out;
}

// Rebuilds the layout state of the EI table from the items on the pages, and corrects items whose
// EI reference no longer fits. Boxes without an id get one on the way.
void LxDocument::UpdateEiTableFromLayout()
{
    if (!mData)
        return;
    // Comes before the walk, which marks just the EIs it meets; a later reset would wipe those
    // marks.
    mData->ResetEiLayoutState();
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, false);
    const lxdocitems::EiIdMap mapped(mData);
    std::map<int32_t, int32_t> firstPosition; // EI id -> lowest 1-based page position
    for (LxPageItem& item : items) {
        // Stored id, type and box id are read up front, because the branches below may write new
        // values to the item.
        const int32_t stored = item.GetStoredEiId();
        const int32_t eiId = mapped(stored);
        const int32_t eiType = item.GetEiType();
        const int32_t boxId = item.GetBoxId();
        LxPage page;
        // The page is that of the story's first frame, so a box further down a text chain counts
        // for the page where its story starts.
        const bool onPage = LxPageItem(item.GetFirstStoryFrame()).GetPage(page);
        // Off the page there is no extra EI to take, so the stored id is written back and the item
        // keeps its reference.
        const int32_t extraOrStored = onPage ? page.GetStoredExtraEiId() : stored;

        OvDocEiInfo* ei = eiId != 0 ? mData->FindEi(eiId) : nullptr;
        if (ei) {
            ei->SetInLayout(true);
            // A type 1 item goes to the extra EI of the page it is on now, which may differ from
            // the one stored, for instance after a move.
            if (eiType == 1) {
                item.SetEiType(1);
                item.SetEiId(extraOrStored);
            } else if (onPage) {
                const int32_t position = page.GetPageIndex();
                auto seen = firstPosition.find(eiId);
                // Keeps the page with the lowest position whatever the order of the walk:
                // positions 5, 3 and 4 leave the EI on the page at 3. Positions below 1 are
                // ignored.
                if (position > 0 && (seen == firstPosition.end() || position < seen->second)) {
                    firstPosition[eiId] = position;
                    ei->SetPageId(page.GetPageId());
                }
            }
        } else if (eiId != 0) {
            // The table does not know this EI. Only a type 1 item outside text is pointed at the
            // page's extra EI; other items keep their id.
            if (eiType == 1 && !item.IsInline())
                item.SetEiId(extraOrStored);
        } else if (onPage && !item.IsInline()) {
            // A box on a page without an EI of its own becomes a type 1 item of that page's extra
            // EI.
            item.SetEiType(1);
            item.SetEiId(extraOrStored);
        }
        if (boxId == 0)
            item.SetBoxId(mData->NextBoxId());
    }
}

// Clears the data of the document and its pages but leaves the data on the items. The autotag data
// is reset last, once the data before it is gone.
void LxDocument::ResetDocumentAndPageData()
{
    ResetDocumentData();
    std::vector<LxPage> pages;
    GetPages(pages);
    for (LxPage& page : pages)
        page.EraseData();
    ReloadAutotagData();
}

// Goes further than ResetDocumentAndPageData: it also resets the items, inline ones included, and
// frees their locks. Items on master pages are not visited.
void LxDocument::RemoveSystemData()
{
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, true);
    for (LxPageItem& item : items) {
        item.ResetData();
        item.SetPositionLocked(false);
        item.SetLocked(false);
    }
    std::vector<LxPage> pages;
    GetPages(pages);
    for (LxPage& page : pages)
        page.EraseData();
    ResetDocumentData();
}

// An item with a binary gives up to two entries, one for its EI and one for its page. Binary 40 of
// EI 12 on the page with id 3 gives {40, 12, true} and {40, 3, false}. Repeats are not merged, so
// a binary used by several items comes up several times.
std::vector<LxDocument::BinaryOwner> LxDocument::GetBinaryOwners() const
{
    std::vector<BinaryOwner> out;
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, true);
    for (const LxPageItem& item : items) {
        const int32_t binary = item.GetBinaryId();
        // Both 0 and -1 stand for an item without a binary.
        if (binary == 0 || binary == -1)
            continue;
        if (const int32_t ei = item.GetEiId(); ei != 0)
            out.push_back({binary, ei, true});
        LxPage page;
        if (item.GetPage(page) && page.IsValid())
            out.push_back({binary, page.GetPageId(), false});
    }
    return out;
}
