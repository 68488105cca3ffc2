// Commands, subjects and observers, and the global error code.
#pragma once

#include "core/Database.h"
#include "core/Geometry.h"

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace host {

class Subject;

// The global error code of the running operation, with an optional message.
namespace ErrorUtils {
void PMSetGlobalErrorCode(ErrorCode code, const std::wstring& message = {});
[[nodiscard]] ErrorCode PMGetGlobalErrorCode();
const std::wstring& PMGetGlobalErrorString();
} // namespace ErrorUtils

// Data passed with a lazy notification. The host delivers a copy each time: after
// the change itself (undoing = false), and again after each undo (true) and redo (false).
class LazyNotificationData {
public:
    virtual ~LazyNotificationData() = default;
    // A new copy owned by the host; null to deliver no data.
    virtual LazyNotificationData* Clone(bool undoing) const = 0;
};

enum class LazyMode : int32_t { kDone = 0, kUndone = 1, kRedone = 2 };

enum class AttachKind : int32_t { kRegular = 0, kLazy = 1, kRegularAndLazy = 2 };

// An observer, attached to subjects by protocol.
class IObserver : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IOBSERVER;
    // A regular notification: `theChange` is the change class (usually the command class),
    // `changedBy` the command (ICommand*) or null.
    virtual void Update(ClassID theChange, Subject* subject, InterfaceID protocol, void* changedBy) = 0;
    // One lazy notification per protocol for a batch of changes.
    virtual void LazyUpdate(Subject* subject, InterfaceID protocol, const LazyNotificationData* data) = 0;
    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetAttachIID(InterfaceID iid) = 0;
    virtual InterfaceID GetAttachIID() const = 0;
};

// Default observer behaviour for implementations.
class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(HostObject* boss, InterfaceID attachIID = IID_IOBSERVER)
        : CPMUnknown<IObserver>(boss), mAttachIID(attachIID) {}
    void Update(ClassID, Subject*, InterfaceID, void*) override {}
    void LazyUpdate(Subject*, InterfaceID, const LazyNotificationData*) override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void SetEnabled(bool e) override { mEnabled = e; }
    bool IsEnabled() const override { return mEnabled; }
    void SetAttachIID(InterfaceID iid) override { mAttachIID = iid; }
    InterfaceID GetAttachIID() const override { return mAttachIID; }

private:
    InterfaceID mAttachIID;
    bool mEnabled = true;
};

// What observers attach to. Regular notifications are delivered at once; lazy ones
// are collected and delivered once per protocol when the main loop goes idle.
class Subject {
public:
    explicit Subject(HostObject* owner) : mOwner(owner) {}
    ~Subject();
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    HostObject* GetOwner() const { return mOwner; }
    void AttachObserver(IObserver* o, InterfaceID protocol, InterfaceID attachIID,
                        AttachKind kind = AttachKind::kRegular);
    void DetachObserver(IObserver* o, InterfaceID protocol, InterfaceID attachIID,
                        AttachKind kind = AttachKind::kRegular);
    bool IsAttached(IObserver* o, InterfaceID protocol, InterfaceID attachIID,
                    AttachKind kind = AttachKind::kRegular) const;
    void DetachAll();
    size_t CountAttachments() const { return mAttachments.size(); }

    // Broadcasts a change on `protocol`: regular observers at once, lazy ones later
    // (and again after an undo or redo of the step it belongs to). With `lazy` false,
    // only regular observers hear it.
    void ModelChange(ClassID theChange, InterfaceID protocol, void* changedBy = nullptr,
                     std::shared_ptr<LazyNotificationData> lazyData = nullptr, bool lazy = true);

private:
    friend class ChangeManager;
    struct Attachment {
        IObserver* observer;
        InterfaceID protocol;
        InterfaceID attachIID;
        bool regular;
        bool lazy;
    };
    HostObject* mOwner;
    std::vector<Attachment> mAttachments;
};

// Pending lazy notifications of all subjects.
class ChangeManager {
public:
    static void QueueLazy(Subject* s, InterfaceID protocol, std::shared_ptr<LazyNotificationData> data,
                          LazyMode mode = LazyMode::kDone);
    // Delivers what is pending; returns the number of notifications made.
    static int DeliverLazyNotifications();
    static bool HasPendingLazy();
    static void Forget(Subject* s);
};

// Typed data of a command, under interface IDs.
class CommandData {
public:
    using Value = std::variant<int64_t, bool, double, PMPoint, PMRect, PMMatrix, UIDRef, std::wstring, ClassID,
                               std::vector<uint8_t>, std::vector<PMPoint>>;
    template <class T>
    void Set(InterfaceID key, T v) { mValues[key.value] = Value(std::move(v)); }
    template <class T>
    const T* Get(InterfaceID key) const
    {
        auto it = mValues.find(key.value);
        return it == mValues.end() ? nullptr : std::get_if<T>(&it->second);
    }
    template <class T>
    T GetOr(InterfaceID key, T fallback) const
    {
        const T* p = Get<T>(key);
        return p ? *p : fallback;
    }

private:
    std::map<uint32_t, Value> mValues;
};

// A command: a class, an item list, typed data; Do() reports failure through the
// global error code. Changes are recorded for undo by the host.
class ICommand : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICOMMAND;
    enum CommandState : int32_t { kNotDone = 0, kDoing = 1, kDone = 2 };

    virtual void Do() = 0;
    // Extra notifications (change class, protocol) sent on the target document's
    // subject before and after the command, besides IID_IDOCUMENT_COMMANDS.
    virtual std::vector<std::pair<ClassID, InterfaceID>> Notifications() const { return {}; }
    virtual std::string CreateName() const { return {}; }

    ClassID GetCommandClass() const { return GetBoss()->GetClass(); }
    const UIDList& GetItemList() const { return mItems; }
    void SetItemList(const UIDList& items) { mItems = items; }
    CommandState GetCommandState() const { return mState; }
    CommandData& Data() { return mData; }
    const CommandData& Data() const { return mData; }
    // The database the command changes: set explicitly or that of the item list.
    Database* GetTarget() const { return mTarget ? mTarget : mItems.GetDataBase(); }
    void SetTarget(Database* db) { mTarget = db; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& n) { mName = n; }

private:
    friend ErrorCode ProcessCommandImpl(ICommand*);
    UIDList mItems;
    CommandState mState = kNotDone;
    CommandData mData;
    Database* mTarget = nullptr;
    std::string mName;
};

// Base of command implementations.
class Command : public CPMUnknown<ICommand> {
public:
    using CPMUnknown<ICommand>::CPMUnknown;
};

// A group of commands undone as one step; a failure inside it undoes all of it.
class CommandSequence {
public:
    // Names the undo step of the sequence.
    void SetName(const std::string& n)
    {
        mName = n;
        if (mOutermost) UndoBatch::SetName(n);
    }
    const std::string& GetName() const { return mName; }
    void SetError(ErrorCode e) { if (!mError) mError = e; }
    [[nodiscard]] ErrorCode GetError() const { return mError; }

private:
    friend struct CmdUtilsAccess;
    std::string mName;
    ErrorCode mError = kSuccess;
    bool mOutermost = false;
    std::vector<UndoMark> mMarks;
};

namespace CmdUtils {
// A new command of `cls`; null when the class has no ICommand.
InterfacePtr<ICommand> CreateCommand(ClassID cls);
// Runs the command with its notifications; returns its error code (0 = success).
[[nodiscard]] ErrorCode ProcessCommand(ICommand* cmd);
CommandSequence* BeginCommandSequence();
// Ends the sequence; returns its error (after undoing its changes when it failed).
[[nodiscard]] ErrorCode EndCommandSequence(CommandSequence* seq);
} // namespace CmdUtils

} // namespace host
