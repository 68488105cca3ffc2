// LxDocument: merging a server version (layout and annotations) into this document.
#include "annotations/IOvAnnotDataPersist.h"
#include "document/LxDocument.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotShape.h"
#include "OvSerializer.h"
#include "TernLog/TernLog.h"
#include "core/InterfacePtr.h"
#include "core/UIDMap.h"
#include "document/OvKdItemData.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace lxmerge {

// The fields of the item records the merge asks, read once per merge and document (a
// record read parses the whole record). Between the snapshot and the deletion the merge
// changes no box id, EI id or template flag of an item it had except through SetEiId
// here; the copies it makes are not in it and are read from their records.
struct ItemFields {
    int32_t boxId = 0;
    int32_t storedEiId = 0;
    bool isTemplate = false;
};

class RecordSnapshot {
public:
    explicit RecordSnapshot(const std::vector<LxPageItem>& items)
    {
        mFields.reserve(items.size());
        for (const LxPageItem& item : items) {
            const host::UID uid = item.GetUIDRef().uid;
            if (const uint32_t at = mIndex.Get(uid)) {
                mFields[at - 1] = Read(item);
            } else {
                mFields.push_back(Read(item));
                mIndex.Set(uid, static_cast<uint32_t>(mFields.size()));
            }
        }
    }

    ItemFields Of(const LxPageItem& item) const
    {
        const uint32_t at = mIndex.Get(item.GetUIDRef().uid);
        return at ? mFields[at - 1] : Read(item);
    }
    LxBoxKey KeyOf(const LxPageItem& item) const
    {
        const ItemFields fields = Of(item);
        return LxBoxKey(fields.storedEiId, fields.boxId);
    }
    void SetEiId(LxPageItem& item, int32_t stored)
    {
        item.SetEiId(stored);
        if (const uint32_t at = mIndex.Get(item.GetUIDRef().uid))
            mFields[at - 1].storedEiId = stored;
    }

private:
    static ItemFields Read(const LxPageItem& item)
    {
        const OvKdItemData record(item.GetUIDRef());
        return {record.GetBoxId(), record.GetEiId(), record.IsTemplate()};
    }

    // The fields in the order read; the index holds each item's place + 1 (the items are of
    // one document, whose UIDs run in sequence: a table, no node an item).
    std::vector<ItemFields> mFields;
    host::UIDMap<uint32_t> mIndex;
};

// Boxes by key, walked in key order (the order of the merge's changes and of the new box
// ids): filled, sealed once, then only looked up. A sorted vector: no node an entry, and a
// lookup stays within one block. Of the items added under one key the last is kept.
class BoxMap {
public:
    using Entry = std::pair<LxBoxKey, LxPageItem>;
    using const_iterator = std::vector<Entry>::const_iterator;

    void reserve(size_t count) { mEntries.reserve(count); }
    void Add(const LxBoxKey& key, const LxPageItem& item) { mEntries.emplace_back(key, item); }
    // Sorts the entries by key; called once, after the last Add.
    void Seal()
    {
        std::stable_sort(mEntries.begin(), mEntries.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
        auto out = mEntries.begin();
        for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
            if (std::next(it) != mEntries.end() && std::next(it)->first == it->first)
                continue;
            if (out != it)
                *out = std::move(*it);
            ++out;
        }
        mEntries.erase(out, mEntries.end());
    }
    const_iterator find(const LxBoxKey& key) const
    {
        auto it = std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                   [](const Entry& entry, const LxBoxKey& k) { return entry.first < k; });
        return it != mEntries.end() && it->first == key ? it : mEntries.end();
    }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }

private:
    std::vector<Entry> mEntries;
};

// Boxes by key, only looked up.
using BoxIndex = std::unordered_map<LxBoxKey, LxPageItem, LxBoxKeyHash>;

BoxMap MakeBoxMap(const std::vector<LxPageItem>& items, const RecordSnapshot& records)
{
    BoxMap map;
    map.reserve(items.size());
    for (const LxPageItem& item : items)
        map.Add(records.KeyOf(item), item);
    map.Seal();
    return map;
}

BoxIndex MakeBoxIndex(const std::vector<LxPageItem>& items, const RecordSnapshot& records)
{
    BoxIndex index;
    index.reserve(items.size());
    for (const LxPageItem& item : items)
        index.insert_or_assign(records.KeyOf(item), item);
    return index;
}

// `records` holds `item`'s document.
template <class Map>
const LxPageItem* FindTwin(const Map& map, const LxPageItem& item, const RecordSnapshot& records)
{
    auto it = map.find(records.KeyOf(item));
    return it == map.end() ? nullptr : &it->second;
}

// Story frames in thread order; threaded when two or more.
std::vector<LxPageItem> Frames(const LxPageItem& item)
{
    std::vector<LxPageItem> frames;
    item.GetStoryFrames(frames);
    return frames;
}

bool Threaded(const std::vector<LxPageItem>& frames) { return frames.size() >= 2; }

bool Heads(const std::vector<LxPageItem>& frames, const LxPageItem& item)
{
    return Threaded(frames) && frames.front() == item;
}

void CopyData(LxPageItem& target, const LxPageItem& source)
{
    if (!target.CopyContentFrom(source, true))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Merge: box " << target.GetBoxId() << L" of EI " << target.GetStoredEiId() << L" not copied";
}

// Box ids first: a local box takes the source's EI id when the two disagree.
void SyncEiIdsByBoxId(const std::vector<LxPageItem>& local, RecordSnapshot& localRecords,
                      const std::vector<LxPageItem>& source, const RecordSnapshot& sourceRecords)
{
    std::unordered_map<int32_t, LxPageItem> byBoxId;
    byBoxId.reserve(local.size());
    for (const LxPageItem& item : local)
        if (const int32_t boxId = localRecords.Of(item).boxId)
            byBoxId.insert_or_assign(boxId, item);
    for (const LxPageItem& item : source) {
        const ItemFields fields = sourceRecords.Of(item);
        auto it = byBoxId.find(fields.boxId);
        if (it != byBoxId.end() &&
            item.EiIdFromStored(fields.storedEiId) != it->second.EiIdFromStored(localRecords.Of(it->second).storedEiId))
            localRecords.SetEiId(it->second, fields.storedEiId);
    }
}

// The snapshots of the two documents' records.
struct MergeRecords {
    const RecordSnapshot& local;
    const RecordSnapshot& source;
};

// The user keeps the box and takes the server's data.
void AdoptSourceData(LxPageItem& local, const BoxIndex& sourceMap, const MergeRecords& records)
{
    const std::vector<LxPageItem> frames = Frames(local);
    if (!Threaded(frames)) {
        const LxPageItem* twin = FindTwin(sourceMap, local, records.local);
        if (!twin)
            return;
        const std::vector<LxPageItem> twinFrames = Frames(*twin);
        if (!Threaded(twinFrames) || Heads(twinFrames, *twin))
            CopyData(local, *twin);
        return;
    }
    if (!Heads(frames, local))
        return;
    for (const LxPageItem& frame : frames)
        if (const LxPageItem* twin = FindTwin(sourceMap, frame, records.local)) {
            CopyData(local, *twin);
            return;
        }
}

// The server's box takes the user's data (and, for a thread, the user's links).
void AdoptLocalData(const LxPageItem& local, const BoxIndex& sourceMap, const BoxMap& localMap,
                    const MergeRecords& records)
{
    const std::vector<LxPageItem> frames = Frames(local);
    if (!Threaded(frames)) {
        const LxPageItem* found = FindTwin(sourceMap, local, records.local);
        if (!found)
            return;
        LxPageItem twin = *found;
        const std::vector<LxPageItem> twinFrames = Frames(twin);
        if (Threaded(twinFrames) && !Heads(twinFrames, twin))
            return;
        if (Threaded(twinFrames)) {
            for (size_t i = 0; i + 1 < twinFrames.size(); ++i) {
                const LxPageItem* first = FindTwin(localMap, twinFrames[i], records.source);
                const LxPageItem* second = FindTwin(localMap, twinFrames[i + 1], records.source);
                if (!first || !second)
                    break;
                LxPageItem earlier = *first;
                if (!earlier.ThreadTo(*second))
                    break;
            }
        }
        CopyData(twin, local);
        return;
    }
    if (!Heads(frames, local))
        return;
    for (const LxPageItem& frame : frames)
        if (const LxPageItem* found = FindTwin(sourceMap, frame, records.local)) {
            LxPageItem twin = *found;
            CopyData(twin, local);
            return;
        }
}

void KeepLocalThreads(const LxDocument& local, const std::set<int32_t>& inUse, const BoxMap& localMap,
                      const BoxIndex& sourceMap, const MergeRecords& records)
{
    std::set<int32_t> entries;
    local.GetEiIds(entries);
    for (const auto& [key, item] : localMap) {
        const ItemFields fields = records.local.Of(item);
        if (fields.isTemplate)
            continue;
        const int32_t eiId = item.EiIdFromStored(fields.storedEiId);
        if (!inUse.count(eiId) || !entries.count(eiId))
            continue;
        bool content = false, layout = false;
        local.GetEiCheckedOut(eiId, content);
        local.GetEiLayoutCheckedOut(eiId, layout);
        LxPageItem target = item;
        if (layout && !content)
            AdoptSourceData(target, sourceMap, records);
        else if (content && !layout)
            AdoptLocalData(target, sourceMap, localMap, records);
    }
}

// The items (or the outermost groups standing for them) that the merge replaces, each once.
// Check-out states are the local document's.
std::vector<LxPageItem> SelectMergeItems(const LxDocument& local, const std::vector<LxPageItem>& items,
                                         const RecordSnapshot& records, const std::set<int32_t>& inUse, int32_t mode)
{
    std::vector<LxPageItem> selected;
    host::UIDMap<uint8_t> selectedUids; // 1: selected (the items are of one document)
    auto isSelected = [&selectedUids](const LxPageItem& item) { return selectedUids.Get(item.GetUIDRef().uid) != 0; };
    for (const LxPageItem& candidate : items) {
        // An ancestor standing for the item has its own record.
        ItemFields fields = records.Of(candidate);
        if (fields.storedEiId == 0 && fields.boxId == 0)
            continue;
        LxPageItem item = candidate;
        LxPageItem ancestor;
        const bool hasAncestor = candidate.FindAncestor(&ancestor, true);
        if (hasAncestor || candidate.IsCompoundItem() || candidate.IsInline()) {
            if (!hasAncestor || ancestor.IsCompoundItem() || isSelected(ancestor))
                continue;
            item = ancestor;
            fields = records.Of(item);
        }
        bool take = false;
        const int32_t eiId = item.EiIdFromStored(fields.storedEiId);
        if (fields.isTemplate) {
            take = true;
        } else if (!inUse.count(eiId)) {
            take = mode != 0;
        } else {
            bool content = false, layout = false;
            local.GetEiCheckedOut(eiId, content);
            local.GetEiLayoutCheckedOut(eiId, layout);
            take = mode != 0 ? (content && !layout) : !layout;
        }
        if (take && !isSelected(item)) {
            selectedUids.Set(item.GetUIDRef().uid, 1);
            selected.push_back(item);
        }
    }
    return selected;
}

// Copies the selected source items page by page onto the local pages with the same page
// id; `copied` gets the box keys of the source items that were copied.
BoxMap CopySourceItems(const LxDocument& local, const std::vector<LxPageItem>& selected,
                       const RecordSnapshot& sourceRecords, std::unordered_set<LxBoxKey, LxBoxKeyHash>& copied)
{
    BoxMap newItems;
    newItems.reserve(selected.size());
    copied.reserve(selected.size());
    const LxDocument::LocatePage locate(&local);
    size_t i = 0;
    while (i < selected.size()) {
        LxPage sourcePage;
        const bool onPage = selected[i].GetPage(sourcePage);
        std::vector<LxPageItem> group{selected[i]};
        size_t j = i + 1;
        for (; j < selected.size(); ++j) {
            LxPage next;
            if (selected[j].GetPage(next) != onPage || !(next.GetUIDRef() == sourcePage.GetUIDRef()))
                break;
            group.push_back(selected[j]);
        }
        i = j;
        if (!onPage)
            continue;
        LxPage target;
        locate(target, sourcePage.GetPageId());
        if (!target.IsValid())
            continue;
        std::vector<LxPageItem> copies;
        if (!target.CopyItems(group, sourcePage, &copies)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                << L"Merge: items of page " << sourcePage.GetPageId() << L" not copied";
            continue;
        }
        for (const LxPageItem& item : group)
            copied.insert(sourceRecords.KeyOf(item));
        for (const LxPageItem& copy : copies)
            newItems.Add(copy.GetBoxKey(), copy);
    }
    newItems.Seal();
    return newItems;
}

bool RelinkCopiedThreads(const BoxMap& newItems, const BoxIndex& sourceMap, const RecordSnapshot& sourceRecords)
{
    bool result = true;
    for (const auto& [key, copy] : newItems) {
        auto source = sourceMap.find(key);
        if (source == sourceMap.end())
            continue;
        const std::vector<LxPageItem> frames = Frames(source->second);
        if (!Heads(frames, source->second))
            continue;
        for (size_t i = 0; i + 1 < frames.size(); ++i) {
            auto first = newItems.find(sourceRecords.KeyOf(frames[i]));
            auto second = newItems.find(sourceRecords.KeyOf(frames[i + 1]));
            if (first == newItems.end() || second == newItems.end()) {
                result = false;
                break;
            }
            LxPageItem earlier = first->second;
            LxPageItem later = second->second;
            // A copy already alone in its story cannot be taken out of it; its text is
            // replaced below anyway.
            (void)earlier.BreakThread();
            if (!later.ClearText(true) || !earlier.ThreadTo(later)) {
                result = false;
                break;
            }
            CopyData(earlier, frames[i]);
        }
    }
    return result;
}

} // namespace lxmerge

bool LxDocument::MergeLayoutFrom(const std::set<int32_t>& inUseEiIds, LxDocument& source, int32_t mode)
{
    using namespace lxmerge;
    std::vector<LxPageItem> sourceAll, localAll, sourceTop, localTop;
    source.GetPageItems(sourceAll, true, false, true, false);
    GetPageItems(localAll, true, false, true, false);
    source.GetPageItems(sourceTop, false, false, true, false);
    GetPageItems(localTop, false, false, true, false);

    RecordSnapshot localRecords(localAll);
    const RecordSnapshot sourceRecords(sourceAll);
    SyncEiIdsByBoxId(localAll, localRecords, sourceAll, sourceRecords);
    const MergeRecords records{localRecords, sourceRecords};

    const BoxIndex sourceMap = MakeBoxIndex(sourceAll, sourceRecords);
    const BoxMap localMap = MakeBoxMap(localAll, localRecords);
    const BoxIndex sourceTopMap = MakeBoxIndex(sourceTop, sourceRecords);

    KeepLocalThreads(*this, inUseEiIds, localMap, sourceMap, records);

    const std::vector<LxPageItem> toCopy = SelectMergeItems(*this, sourceTop, sourceRecords, inUseEiIds, mode);
    const std::vector<LxPageItem> toDelete = SelectMergeItems(*this, localTop, localRecords, inUseEiIds, mode);

    // Copies first: a local box goes only when its twin arrived.
    std::unordered_set<LxBoxKey, LxBoxKeyHash> copied;
    const BoxMap newItems = CopySourceItems(*this, toCopy, sourceRecords, copied);

    std::vector<KdPageItem> deleted;
    for (const LxPageItem& item : toDelete) {
        const LxBoxKey key = localRecords.KeyOf(item);
        if (sourceTopMap.count(key) && !copied.count(key)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                << L"Merge: box " << key.GetBoxId() << L" of EI " << key.GetEiId()
                << L" kept, its server version lies on no page of the document";
            continue;
        }
        deleted.push_back(item);
    }
    // Lock states are applied again after the merge: a lock must not keep a replaced box.
    if (!deleted.empty()) {
        host::UIDList locked(mDocument.db);
        for (const KdPageItem& item : deleted)
            locked.Append(item.GetUIDRef().uid);
        if (host::LayoutCmds::SetLocked(locked, false) != host::kSuccess)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Merge: replaced boxes not unlocked";
    }
    if (!DeleteItems(deleted))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Merge: replaced boxes not deleted";

    const bool linked = RelinkCopiedThreads(newItems, sourceTopMap, sourceRecords);

    // A copy's box id is its key's: nothing above gives a copy another.
    for (const auto& [key, item] : newItems) {
        if (key.GetBoxId() != 0)
            continue;
        LxPageItem copy = item;
        copy.AssignNewBoxId();
        copy.SetPreviewName(L"");
    }
    return linked;
}

void LxDocument::MergeAnnotationsFrom(const LxDocument& source, uint32_t userId)
{
    host::Database* db = mDocument.db;
    host::Document* doc = db ? host::GetDocument(db) : nullptr;
    host::Database* sourceDb = source.GetUIDRef().db;
    host::Document* sourceDoc = sourceDb ? host::GetDocument(sourceDb) : nullptr;
    if (!doc || !sourceDoc)
        return;
    std::map<host::UID, OvAnnotLayer*> layers;
    std::vector<host::InterfacePtr<IOvAnnotDataPersist>> holders;
    for (host::UID spread : doc->Spreads()) {
        holders.emplace_back(host::UIDRef(db, spread));
        if (OvAnnotLayer* layer = holders.back() ? holders.back()->GetLayer() : nullptr) {
            layer->RemoveOtherUsersShapes(userId);
            layers[spread] = layer;
        }
    }
    for (host::UID spread : sourceDoc->Spreads()) {
        host::InterfacePtr<IOvAnnotDataPersist> holder(host::UIDRef(sourceDb, spread));
        OvAnnotLayer* sourceLayer = holder ? holder->GetLayer() : nullptr;
        if (!sourceLayer)
            continue;
        std::vector<OvAnnotShape*> shapes;
        sourceLayer->GetShapes(shapes);
        for (OvAnnotShape* shape : shapes) {
            if (shape->GetOwnerId() == 0 || shape->GetOwnerId() == userId)
                continue;
            auto target = layers.find(shape->GetSpreadUID());
            if (target == layers.end())
                continue;
            OvMemSerializer out(nullptr, 0, true);
            if (!shape->Write(out))
                continue;
            OvMemSerializer in(out.GetData(), out.GetSize(), false);
            int32_t kind = 0;
            if (!in.ReadInt32(kind))
                continue;
            in.UnreadInt32();
            std::unique_ptr<OvAnnotShape> copy(OvAnnotShape::NewOfKind(kind));
            if (!copy || !copy->Read(in))
                continue;
            target->second->AddShape(copy.release());
        }
    }
}
