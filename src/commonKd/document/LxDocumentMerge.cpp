// LxDocument: merging a server version (layout and annotations) into this document.
#include "annotations/IOvAnnotDataPersist.h"
#include "document/LxDocument.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotShape.h"
#include "OvSerializer.h"
#include "TernLog/TernLog.h"
#include "core/InterfacePtr.h"
#include "document/OvKdItemData.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace lxmerge {

// Boxes by key: walked in key order (the order of the merge's changes and of the new box
// ids); a BoxIndex is only looked up.
using BoxMap = std::map<LxBoxKey, LxPageItem>;
using BoxIndex = std::unordered_map<LxBoxKey, LxPageItem, LxBoxKeyHash>;

template <class Map>
Map MakeBoxMap(const std::vector<LxPageItem>& items)
{
    Map map;
    for (const LxPageItem& item : items)
        map.insert_or_assign(item.GetBoxKey(), item);
    return map;
}

template <class Map>
const LxPageItem* FindTwin(const Map& map, const LxPageItem& item)
{
    auto it = map.find(item.GetBoxKey());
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
void SyncEiIdsByBoxId(const std::vector<LxPageItem>& local, const std::vector<LxPageItem>& source)
{
    std::unordered_map<int32_t, LxPageItem> byBoxId;
    for (const LxPageItem& item : local)
        if (const int32_t boxId = item.GetBoxId())
            byBoxId.insert_or_assign(boxId, item);
    for (const LxPageItem& item : source) {
        int32_t boxId = 0, stored = 0;
        {
            const OvKdItemData record(item.GetUIDRef());
            boxId = record.GetBoxId();
            stored = record.GetEiId();
        }
        auto it = byBoxId.find(boxId);
        if (it != byBoxId.end() && item.EiIdFromStored(stored) != it->second.GetEiId())
            it->second.SetEiId(stored);
    }
}

// The user keeps the box and takes the server's data.
void AdoptSourceData(LxPageItem& local, const BoxIndex& sourceMap)
{
    const std::vector<LxPageItem> frames = Frames(local);
    if (!Threaded(frames)) {
        const LxPageItem* twin = FindTwin(sourceMap, local);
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
        if (const LxPageItem* twin = FindTwin(sourceMap, frame)) {
            CopyData(local, *twin);
            return;
        }
}

// The server's box takes the user's data (and, for a thread, the user's links).
void AdoptLocalData(const LxPageItem& local, const BoxIndex& sourceMap, const BoxMap& localMap)
{
    const std::vector<LxPageItem> frames = Frames(local);
    if (!Threaded(frames)) {
        const LxPageItem* found = FindTwin(sourceMap, local);
        if (!found)
            return;
        LxPageItem twin = *found;
        const std::vector<LxPageItem> twinFrames = Frames(twin);
        if (Threaded(twinFrames) && !Heads(twinFrames, twin))
            return;
        if (Threaded(twinFrames)) {
            for (size_t i = 0; i + 1 < twinFrames.size(); ++i) {
                const LxPageItem* first = FindTwin(localMap, twinFrames[i]);
                const LxPageItem* second = FindTwin(localMap, twinFrames[i + 1]);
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
        if (const LxPageItem* found = FindTwin(sourceMap, frame)) {
            LxPageItem twin = *found;
            CopyData(twin, local);
            return;
        }
}

void KeepLocalThreads(const LxDocument& local, const std::set<int32_t>& inUse, const BoxMap& localMap,
                      const BoxIndex& sourceMap)
{
    std::set<int32_t> entries;
    local.GetEiIds(entries);
    for (const auto& [key, item] : localMap) {
        bool isTemplate = false;
        int32_t stored = 0;
        {
            const OvKdItemData record(item.GetUIDRef());
            isTemplate = record.IsTemplate();
            stored = record.GetEiId();
        }
        if (isTemplate)
            continue;
        const int32_t eiId = item.EiIdFromStored(stored);
        if (!inUse.count(eiId) || !entries.count(eiId))
            continue;
        bool content = false, layout = false;
        local.GetEiCheckedOut(eiId, content);
        local.GetEiLayoutCheckedOut(eiId, layout);
        LxPageItem target = item;
        if (layout && !content)
            AdoptSourceData(target, sourceMap);
        else if (content && !layout)
            AdoptLocalData(target, sourceMap, localMap);
    }
}

// The items (or the outermost groups standing for them) that the merge replaces, each once.
// Check-out states are the local document's.
std::vector<LxPageItem> SelectMergeItems(const LxDocument& local, const std::vector<LxPageItem>& items,
                                         const std::set<int32_t>& inUse, int32_t mode)
{
    std::vector<LxPageItem> selected;
    std::set<host::UID> selectedUids; // the items are of one document
    auto isSelected = [&selectedUids](const LxPageItem& item) { return selectedUids.count(item.GetUIDRef().uid) != 0; };
    for (const LxPageItem& candidate : items) {
        // One read of the record for its fields; an ancestor standing for the item has its own.
        std::optional<OvKdItemData> record(std::in_place, candidate.GetUIDRef());
        if (record->GetEiId() == 0 && record->GetBoxId() == 0)
            continue;
        LxPageItem item = candidate;
        LxPageItem ancestor;
        const bool hasAncestor = candidate.FindAncestor(&ancestor, true);
        if (hasAncestor || candidate.IsCompoundItem() || candidate.IsInline()) {
            if (!hasAncestor || ancestor.IsCompoundItem() || isSelected(ancestor))
                continue;
            item = ancestor;
            record.reset();
            record.emplace(item.GetUIDRef());
        }
        const bool isTemplate = record->IsTemplate();
        const int32_t stored = record->GetEiId();
        record.reset();
        bool take = false;
        const int32_t eiId = item.EiIdFromStored(stored);
        if (isTemplate) {
            take = true;
        } else if (!inUse.count(eiId)) {
            take = mode != 0;
        } else {
            bool content = false, layout = false;
            local.GetEiCheckedOut(eiId, content);
            local.GetEiLayoutCheckedOut(eiId, layout);
            take = mode != 0 ? (content && !layout) : !layout;
        }
        if (take && selectedUids.insert(item.GetUIDRef().uid).second)
            selected.push_back(item);
    }
    return selected;
}

// Copies the selected source items page by page onto the local pages with the same page
// id; `copied` gets the box keys of the source items that were copied.
BoxMap CopySourceItems(const LxDocument& local, const std::vector<LxPageItem>& selected,
                       std::unordered_set<LxBoxKey, LxBoxKeyHash>& copied)
{
    BoxMap newItems;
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
            copied.insert(item.GetBoxKey());
        for (const LxPageItem& copy : copies)
            newItems.insert_or_assign(copy.GetBoxKey(), copy);
    }
    return newItems;
}

bool RelinkCopiedThreads(const BoxMap& newItems, const BoxIndex& sourceMap)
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
            auto first = newItems.find(frames[i].GetBoxKey());
            auto second = newItems.find(frames[i + 1].GetBoxKey());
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

    SyncEiIdsByBoxId(localAll, sourceAll);

    const BoxIndex sourceMap = MakeBoxMap<BoxIndex>(sourceAll);
    const BoxMap localMap = MakeBoxMap<BoxMap>(localAll);
    const BoxIndex sourceTopMap = MakeBoxMap<BoxIndex>(sourceTop);

    KeepLocalThreads(*this, inUseEiIds, localMap, sourceMap);

    const std::vector<LxPageItem> toCopy = SelectMergeItems(*this, sourceTop, inUseEiIds, mode);
    const std::vector<LxPageItem> toDelete = SelectMergeItems(*this, localTop, inUseEiIds, mode);

    // Copies first: a local box goes only when its twin arrived.
    std::unordered_set<LxBoxKey, LxBoxKeyHash> copied;
    const BoxMap newItems = CopySourceItems(*this, toCopy, copied);

    std::vector<KdPageItem> deleted;
    for (const LxPageItem& item : toDelete) {
        const LxBoxKey key = item.GetBoxKey();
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

    const bool linked = RelinkCopiedThreads(newItems, sourceTopMap);

    for (const auto& [key, item] : newItems) {
        if (item.GetBoxId() != 0)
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
