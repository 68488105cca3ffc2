// A database: the objects of one document (or of the session) by UID, with
// transactions, the modified state and the undo record of changes.
#pragma once

#include "core/IDatabaseObserver.h"
#include "core/ObjectModel.h"
#include "core/UndoBatch.h"
#include "core/UndoStep.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace host {

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A number no other database of this process has (a later database may reuse the
    // address of a deleted one).
    uint64_t GetSerial() const { return mSerial; }

    // Objects.
    HostObject* Instantiate(UID uid) const;
    template <class T>
    T* Get(UID uid) const { return ObjectCast<T>(Instantiate(uid)); }
    bool IsValidUID(UID uid) const { return Instantiate(uid) != nullptr; }
    ClassID GetClass(UID uid) const;
    // Creates an object of `cls` under a new UID; 0 for an unknown class.
    UID NewUID(ClassID cls);
    HostObject* NewObject(ClassID cls) { return Instantiate(NewUID(cls)); }
    // Removes the object; its memory goes when the last holder lets go.
    void DeleteUID(UID uid);
    UID GetRootUID() const { return mRoot; }
    void SetRootUID(UID uid) { mRoot = uid; }
    size_t Count() const { return mCount; }
    // Every object's UID, in ascending order.
    std::vector<UID> AllUIDs() const;
    // Changes with every change of the objects: creation, deletion, each announced change
    // (PreDirty), undo, redo, rollback and state read into an object. Lookup indexes built
    // over the objects compare it; it never goes back.
    uint64_t ChangeCount() const { return mChanges; }
    // State read into an object (loading, undo): counted by both counts.
    void NoteChange()
    {
        ++mChanges;
        ++mRestores;
    }
    // Changes with every creation or deletion of an object of `cls` and with every undo,
    // redo, rollback or state read into an object; not with the objects' announced
    // changes. An index over one class's objects compares it and keeps up with their
    // changes itself; it never goes back.
    uint64_t ClassChangeCount(ClassID cls) const;

    // Transactions group writes; the modified state is set by every change.
    void BeginTransaction() { ++mTransactions; }
    void EndTransaction() { if (mTransactions > 0) --mTransactions; }
    bool InTransaction() const { return mTransactions > 0; }
    bool IsModified() const { return mModified; }
    void SetModified(bool m) { mModified = m; }

    // Files: the file the database was saved to or opened from, and the file it was
    // made from when it has none of its own (an untitled copy).
    const std::filesystem::path& GetFile() const { return mFile; }
    void SetFile(const std::filesystem::path& p) { mFile = p; }
    const std::filesystem::path& GetSourceFile() const { return mSourceFile; }
    void SetSourceFile(const std::filesystem::path& p) { mSourceFile = p; }

    // Undo. While a batch (UndoBatch) is open, every first change of an object records its
    // previous state (again after each mark); closing a step with changes makes it the
    // newest undo level.
    void EndUndoStep();
    bool IsRecording() const { return mOpen != nullptr; }
    // How far the open step has got; changes after it are recorded so that RollbackOpenStep
    // can restore them.
    UndoMark OpenStepMark();
    // Restores every change recorded in the open step since `mark` and forgets them.
    void RollbackOpenStep(const UndoMark& mark);
    // Room in the open step (opened if a batch is open) for `more` further entries: a
    // command that knows how many objects it changes records them without regrowing it.
    void ReserveUndoEntries(size_t more);
    [[nodiscard]] ErrorCode Undo();
    [[nodiscard]] ErrorCode Redo();
    int CountUndoSteps() const { return static_cast<int>(mUndo.size()); }
    int CountRedoSteps() const { return static_cast<int>(mRedo.size()); }
    // Steps taken off the bottom of the undo list, by the undo limit or ClearUndo, since
    // the database was made. Once the oldest steps are gone, an earlier state can no
    // longer be reached although the count of steps stays the same.
    int CountDroppedUndoSteps() const { return mDroppedUndo; }
    // The undo level: the number of steps that can be undone. Undoes or redoes until
    // the level is reached.
    int GetUndoLevel() const { return CountUndoSteps(); }
    [[nodiscard]] ErrorCode ReturnToUndoLevel(int level);
    const UndoStep* UndoStepAt(int fromTop) const;
    // The step that the next Redo redoes; null when none.
    const UndoStep* RedoStepAt(int fromTop) const;
    // Makes the newest undo step part of the one below it (undone and redone as one, named
    // after the lower one); false, nothing changed, with fewer than two steps or a step open.
    bool JoinNewestUndoSteps();
    void ClearUndo();
    void SetUndoLimit(size_t n) { mUndoLimit = n; }

    void RenameOpenStep(const std::string& name) { if (mOpen) mOpen->name = name; }
    // Work to repeat after the open step is undone or redone (lazy notifications).
    void AddUndoReplay(std::function<void(bool undoing)> fn);
    // Called by HostObject::PreDirty.
    void RecordChange(HostObject* obj, ImplementationID changer = ImplementationID());
    // For objects that record their changes themselves: called before a change instead of
    // RecordChange (same notification, marks the database modified). True when the object
    // must record this change with AddDelta; false when nothing needs recording (no undo
    // batch, undo or redo running, or the object's whole state is already recorded).
    [[nodiscard]] bool RecordChangeAsDelta(HostObject* obj, ImplementationID changer = ImplementationID());
    // Records a change announced by RecordChangeAsDelta, after it was made: `delta` takes
    // the object back to its state before the change.
    void AddDelta(HostObject* obj, std::unique_ptr<UndoDelta> delta);

    // Database observers (not counted: unregister before the observer goes).
    void AddObserver(IDatabaseObserver* o);
    void RemoveObserver(IDatabaseObserver* o);

    // Inserts an object under a given UID (loading and undo); replaces nothing.
    HostObject* Adopt(UID uid, ObjRef<HostObject> obj);
    UID PeekNextUID() const { return mNextUid; }
    void SetNextUID(UID uid) { mNextUid = uid; }

private:
    // Swaps the recorded states and deltas of entries [from, end) with the current ones:
    // newest first to undo, oldest first to redo.
    void Swap(UndoStep& step, size_t from, bool redo);
    void RecordState(HostObject* obj);
    // `obj`'s undo state, copied into `into`.
    std::span<const uint8_t> KeepState(HostObject& obj, UndoStates& into);
    void NotifyObservers(void (IDatabaseObserver::*fn)(Database*, UID, ClassID, ImplementationID), UID uid,
                         ClassID cls, ImplementationID impl);

    uint64_t mSerial = 0;
    uint64_t mChanges = 0;
    uint64_t mRestores = 0;
    std::unordered_map<uint32_t, uint64_t> mClassChanges; // creations and deletions by class
    // Removes the object from the store and hands it over (null when there is none).
    ObjRef<HostObject> Take(UID uid);

    // The objects by UID. UIDs are handed out in sequence, so most live in a table indexed by
    // the UID itself (a lookup is one load); a UID beyond twice the object count (a sparse
    // file) goes to the overflow map instead, so the table stays within twice the objects.
    std::vector<ObjRef<HostObject>> mSlots;
    std::map<UID, ObjRef<HostObject>> mOverflow;
    size_t mCount = 0;
    UID mNextUid = 1;
    UID mRoot = kInvalidUID;
    int mTransactions = 0;
    bool mModified = false;
    std::filesystem::path mFile, mSourceFile;
    std::unique_ptr<UndoStep> mOpen;
    std::vector<std::unique_ptr<UndoStep>> mUndo, mRedo;
    size_t mUndoLimit = 200;
    int mDroppedUndo = 0;
    bool mRestoring = false;
    std::vector<uint8_t> mStateScratch; // KeepState's buffer, reused
    std::vector<IDatabaseObserver*> mObservers;
};


template <class T>
InterfacePtr<T>::InterfacePtr(const UIDRef& ref, InterfaceID iid)
{
    if (ref.db) mP = QueryAs<T>(ref.db->Instantiate(ref.uid), iid).forget();
}

} // namespace host
