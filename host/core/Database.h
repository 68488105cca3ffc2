// A database: the objects of one document (or of the session) by UID, with
// transactions, the modified state and the undo record of changes.
#pragma once

#include "ObjectModel.h"

#include <filesystem>
#include <functional>
#include <map>
#include <unordered_set>

namespace host {

// The states of the objects one undo step changed; swapping them in and out
// undoes and redoes the step.
struct UndoEntry {
    UID uid = kInvalidUID;
    ClassID cls;
    bool existed = false;
    std::vector<uint8_t> state;
};

// How far a database's open step had got (to roll back to).
struct UndoMark {
    Database* db = nullptr;
    size_t entries = 0;
    size_t replays = 0;
};

struct UndoStep {
    ClassID cmdClass;
    std::string name;
    std::vector<UndoEntry> entries;
    std::unordered_set<UID> seen;
    // Run after the step is undone (true) or redone (false).
    std::vector<std::function<void(bool undoing)>> replays;
};

// Told about changes of a database's objects, as they happen (not during undo and
// redo, which restore earlier states).
class IDatabaseObserver : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDATABASEOBSERVER;
    // Before an object changes; `changer` is the implementation that changes, 0 for
    // the object's built-in state.
    virtual void Changing(Database* db, UID uid, ClassID cls, ImplementationID changer) = 0;
    virtual void Created(Database* db, UID uid, ClassID cls, ImplementationID) = 0;
    virtual void Deleting(Database* db, UID uid, ClassID cls, ImplementationID) = 0;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Objects.
    HostObject* Instantiate(UID uid) const;
    template <class T>
    T* Get(UID uid) const { return dynamic_cast<T*>(Instantiate(uid)); }
    bool IsValidUID(UID uid) const { return mObjects.count(uid) != 0; }
    ClassID GetClass(UID uid) const;
    // Creates an object of `cls` under a new UID; 0 for an unknown class.
    UID NewUID(ClassID cls);
    HostObject* NewObject(ClassID cls) { return Instantiate(NewUID(cls)); }
    // Removes the object; its memory goes when the last holder lets go.
    void DeleteUID(UID uid);
    UID GetRootUID() const { return mRoot; }
    void SetRootUID(UID uid) { mRoot = uid; }
    size_t Count() const { return mObjects.size(); }
    std::vector<UID> AllUIDs() const;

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
    // previous state; closing a step with changes makes it the newest undo level.
    void EndUndoStep();
    bool IsRecording() const { return mOpen != nullptr; }
    UndoMark OpenStepMark() { return {this, mOpen ? mOpen->entries.size() : 0, mOpen ? mOpen->replays.size() : 0}; }
    // Restores every change recorded in the open step since `mark` and forgets them.
    void RollbackOpenStep(const UndoMark& mark);
    ErrorCode Undo();
    ErrorCode Redo();
    int CountUndoSteps() const { return static_cast<int>(mUndo.size()); }
    int CountRedoSteps() const { return static_cast<int>(mRedo.size()); }
    // The undo level: the number of steps that can be undone. Undoes or redoes until
    // the level is reached.
    int GetUndoLevel() const { return CountUndoSteps(); }
    ErrorCode ReturnToUndoLevel(int level);
    const UndoStep* UndoStepAt(int fromTop) const;
    void ClearUndo();
    void SetUndoLimit(size_t n) { mUndoLimit = n; }

    void RenameOpenStep(const std::string& name) { if (mOpen) mOpen->name = name; }
    // Work to repeat after the open step is undone or redone (lazy notifications).
    void AddUndoReplay(std::function<void(bool undoing)> fn);
    // Called by HostObject::PreDirty.
    void RecordChange(HostObject* obj, ImplementationID changer = ImplementationID());

    // Database observers (not counted: unregister before the observer goes).
    void AddObserver(IDatabaseObserver* o);
    void RemoveObserver(IDatabaseObserver* o);

    // Inserts an object under a given UID (loading and undo); replaces nothing.
    HostObject* Adopt(UID uid, ObjRef<HostObject> obj);
    UID PeekNextUID() const { return mNextUid; }
    void SetNextUID(UID uid) { mNextUid = uid; }

private:
    void Swap(UndoStep& step, size_t from);
    void RecordState(HostObject* obj);
    void NotifyObservers(void (IDatabaseObserver::*fn)(Database*, UID, ClassID, ImplementationID), UID uid,
                         ClassID cls, ImplementationID impl);

    std::map<UID, ObjRef<HostObject>> mObjects;
    UID mNextUid = 1;
    UID mRoot = kInvalidUID;
    int mTransactions = 0;
    bool mModified = false;
    std::filesystem::path mFile, mSourceFile;
    std::unique_ptr<UndoStep> mOpen;
    std::vector<std::unique_ptr<UndoStep>> mUndo, mRedo;
    size_t mUndoLimit = 200;
    bool mRestoring = false;
    std::vector<IDatabaseObserver*> mObservers;
};

// The batch of changes that one outermost command or command sequence makes. Each
// database touched during it gets one undo step, closed when the batch ends.
class UndoBatch {
public:
    static void Begin(ClassID cls, const std::string& name);
    static void End();
    static int Depth();
    static void SetName(const std::string& name);
    // The size of each touched database's open step (to roll back to it).
    static std::vector<UndoMark> Marks();
    static void Rollback(const std::vector<UndoMark>& marks);
    static void Forget(Database* db);
};

// Scoped database transaction.
class DatabaseTransaction {
public:
    explicit DatabaseTransaction(Database* db) : mDb(db) { if (mDb) mDb->BeginTransaction(); }
    ~DatabaseTransaction() { if (mDb) mDb->EndTransaction(); }
    DatabaseTransaction(const DatabaseTransaction&) = delete;
    DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;

private:
    Database* mDb;
};

template <class T>
InterfacePtr<T>::InterfacePtr(const UIDRef& ref, InterfaceID iid)
{
    if (ref.db) mP = static_cast<T*>(QueryAs<T>(ref.db->Instantiate(ref.uid), iid));
}

} // namespace host
