/*
 * Dispatches the host's command notifications by command class and state, because many cases
 * prepare on kNotDone and finish on kDone. Regular updates either fix item records at once or set
 * new boxes aside in mPendingNewItems, which a later lazy update settles in one batch. The delete
 * depth, the collecting flag and the page mover's snapshots carry state between a command's two
 * notifications, so the halves must stay paired. EI work on duplicated, threaded and deleted
 * frames runs only when the document id is nonzero.
 */
#include "TernProtocol.h"
#include "LxDocObserver.h"

#include "document/ITernModelUtils.h"
#include "annotations/ITernPageAutotagData.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "annotations/TernAutotagPage.h"
#include "TernCreateEiFromItems.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "document/TernQueryTagUtils.h"
#include "document/TernStoryLookup.h"

#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "model/Anchors.h"
#include "model/Layout.h"
#include "model/TextModel.h"
#include "OvUTF8Conv.h"

#include <exception>
#include <map>

TERN_REGISTER_IMPLEMENTATION(LxDocObserver, host::IObserver, tern::kLxDocObserverImpl);

namespace lxdocobserver {

// Command classes the observer keys on.
constexpr host::ClassID kDuplicate{0x1406};
constexpr host::ClassID kThreadFrame{0x0213};
constexpr host::ClassID kThreadedFrames{0x6222};
constexpr host::ClassID kClearPageAutotag{0x140D};
constexpr host::ClassID kMovePage{0x050A};
constexpr host::ClassID kDeletePage{0x0509};
// The three arranging commands differ in their use of the page mover: the first only applies moves
// when done; the second also takes a snapshot before and after; the third does the same through
// the variants that stand back during a move.
constexpr host::ClassID kPageArrange1{0x0531};
constexpr host::ClassID kPageArrange2{0x0507};
constexpr host::ClassID kPageArrange3{0x0534};
constexpr host::ClassID kDuplicateSpread{0x140F};
constexpr host::ClassID kDeletePageItem{0x0F03};
constexpr host::ClassID kPlaceInto1{0x170F};
constexpr host::ClassID kPlaceInto2{0x250C};
constexpr host::ClassID kClearBinaries{0x2C1E};
// Between the start and end of these commands, new boxes are collected for NewItems instead of
// getting their ids at once.
constexpr host::ClassID kCollecting[] = {host::ClassID(0x0F05), host::ClassID(0x0F07), host::ClassID(0x0F0C),
                                         host::ClassID(0x021C), host::ClassID(0x0212)};
// Item classes treated as images: when one is created, ItemsCreated works on its parent frame, not
// on the image itself.
constexpr host::ClassID kImageClasses[] = {host::ClassID(0x1702), host::ClassID(0x2501), host::ClassID(0x6601),
                                           host::ClassID(0x6602), host::ClassID(0x6603), host::ClassID(0x660F)};
// Protocols attached for regular notifications besides 0x2C2A.
constexpr host::InterfaceID kRegularProtocols[] = {host::IID_IHIERARCHY, host::InterfaceID(0x8C01),
                                                   host::IID_IDOCUMENT_COMMANDS, host::IID_ISPREADLIST};

bool IsBoxClass(host::ClassID cls) { return cls == host::kSplineItemBoss || cls == host::kTextFrameBoss; }

bool IsImageClass(host::ClassID cls)
{
    for (host::ClassID c : kImageClasses)
        if (c == cls)
            return true;
    return false;
}

host::InterfacePtr<ITernModelUtils> ModelUtils()
{
    return host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
}

host::ClassID ClassOf(const host::UIDRef& ref)
{
    // A missing database or object gives a default class id, so callers can compare the result
    // without a null test.
    host::HostObject* obj = ref.db ? ref.db->Instantiate(ref.uid) : nullptr;
    return obj ? obj->GetClass() : host::ClassID();
}

// The copies and, for groups, their members (recursively).
void FileCopy(const LxPageItem& item, std::vector<host::UID>& out)
{
    // The group and its members share one list, so the EI made from it covers boxes that the
    // duplicate command's own item list may not name.
    out.push_back(item.GetUIDRef().uid);
    if (!item.IsGroup())
        return;
    std::vector<KdPageItem> members;
    item.GetChildren(members, true);
    for (const KdPageItem& m : members)
        out.push_back(m.GetUIDRef().uid);
}

} // namespace lxdocobserver

using namespace lxdocobserver;

LxDocObserver::LxDocObserver(host::HostObject* boss)
    : host::CObserver(boss, tern::IID_ITERNDOCFLAGS), mPageMover(boss ? boss->GetDataBase() : nullptr)
{
}

LxDocObserver::~LxDocObserver() = default;

host::UIDRef LxDocObserver::DocumentRef() const
{
    host::HostObject* boss = GetBoss();
    return boss ? host::UIDRef(boss->GetDataBase(), boss->GetUID()) : host::UIDRef();
}

// This is the gate for EI work in DocumentCommand; a document id of 0 turns that work off.
bool LxDocObserver::IsServerDocument() const { return LxDocument(DocumentRef()).GetDocumentId() != 0; }

void LxDocObserver::AutoAttach()
{
    host::HostObject* boss = GetBoss();
    host::Subject* subject = boss ? boss->GetSubject() : nullptr;
    if (!subject)
        return;
    const host::InterfaceID me = tern::IID_ITERNDOCFLAGS;
    // Page item changes need both kinds: the regular notification feeds ItemsCreated, and the lazy
    // one starts NewItems. The IsAttached tests keep a repeated AutoAttach from attaching twice.
    if (!subject->IsAttached(this, host::IID_IPAGEITEM_CHANGES, me, host::AttachKind::kRegularAndLazy))
        subject->AttachObserver(this, host::IID_IPAGEITEM_CHANGES, me, host::AttachKind::kRegularAndLazy);
    for (host::InterfaceID protocol : kRegularProtocols)
        if (!subject->IsAttached(this, protocol, me))
            subject->AttachObserver(this, protocol, me);
    // Only LazyUpdate handles this protocol, so it is attached for lazy notifications alone.
    if (!subject->IsAttached(this, tern::IID_ITERNIDCOMMANDSNOTIFY, me, host::AttachKind::kLazy))
        subject->AttachObserver(this, tern::IID_ITERNIDCOMMANDSNOTIFY, me, host::AttachKind::kLazy);
}

void LxDocObserver::AutoDetach()
{
    host::HostObject* boss = GetBoss();
    host::Subject* subject = boss ? boss->GetSubject() : nullptr;
    if (!subject)
        return;
    // The protocols, observer id and attach kinds must match those in AutoAttach; an attachment
    // tested with another kind might not be found and would stay behind.
    const host::InterfaceID me = tern::IID_ITERNDOCFLAGS;
    if (subject->IsAttached(this, host::IID_IPAGEITEM_CHANGES, me, host::AttachKind::kRegularAndLazy))
        subject->DetachObserver(this, host::IID_IPAGEITEM_CHANGES, me, host::AttachKind::kRegularAndLazy);
    for (host::InterfaceID protocol : kRegularProtocols)
        if (subject->IsAttached(this, protocol, me))
            subject->DetachObserver(this, protocol, me);
    if (subject->IsAttached(this, tern::IID_ITERNIDCOMMANDSNOTIFY, me, host::AttachKind::kLazy))
        subject->DetachObserver(this, tern::IID_ITERNIDCOMMANDSNOTIFY, me, host::AttachKind::kLazy);
}

void LxDocObserver::Update(host::ClassID theChange, host::Subject*, host::InterfaceID protocol, void* changedBy)
{
    // The cast is unchecked, so a protocol may be added to the regular ones only if its
    // notifications pass a command here.
    auto* cmd = static_cast<host::ICommand*>(changedBy);
    if (!cmd)
        return;
    try {
        if (protocol == host::IID_IDOCUMENT_COMMANDS) {
            DocumentCommand(theChange, *cmd);
        } else if (protocol == host::IID_IPAGEITEM_CHANGES && theChange == host::kItemsCreatedChange &&
                   cmd->GetCommandState() == host::ICommand::kDone) {
            ItemsCreated(*cmd);
        }
        if ((protocol == host::IID_IHIERARCHY || protocol == host::IID_IPAGEITEM_CHANGES) && theChange == kDeletePage &&
            cmd->GetCommandState() != host::ICommand::kDone && !cmd->GetItemList().empty())
            mPageMover.DeletePageShapes(cmd->GetItemList()); // pages about to go
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document observer: " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document observer: unknown exception";
    }
}

void LxDocObserver::LazyUpdate(host::Subject*, host::InterfaceID protocol, const host::LazyNotificationData* data)
{
    try {
        // The list is empty unless a collecting command created boxes, so ordinary page item
        // changes cost no document scan.
        if (protocol == host::IID_IPAGEITEM_CHANGES && !mPendingNewItems.empty())
            NewItems();
        else if (protocol == tern::IID_ITERNIDCOMMANDSNOTIFY)
            LibraryEiCommand(data);
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document observer: " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document observer: unknown exception";
    }
}

void LxDocObserver::DocumentCommand(host::ClassID cls, host::ICommand& cmd)
{
    const bool done = cmd.GetCommandState() == host::ICommand::kDone;
    const bool before = cmd.GetCommandState() == host::ICommand::kNotDone;
    const host::UIDList& items = cmd.GetItemList();
    host::Database* db = DocumentRef().db;

    if (cls == kDuplicate) {
        host::InterfacePtr<ITernModelUtils> utils = ModelUtils();
        // The copies get their new EIs while text processing is still suppressed; the suppression
        // set at the start of the command is lifted only afterwards.
        if (done) {
            if (IsServerDocument())
                DuplicatedItems(items);
            if (utils)
                utils->SetTextProcessingSuppressed(false);
        } else if (utils) {
            utils->SetTextProcessingSuppressed(true);
        }
    }
    // The command must name exactly two frames; the second one is handed to the placement
    // processor.
    if (cls == kThreadFrame && done && items.size() == 2 && IsServerDocument())
        TernDPlaceProcessor::Instance().SetThreadedFrame(host::UIDRef(items.GetDataBase(), items[1]));
    if (cls == kThreadedFrames && done && IsServerDocument())
        ThreadedFrames(items);
    if (cls == kClearPageAutotag && done) {
        for (host::UID page : items) {
            host::InterfacePtr<ITernPageAutotagData> data(host::UIDRef(items.GetDataBase(), page),
                                                          tern::IID_ITERNPAGEAUTOTAGDATA);
            // A page without autotag data or without a record is passed over, and a failed save is
            // logged without stopping the remaining pages.
            TernAutotagPage* record = data ? data->GetPage() : nullptr;
            if (record && !record->ClearAndSave())
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Autotag page record not cleared: page " << page;
        }
        if (db)
            db->SetModified(true);
    }
    if (cls == kMovePage && !items.empty()) {
        if (before) {
            const host::UIDRef page(items.GetDataBase(), items[0]);
            const host::Page* p = page.db ? page.db->Get<host::Page>(page.uid) : nullptr;
            // The page's present spread stands in when the command carries no target, so a move
            // within one spread has the same source and target.
            const host::UIDRef target = cmd.Data().GetOr<host::UIDRef>(host::IID_IUIDDATA, host::UIDRef());
            if (p)
                mPageMover.BeginTransfer(page, host::UIDRef(page.db, p->GetSpread()),
                                         target.db ? target : host::UIDRef(page.db, p->GetSpread()));
        } else if (done) {
            mPageMover.EndTransfer();
        }
    }
    if (cls == kPageArrange1 && done)
        mPageMover.ApplyMoves();
    if (cls == kPageArrange2) {
        if (before)
            mPageMover.Snapshot();
        else if (done)
            mPageMover.ApplyMovesAndSnapshot();
    }
    if (cls == kPageArrange3) {
        if (before)
            mPageMover.SnapshotUnlessMoving();
        else if (done)
            mPageMover.ApplyMovesAndSnapshotUnlessMoving();
    }
    // The item list is read in both states: before the command its first entry is the spread to
    // copy from, and once done it is the spread to copy to.
    if (cls == kDuplicateSpread && !items.empty()) {
        const host::UIDRef first(items.GetDataBase(), items[0]);
        if (before)
            mMasterCopier.SetSource(first);
        else if (done)
            mMasterCopier.CopyTo(first);
    }
    if (cls == kDeletePageItem) {
        host::InterfacePtr<ITernModelUtils> utils = ModelUtils();
        if (before) {
            mInDelete = true;
            // Only the outermost delete saves the lock state. With observers unlocked, two nested
            // deletes take the depth 0, 1, 2, 1, 0 and restore "unlocked" at the end; if the inner
            // one saved too, it would store "locked" and the observers would stay off.
            if (mDeleteDepth == 0 && utils) {
                mSavedObserversLocked = utils->AreObserversLocked();
                utils->SetObserversLocked(true);
            }
            ++mDeleteDepth;
            // The tags must be reported while the frames still exist. The lock just set silences
            // the database observer, so this direct report is what reaches the tag utilities.
            if (IsServerDocument())
                ItemsBeingDeleted(items);
        } else {
            mInDelete = false;
            // The depth test comes first so that an end without a matching start can't push the
            // counter below 0.
            if (mDeleteDepth > 0 && --mDeleteDepth == 0 && utils)
                utils->SetObserversLocked(mSavedObserversLocked);
        }
    }
    if ((cls == kPlaceInto1 || cls == kPlaceInto2) && before)
        PlacedIntoFrames(items);
    for (host::ClassID c : kCollecting)
        if (cls == c) {
            // Clearing the flag doesn't process the boxes; they wait in mPendingNewItems for the
            // next lazy page item notification.
            if (before)
                mCollectNewItems = true;
            else if (done)
                mCollectNewItems = false;
        }
    if (cls == kClearBinaries && done)
        for (host::UID uid : items) {
            LxPageItem item(host::UIDRef(items.GetDataBase(), uid));
            // Graphic frames keep their binary id; the other listed items have theirs set to 0.
            if (!item.IsGraphicFrame())
                item.SetBinaryId(0);
        }
}

void LxDocObserver::ItemsCreated(host::ICommand& cmd)
{
    const host::UIDList& items = cmd.GetItemList();
    host::InterfacePtr<ITernModelUtils> utils = ModelUtils();
    host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils();
    const int32_t documentId = LxDocument(DocumentRef()).GetDocumentId();
    for (host::UID uid : items) {
        const host::UIDRef ref(items.GetDataBase(), uid);
        const host::ClassID cls = ClassOf(ref);
        if (IsBoxClass(cls)) {
            if (tags)
                tags->NotifyFramesCreated();
            // During a collecting command a box may bring a record from elsewhere, so its ids are
            // left alone until NewItems can compare them with the rest of the document.
            if (mCollectNewItems) {
                // The list takes its database from the first box, since NewItems later builds
                // every reference from that database.
                if (mPendingNewItems.empty())
                    mPendingNewItems = host::UIDList(ref.db);
                mPendingNewItems.push_back(uid);
            } else {
                LxPageItem item(ref);
                item.SetDocumentId(documentId);
                item.AssignNewBoxId();
            }
        }
        // While TernCore itself is placing, the image is skipped, so the frame keeps its binary id
        // and no tag update is sent.
        if (IsImageClass(cls) && !(utils && utils->IsPlacing())) {
            // The tag and the binary id belong to the frame's record, so the work moves from the
            // image to its parent.
            const host::UIDRef frame = TernGetParent(ref);
            if (!frame.db)
                continue;
            LxPageItem record(frame);
            if (tags && record.GetTagIndex() != 0)
                tags->UpdateTaggedText(record.GetTagObjectType(), record.GetTagObjectId(), record.GetTagIndex(), frame,
                                       host::RangeData{0, 1});
            // The frame may also lie inside tagged text, which needs its own update whether or not
            // the frame itself is tagged.
            AnchoredFrame(frame);
            if (!mCollectNewItems)
                record.SetBinaryId(0);
        }
    }
}

void LxDocObserver::NewItems()
{
    // The member is replaced by a fresh list at once, so boxes collected while this batch runs go
    // into the next one. The explicit assignment matters because a moved-from list need not be
    // empty.
    const host::UIDList pending = std::move(mPendingNewItems);
    mPendingNewItems = host::UIDList();
    const LxDocument document(DocumentRef());
    const int32_t d = document.GetDocumentId();
    // Box ids of the document's items, gathered once for the whole batch.
    std::multimap<int32_t, host::UID> byBoxId;
    {
        // A multimap is needed because several items can hold the same box id, which is the very
        // sign of a copy that the loop below looks for.
        std::vector<LxPageItem> all;
        document.GetPageItems(all, true, false, true, false);
        for (const LxPageItem& item : all)
            if (const int32_t box = item.GetBoxId(); box != 0)
                byBoxId.emplace(box, item.GetUIDRef().uid);
    }
    host::InterfacePtr<ITernModelUtils> utils = ModelUtils();
    host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils();
    const bool duplicating = utils && utils->IsDuplicating();
    for (host::UID uid : pending) {
        const host::UIDRef ref(pending.GetDataBase(), uid);
        LxPageItem item(ref);
        if (!ref.db || !ref.db->Get<host::PageItem>(uid))
            continue;
        const bool box = IsBoxClass(ClassOf(ref));
        const int32_t stored = OvKdItemData(ref).GetDocumentId();
        // A stored id of 0 counts as new even when the document's own id is 0, where the first
        // test alone would call the item known.
        bool isNew = stored != d || stored == 0;
        if (!isNew) {
            const int32_t boxId = item.GetBoxId();
            if (boxId != 0) {
                // The item's own entry is in the map too, so only another uid counts. If uids 40
                // and 55 both hold box id 12 and 55 is pending, the range yields 40 and 55 is new;
                // if 55 alone holds 12, it keeps its record.
                auto [from, to] = byBoxId.equal_range(boxId);
                for (auto it = from; it != to; ++it)
                    if (it->second != uid)
                        isNew = true;
            }
        }
        if (!isNew)
            continue;
        // During a duplication the copy keeps its record, locks and tags, but a box still gets its
        // own box id below.
        if (!duplicating) {
            item.ResetData();
            item.SetLocked(false);
            item.SetPositionLocked(false);
            if (tags) {
                if (tags->RemoveStoryTags(ref) != host::kSuccess)
                    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Tags of a new item not removed: " << uid;
                tags->RemoveStoryInsPoints(ref);
            }
        }
        if (box) {
            // ResetData may have run just before, so the box id and document id are written after
            // it; the other way round they could be lost.
            item.AssignNewBoxId();
            item.SetDocumentId(d);
            // The new id joins the map so that later items of this batch are compared with it as
            // well.
            byBoxId.emplace(item.GetBoxId(), uid);
        }
    }
}

void LxDocObserver::DuplicatedItems(const host::UIDList& copies)
{
    // Grouping by EI gives each source EI one new EI. Copies of two boxes of EI 5 and one box of
    // EI 9 make two new EIs, not three. Copies without an EI, or with a type of 100 or less, are
    // left out.
    std::map<int32_t, std::vector<host::UID>> byEi;
    for (host::UID uid : copies) {
        LxPageItem copy(host::UIDRef(copies.GetDataBase(), uid));
        const int32_t ei = copy.GetEiId();
        if (ei != 0 && copy.GetEiType() > 100)
            FileCopy(copy, byEi[ei]);
    }
    for (const auto& [ei, uids] : byEi) {
        host::UIDList list(copies.GetDataBase());
        for (host::UID u : uids)
            list.push_back(u);
        // A result of 0 means no EI was made; it is logged and the next group is still tried.
        if (TernCreateEiFromItems(DocumentRef(), list, false, 0, 0) == 0)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "No EI made for the copies of EI " << ei;
    }
}

void LxDocObserver::ThreadedFrames(const host::UIDList& items)
{
    if (items.empty())
        return;
    // The last frame of the command leads to the story, and the story's own frame list then
    // supplies the whole thread in order.
    const host::UIDRef story = TernGetStoryOfFrame(host::UIDRef(items.GetDataBase(), items[items.size() - 1]));
    const host::Story* s = story.db ? host::TextModel::GetStory(story.db, story.uid) : nullptr;
    if (!s || s->Frames().size() < 2)
        return;
    bool found = false;
    int32_t storedEi = 0, eiType = 0;
    for (host::UID f : s->Frames()) {
        LxPageItem frame(host::UIDRef(story.db, f));
        // Frames before the first one with an EI stay as they are; all later ones are overwritten,
        // even those with another EI. If the frames hold EIs 0, 5, 0, 9 and the second frame's
        // stored id is 5, the result is 0, 5, 5, 5.
        if (!found) {
            if (frame.GetEiId() != 0) {
                found = true;
                storedEi = frame.GetStoredEiId();
                eiType = frame.GetEiType();
            }
            continue;
        }
        frame.SetEiId(storedEi);
        frame.SetEiType(eiType);
    }
}

void LxDocObserver::ItemsBeingDeleted(const host::UIDList& items)
{
    host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils();
    if (!tags)
        return;
    const LxDocument document(DocumentRef());
    for (host::UID uid : items) {
        const host::UIDRef ref(items.GetDataBase(), uid);
        const host::UIDRef story = TernGetStoryOfFrame(ref);
        const host::Story* s = story.db ? host::TextModel::GetStory(story.db, story.uid) : nullptr;
        // A story with several frames keeps its text when one of them goes, so the change is
        // reported only for a story's sole frame or for an item that has no story.
        if (!s || s->Frames().size() <= 1)
            tags->ItemChanged(ref);
        LxPageItem item(ref);
        const int32_t ei = item.GetEiId();
        // Both start as false, so if a lookup leaves its value unset the EI counts as not checked
        // out and the deletion is reported.
        bool checkedOut = false, layoutCheckedOut = false;
        if (ei != 0) {
            document.GetEiCheckedOut(ei, checkedOut);
            document.GetEiLayoutCheckedOut(ei, layoutCheckedOut);
        }
        // Content and layout must both be checked out; with only one of them the deletion still
        // counts as protected. Type 1 and items without an EI are exempt.
        const bool editable = item.GetEiType() == 1 || ei == 0 || (checkedOut && layoutCheckedOut);
        if (!editable)
            tags->NotifyProtectedItemsDeleted(kObjEi, ei);
    }
}

void LxDocObserver::PlacedIntoFrames(const host::UIDList& items)
{
    host::InterfacePtr<ITernModelUtils> utils = ModelUtils();
    // Placing that TernCore does itself, or that happens inside a delete, must not clear the
    // frame's binary id.
    if (mInDelete || (utils && utils->IsPlacing()))
        return;
    for (host::UID uid : items) {
        const host::UIDRef frame = TernGetParent(host::UIDRef(items.GetDataBase(), uid));
        if (frame.db)
            LxPageItem(frame).SetBinaryId(0);
    }
}

void LxDocObserver::AnchoredFrame(const host::UIDRef& frame)
{
    host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils();
    if (!tags)
        return;
    host::UIDRef at = frame;
    host::UID story = host::kInvalidUID;
    int32_t anchor = 0;
    // The frame itself may not be anchored but lie in a group or frame that is, so the climb goes
    // on until an anchor is found. FindAnchor fills in the story and the position that the tag
    // search needs.
    while (at.db && at.uid != host::kInvalidUID && !host::Anchors::FindAnchor(at.db, at.uid, &story, &anchor))
        at = TernGetParent(at);
    // The loop also ends at the top of the hierarchy, which means that no anchor was found and no
    // text holds the frame.
    if (!at.db || at.uid == host::kInvalidUID || story == host::kInvalidUID)
        return;
    host::RangeData range{0, 0};
    const host::UIDRef storyRef(at.db, story);
    // The update covers the whole tagged range around the anchor, not only the anchor's character;
    // an anchor outside tagged text sends nothing.
    host::InterfacePtr<IOvLxDataTagTextAttr> tag = tags->FindTagRange(storyRef, anchor, &range);
    if (tag)
        tags->UpdateTaggedText(tag->GetObjectType(), tag->GetObjectId(), tag->GetNodeId(), storyRef, range);
}
