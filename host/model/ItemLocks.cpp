/*
 * Reads and sets the two lock switches of page items and stories. Queries read the objects
 * directly; changes go through RunLock, which wraps the item list and the new value in an undoable
 * command that LockCmd::Do carries out. A page item keeps its switches in its own fields, a story
 * in an added StoryLockData interface that is missing until the story is first locked. For a text
 * frame the content calls work on the story it shows, not on the frame.
 */
#include "model/ItemLocks.h"
#include "model/private/Fail.h"

#include "model/Story.h"

namespace host {

namespace {

constexpr InterfaceID IID_ISTORYLOCKDATA{0x7B60};
constexpr ImplementationID kStoryLockDataImpl{0x7B61};
constexpr ImplementationID kLockCmdImpl{0x7B62};

// A story's lock data, saved with the story (absent in older files: unlocked).
class IStoryLockData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISTORYLOCKDATA;
    bool locked = false, attributesLocked = false;
};

class StoryLockData : public CPMUnknown<IStoryLockData> {
public:
    using CPMUnknown::CPMUnknown;
    // Equal values return before PreDirty, so a call that changes nothing does not mark the story
    // as changed. PreDirty has to come before the assignments, while the old values are still in
    // place.
    void Set(bool a, bool b)
    {
        if (a == locked && b == attributesLocked) return;
        PreDirty();
        locked = a;
        attributesLocked = b;
    }
    static void Xfer(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        auto* d = static_cast<StoryLockData*>(static_cast<IStoryLockData*>(p));
        // The order of these two calls is the saved format, for reading and writing alike;
        // swapping them would exchange the switches of stories in existing documents.
        s.XferBool(d->locked);
        s.XferBool(d->attributesLocked);
    }
};

PageItem* ItemOf(const UIDRef& r) { return r.db ? r.db->Get<PageItem>(r.uid) : nullptr; }
Story* StoryOf(const UIDRef& r) { return r.db ? r.db->Get<Story>(r.uid) : nullptr; }

// Reads a story's lock data without creating it (a story never locked has none).
std::pair<bool, bool> StoryLocks(const UIDRef& r)
{
    Story* s = StoryOf(r);
    if (!s) return {false, false};
    InterfacePtr<IStoryLockData> d(static_cast<IStoryLockData*>(s->QueryExistingInterface(IID_ISTORYLOCKDATA)));
    return d ? std::pair{d->locked, d->attributesLocked} : std::pair{false, false};
}

// Sets both switches of one object, whichever kind the UID names; a UID of neither kind is passed
// over. `db` must not be null. A page item's switches are compared first, so only a real
// difference is recorded.
void SetBoth(Database* db, UID uid, bool locked)
{
    if (auto* item = db->Get<PageItem>(uid)) {
        if (item->IsLocked() != locked) item->SetLocked(locked);
        if (item->IsPositionLocked() != locked) item->SetPositionLocked(locked);
    } else if (Story* s = db->Get<Story>(uid)) {
        // Unlocking a story whose switches are both off stops here, before the next line asks for
        // the interface and so gives a never-locked story lock data it does not need.
        if (!locked && StoryLocks(UIDRef(db, uid)) == std::pair{false, false}) return;
        InterfacePtr<IStoryLockData> d(s, IID_ISTORYLOCKDATA);
        if (d) static_cast<StoryLockData*>(d.get())->Set(locked, locked);
    }
}

// Sets the object itself, then descends through Children(). A story ends the descent at once,
// since only page items are followed. The recursion relies on the tree having no cycle.
void SetTree(Database* db, UID uid, bool locked)
{
    SetBoth(db, uid, locked);
    if (auto* item = db->Get<PageItem>(uid))
        for (UID c : item->Children()) SetTree(db, c, locked);
}

// Sets lock data: of the listed objects (kSetLockDataCmdBoss) or of them with their
// descendants (kLockChildrenCmdBoss).
struct LockCmd : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new LockCmd(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<LockCmd*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        Database* db = GetTarget();
        // A command run without the flag locks.
        bool locked = Data().GetOr<bool>(IID_IBOOLDATA, true);
        bool tree = GetCommandClass() == kLockChildrenCmdBoss;
        // The whole list is checked before anything is set, so one bad UID fails the command with
        // no item changed. Stories are accepted only by the plain command: the tree form needs
        // page items.
        for (UID uid : GetItemList())
            if (!db || (!db->Get<PageItem>(uid) && (tree || !db->Get<Story>(uid)))) return Fail(kInvalidItemError);
        for (UID uid : GetItemList()) tree ? SetTree(db, uid, locked) : SetBoth(db, uid, locked);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_IGEOMETRY}}; }
};

// An empty list succeeds without running a command. SetContentLocked relies on this for an item
// without children, whose LockChildren call gets an empty list.
ErrorCode RunLock(ClassID cls, const UIDList& items, bool locked)
{
    if (items.empty()) return kSuccess;
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(cls);
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    cmd->Data().Set<bool>(IID_IBOOLDATA, locked);
    return CmdUtils::ProcessCommand(cmd.get());
}

// The story a text frame shows; the null reference for anything else.
UIDRef FrameStory(const UIDRef& item)
{
    PageItem* pi = ItemOf(item);
    if (!pi || !pi->IsTextFrame()) return {};
    UID s = TextModel::StoryOfFrame(item.db, item.uid);
    return s ? UIDRef(item.db, s) : UIDRef();
}

} // namespace

bool ItemLocks::IsLocked(const UIDRef& r)
{
    if (PageItem* pi = ItemOf(r)) return pi->IsLocked();
    return StoryLocks(r).first;
}

bool ItemLocks::IsPositionOrAttributeLocked(const UIDRef& r)
{
    if (PageItem* pi = ItemOf(r)) return pi->IsPositionLocked();
    return StoryLocks(r).second;
}

ErrorCode ItemLocks::SetLockData(const UIDList& items, bool locked) { return RunLock(kSetLockDataCmdBoss, items, locked); }

// False for anything that is not a page item, a story passed directly included. A frame without
// story gives a null reference, which IsLocked answers with false.
bool ItemLocks::IsContentLocked(const UIDRef& item)
{
    PageItem* pi = ItemOf(item);
    if (!pi) return false;
    if (pi->IsTextFrame()) return IsLocked(FrameStory(item));
    return pi->IsLocked();
}

ErrorCode ItemLocks::SetContentLocked(const UIDRef& item, bool locked)
{
    PageItem* pi = ItemOf(item);
    if (!pi) return kInvalidItemError;
    // Only the story is changed here; the frame's own lock and position lock stay as they are. A
    // frame without story is an error when setting, although IsContentLocked simply answers false
    // for it.
    if (pi->IsTextFrame()) {
        UIDRef story = FrameStory(item);
        return story.IsNull() ? kInvalidItemError : SetLockData(UIDList(story), locked);
    }
    // The sequence joins two commands into one undo step: the first sets the item, the second its
    // children with everything below them. An error of either is handed to the sequence, whose end
    // gives the result.
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Lock");
    if (ErrorCode e = SetLockData(UIDList(item), locked)) seq->SetError(e);
    UIDList children(item.db);
    for (UID c : pi->Children()) children.push_back(c);
    if (ErrorCode e = LockChildren(children, locked)) seq->SetError(e);
    return CmdUtils::EndCommandSequence(seq);
}

ErrorCode ItemLocks::LockChildren(const UIDList& items, bool locked) { return RunLock(kLockChildrenCmdBoss, items, locked); }

// Stories and unknown UIDs in the list are skipped. A mixed list, say one item position-locked and
// one not, is both lockable and unlockable.
bool ItemLocks::IsPositionLockable(const UIDList& items)
{
    for (UID u : items)
        if (PageItem* pi = ItemOf(UIDRef(items.GetDataBase(), u)); pi && !pi->IsPositionLocked()) return true;
    return false;
}

bool ItemLocks::IsPositionUnlockable(const UIDList& items)
{
    for (UID u : items)
        if (PageItem* pi = ItemOf(UIDRef(items.GetDataBase(), u)); pi && pi->IsPositionLocked()) return true;
    return false;
}

void RegisterLockClasses(ObjectModel& om)
{
    om.RegisterImplementation({kStoryLockDataImpl,
                               [](HostObject* b) -> IPMUnknown* { return static_cast<IStoryLockData*>(new StoryLockData(b)); },
                               [](IPMUnknown* p) { delete static_cast<StoryLockData*>(static_cast<IStoryLockData*>(p)); },
                               nullptr, &StoryLockData::Xfer, PluginID()});
    // Adds the lock data to the story class, so that a story can be asked for IID_ISTORYLOCKDATA.
    // The Xfer function registered above is what saves it; the command implementation has none.
    om.RegisterAddIn({kTextStoryBoss, {{IID_ISTORYLOCKDATA, kStoryLockDataImpl}}});
    om.RegisterImplementation({kLockCmdImpl, &LockCmd::Create, &LockCmd::Destroy, nullptr, nullptr, PluginID()});
    // Both command classes share one implementation, which tells them apart by GetCommandClass().
    om.RegisterBuiltinClass(kSetLockDataCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kLockCmdImpl}});
    om.RegisterBuiltinClass(kLockChildrenCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kLockCmdImpl}});
}

} // namespace host
