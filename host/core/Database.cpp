/*
 * Stores objects by UID and records their changes so that steps can be undone, redone or partly
 * rolled back. While an undo batch is open, changes, creations and deletions add entries to mOpen;
 * EndUndoStep moves that step to mUndo, and Undo and Redo pass steps between the two lists. Swap
 * does the restoring for undo, redo and rollback by exchanging what an entry holds with the
 * object's present state, so one step serves both directions. Undo and Redo refuse to run while a
 * step is open, so it has to be ended first.
 */
#include "core/Database.h"

#include "core/HostStream.h"

#include <algorithm>
#include <atomic>

namespace host {

Database::Database()
{
    // One atomic counter serves all databases, so two made on different threads still differ. The
    // first gets 1.
    static std::atomic<uint64_t> databases{0};
    mSerial = ++databases;
}

Database::~Database()
{
    UndoBatch::Forget(this);
    mOpen.reset();
    mUndo.clear();
    mRedo.clear();
    // Other holders can keep an object alive beyond the database, so the back pointers are cleared
    // while the tables still reach the objects.
    for (auto& obj : mSlots)
        if (obj) obj->mDb = nullptr;
    for (auto& [uid, obj] : mOverflow) obj->mDb = nullptr;
    mSlots.clear();
    mOverflow.clear();
    mCount = 0;
}

namespace {
// A UID below twice the object count and this goes to the table.
constexpr size_t kSlotSlack = 4096;
} // namespace

HostObject* Database::Instantiate(UID uid) const
{
    if (uid < mSlots.size() && mSlots[uid]) return mSlots[uid].get();
    // A UID is never in both stores, because Adopt refuses one already present. It stays in the
    // map even after the table has grown past it.
    if (mOverflow.empty()) return nullptr;
    auto it = mOverflow.find(uid);
    return it == mOverflow.end() ? nullptr : it->second.get();
}

ObjRef<HostObject> Database::Take(UID uid)
{
    ObjRef<HostObject> taken;
    if (uid < mSlots.size() && mSlots[uid]) {
        taken = std::move(mSlots[uid]);
    } else if (auto it = mOverflow.find(uid); it != mOverflow.end()) {
        taken = std::move(it->second);
        mOverflow.erase(it);
    }
    // Only the class count is raised here; the callers raise mChanges and clear the object's mDb
    // and mUid.
    if (taken) {
        --mCount;
        ++mClassChanges[taken->GetClass().Get()];
    }
    return taken;
}

ClassID Database::GetClass(UID uid) const
{
    HostObject* o = Instantiate(uid);
    return o ? o->GetClass() : ClassID();
}

std::vector<UID> Database::AllUIDs() const
{
    std::vector<UID> out;
    out.reserve(mCount);
    for (size_t uid = 0; uid < mSlots.size(); ++uid)
        if (mSlots[uid]) out.push_back(static_cast<UID>(uid));
    if (!mOverflow.empty()) {
        for (const auto& [uid, obj] : mOverflow) out.push_back(uid);
        // Map UIDs can lie below the table's end: 5000 adopted into an empty database goes to the
        // map, and the table may later grow past it. Appending alone would then break the
        // ascending order.
        std::sort(out.begin(), out.end());
    }
    return out;
}

uint64_t Database::ClassChangeCount(ClassID cls) const
{
    const auto it = mClassChanges.find(cls.Get());
    // Both parts only grow, so the sum never goes back: three creations and one deletion with
    // mRestores at 2 give 6.
    return mRestores + (it == mClassChanges.end() ? 0 : it->second);
}

// Returns null and changes nothing for a null object, an invalid UID or one in use. The next UID
// is only raised: adopting 500 into a new database makes it 501.
HostObject* Database::Adopt(UID uid, ObjRef<HostObject> obj)
{
    if (!obj || uid == kInvalidUID || Instantiate(uid)) return nullptr;
    obj->mDb = this;
    obj->mUid = uid;
    if (uid >= mNextUid) mNextUid = uid + 1;
    ++mChanges;
    ++mClassChanges[obj->GetClass().Get()];
    HostObject* raw = obj.get();
    // With 10 objects the limit is 4116: UID 4115 may grow the table, while 1000000 goes to the
    // map. A UID the table already covers uses its slot whatever the count.
    if (uid < mSlots.size() || uid < 2 * mCount + kSlotSlack) {
        if (uid >= mSlots.size()) mSlots.resize(size_t{uid} + 1); // grows its capacity geometrically
        mSlots[uid] = std::move(obj);
    } else {
        mOverflow.emplace(uid, std::move(obj));
    }
    ++mCount;
    return raw;
}

UID Database::NewUID(ClassID cls)
{
    AssertMainThread();
    ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
    if (!obj) return kInvalidUID;
    UID uid = mNextUid;
    Adopt(uid, obj);
    mModified = true;
    if (!mRestoring && !mObservers.empty())
        NotifyObservers(&IDatabaseObserver::Created, uid, cls, ImplementationID());
    if (!mRestoring) UndoBatch::OpenFor(this, mOpen);
    // Undoing this entry removes the object, so no state is needed yet; Swap takes one at that
    // moment for redo. Being in `seen`, the new object's later changes need no entry either.
    if (mOpen && !mRestoring && mOpen->seen.Insert(uid))
        mOpen->entries.push_back(UndoEntry{uid, cls, false, {}, nullptr});
    return uid;
}

void Database::DeleteUID(UID uid)
{
    AssertMainThread();
    HostObject* obj = Instantiate(uid);
    if (!obj) return;
    if (!mObservers.empty())
        NotifyObservers(&IDatabaseObserver::Deleting, uid, obj->GetClass(), ImplementationID());
    // An observer may have deleted it already.
    obj = Instantiate(uid);
    if (!obj) return;
    // Must come before Take: the state is written from the live object, and undo rebuilds it from
    // that under the same UID.
    RecordState(obj);
    ++mChanges;
    ObjRef<HostObject> keep = Take(uid);
    keep->mDb = nullptr;
    keep->mUid = kInvalidUID;
}

void Database::RecordChange(HostObject* obj, ImplementationID changer)
{
    if (obj && !mRestoring && !mObservers.empty())
        NotifyObservers(&IDatabaseObserver::Changing, obj->GetUID(), obj->GetClass(), changer);
    RecordState(obj);
}

bool Database::RecordChangeAsDelta(HostObject* obj, ImplementationID changer)
{
    if (obj && !mRestoring && !mObservers.empty())
        NotifyObservers(&IDatabaseObserver::Changing, obj->GetUID(), obj->GetClass(), changer);
    mModified = true;
    ++mChanges;
    if (mRestoring || !obj) return false;
    UndoBatch::OpenFor(this, mOpen);
    // The UID is not put into `seen`, since a delta covers just its own change and the next one
    // needs its own entry. Once a full state is recorded, it covers later changes too.
    return mOpen && !mOpen->seen.Contains(obj->GetUID());
}

void Database::AddDelta(HostObject* obj, std::unique_ptr<UndoDelta> delta)
{
    if (!mOpen || !obj || !delta) return;
    mOpen->entries.push_back(UndoEntry{obj->GetUID(), obj->GetClass(), true, {}, std::move(delta)});
}

// If an object changes, a mark is set and it changes again, the step holds two entries; rolling
// back to the mark restores only the second.
UndoMark Database::OpenStepMark()
{
    if (!mOpen) return {this, 0, 0};
    // A change after the mark must be restorable to the state at the mark.
    mOpen->seen.clear();
    return {this, mOpen->entries.size(), mOpen->replays.size()};
}

void Database::RecordState(HostObject* obj)
{
    mModified = true;
    ++mChanges;
    if (mRestoring || !obj) return;
    UndoBatch::OpenFor(this, mOpen);
    if (!mOpen) return;
    // The first state recorded is the one undo must reach, so later ones are skipped until a mark
    // clears the set.
    if (!mOpen->seen.Insert(obj->GetUID())) return;
    mOpen->entries.push_back(UndoEntry{obj->GetUID(), obj->GetClass(), true, KeepState(*obj, mOpen->states), nullptr});
}

std::span<const uint8_t> Database::KeepState(HostObject& obj, UndoStates& into)
{
    // Written into a buffer kept for the next state and copied into the step's blocks; a
    // buffer grown past kKeep is let go.
    constexpr size_t kKeep = size_t{1} << 20;
    HostStream s(std::move(mStateScratch));
    obj.WriteState(s, HostObject::StateKind::kUndo);
    const std::span<const uint8_t> kept = into.Add(s.Buffer());
    if (std::vector<uint8_t> used = s.TakeBuffer(); used.capacity() <= kKeep) mStateScratch = std::move(used);
    return kept;
}

void Database::ReserveUndoEntries(size_t more)
{
    if (mRestoring) return;
    UndoBatch::OpenFor(this, mOpen);
    if (!mOpen) return;
    // Still geometric: many small reserves in one step cost no more than the growth.
    std::vector<UndoEntry>& entries = mOpen->entries;
    const size_t need = entries.size() + more;
    // With 10 entries, capacity 16 and 8 more to come, 18 are needed and 32 are reserved.
    if (need > entries.capacity()) entries.reserve(std::max(need, 2 * entries.capacity()));
}

void Database::AddUndoReplay(std::function<void(bool undoing)> fn)
{
    if (mRestoring) return;
    UndoBatch::OpenFor(this, mOpen);
    if (!mOpen) return;
    // A command's notifications add a few replays to its step: room for them at once, not
    // regrown at one, two and four.
    constexpr size_t kFirstReplays = 4;
    if (mOpen->replays.capacity() == 0) mOpen->replays.reserve(kFirstReplays);
    mOpen->replays.push_back(std::move(fn));
}

void Database::AddObserver(IDatabaseObserver* o)
{
    if (std::find(mObservers.begin(), mObservers.end(), o) == mObservers.end()) mObservers.push_back(o);
}

void Database::RemoveObserver(IDatabaseObserver* o) { std::erase(mObservers, o); }

void Database::NotifyObservers(void (IDatabaseObserver::*fn)(Database*, UID, ClassID, ImplementationID), UID uid,
                               ClassID cls, ImplementationID impl)
{
    // Observers may unregister while notified.
    std::vector<IDatabaseObserver*> observers = mObservers;
    // The list is checked again before each call, so an observer removed by an earlier one is not
    // called through a stale pointer.
    for (IDatabaseObserver* o : observers)
        if (std::find(mObservers.begin(), mObservers.end(), o) != mObservers.end()) (o->*fn)(this, uid, cls, impl);
}

void Database::EndUndoStep()
{
    if (!mOpen) return;
    std::unique_ptr<UndoStep> step = std::move(mOpen);
    if (step->entries.empty() && step->replays.empty()) return;
    step->seen = UIDSet(); // a kept step needs no set
    mUndo.push_back(std::move(step));
    // The redo steps hold states that follow from the state before this change, so they no longer
    // apply. An empty step returns above and leaves them alone.
    mRedo.clear();
    while (mUndo.size() > mUndoLimit) {
        mUndo.erase(mUndo.begin());
        ++mDroppedUndo;
    }
}

void Database::Swap(UndoStep& step, size_t from, bool redo)
{
    // Stops recording and change notifications while objects are rebuilt and read.
    mRestoring = true;
    ++mChanges;
    ++mRestores;
    // The states taken now replace the step's when it swaps whole; a rollback's states are
    // added to the open step's blocks (the entries behind the mark keep theirs there) and
    // dropped with the entries they belong to, their bytes kept until the step goes.
    UndoStates swapped;
    UndoStates& into = from == 0 ? swapped : step.states;
    const size_t n = step.entries.size();
    for (size_t i = from; i < n; ++i) {
        // Undoing from 2 with 5 entries visits 4, 3, 2; redoing visits 2, 3, 4.
        UndoEntry& e = step.entries[redo ? i : n - 1 - (i - from)];
        HostObject* cur = Instantiate(e.uid);
        if (e.delta) {
            if (cur) e.delta->Swap(*cur);
            continue;
        }
        // Taken before the object is removed or overwritten; it becomes the entry for the opposite
        // direction. For an undone creation it holds the object's state, from which redo recreates
        // it.
        UndoEntry now{e.uid, e.cls, cur != nullptr, cur ? KeepState(*cur, into) : std::span<const uint8_t>(), nullptr};
        if (!e.existed) {
            if (cur) {
                ObjRef<HostObject> keep = Take(e.uid);
                keep->mDb = nullptr;
                keep->mUid = kInvalidUID;
            }
        } else {
            if (!cur) cur = Adopt(e.uid, GetObjectModel().CreateObject(e.cls));
            if (cur) {
                HostStream in(e.state);
                cur->ReadState(in);
            }
        }
        e = std::move(now);
    }
    // The old blocks must last until here, because each e.state read in the loop points into them.
    if (from == 0) step.states = std::move(swapped);
    ++mChanges;
    mRestoring = false;
    mModified = true;
}

void Database::RollbackOpenStep(const UndoMark& mark)
{
    if (!mOpen) return;
    // Done before the entry check, since replays may have been added after the mark without any
    // entry.
    if (mark.replays < mOpen->replays.size()) mOpen->replays.resize(mark.replays);
    if (mark.entries >= mOpen->entries.size()) return;
    Swap(*mOpen, mark.entries, false);
    mOpen->entries.resize(mark.entries);
    // States recorded before the mark may be older than the state now: record again.
    mOpen->seen.clear();
}

ErrorCode Database::Undo()
{
    AssertMainThread();
    if (mUndo.empty() || mOpen) return kNoUndoStepError;
    std::unique_ptr<UndoStep> step = std::move(mUndo.back());
    mUndo.pop_back();
    Swap(*step, 0, false);
    // Replays run after the states are restored, in the order added for undo and redo alike.
    // Meanwhile the step is in neither list.
    for (auto& replay : step->replays) replay(true);
    mRedo.push_back(std::move(step));
    return kSuccess;
}

ErrorCode Database::Redo()
{
    AssertMainThread();
    if (mRedo.empty() || mOpen) return kNoUndoStepError;
    std::unique_ptr<UndoStep> step = std::move(mRedo.back());
    mRedo.pop_back();
    Swap(*step, 0, true);
    for (auto& replay : step->replays) replay(false);
    mUndo.push_back(std::move(step));
    return kSuccess;
}

ErrorCode Database::ReturnToUndoLevel(int level)
{
    // With 5 undo and 2 redo steps, levels 0 to 7 can be reached. A failing Undo or Redo ends the
    // loop at the level reached so far.
    if (level < 0 || level > CountUndoSteps() + CountRedoSteps()) return kNoUndoStepError;
    while (GetUndoLevel() > level)
        if (ErrorCode e = Undo()) return e;
    while (GetUndoLevel() < level)
        if (ErrorCode e = Redo()) return e;
    return kSuccess;
}

const UndoStep* Database::UndoStepAt(int fromTop) const
{
    if (fromTop < 0 || fromTop >= CountUndoSteps()) return nullptr;
    return mUndo[mUndo.size() - 1 - static_cast<size_t>(fromTop)].get();
}

const UndoStep* Database::RedoStepAt(int fromTop) const
{
    if (fromTop < 0 || fromTop >= CountRedoSteps()) return nullptr;
    return mRedo[mRedo.size() - 1 - static_cast<size_t>(fromTop)].get();
}

bool Database::JoinNewestUndoSteps()
{
    if (mUndo.size() < 2 || mOpen) return false;
    std::unique_ptr<UndoStep> newest = std::move(mUndo.back());
    mUndo.pop_back();
    UndoStep& lower = *mUndo.back();
    // Entries undo newest first and redo oldest first, so appending keeps both orders.
    for (UndoEntry& e : newest->entries) lower.entries.push_back(std::move(e));
    // The moved entries' states point into these blocks, so the blocks must move to the lower step
    // as well.
    lower.states.Splice(std::move(newest->states));
    for (auto& r : newest->replays) lower.replays.push_back(std::move(r));
    return true;
}

void Database::ClearUndo()
{
    // Only undo steps count as dropped; discarded redo steps do not.
    mDroppedUndo += CountUndoSteps();
    mUndo.clear();
    mRedo.clear();
}

} // namespace host
