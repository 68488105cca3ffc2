/*
 * Carries changes from subjects to observers and runs commands inside undo batches. ModelChange
 * calls regular observers at once and queues one entry for the lazy ones, which
 * DeliverLazyNotifications empties later; replays stored in the undo step queue the same entry
 * again on undo and redo. ProcessCommandImpl wraps a command's Do in a batch, notifies before and
 * after it, and rolls back to its marks on failure. Sequences stack on the same batch, and an
 * error passes from a command to the innermost sequence and from there outward.
 */
#include "model/Change.h"

#include "model/CommandInterceptor.h"

#include <algorithm>
#include <deque>

namespace host {

namespace {
ErrorCode gError = kSuccess;
std::wstring gErrorString;

// What waits for the lazy observers of one subject and protocol. `hasNull` stands for any number
// of changes that came without data.
struct PendingLazy {
    Subject* subject;
    InterfaceID protocol;
    std::vector<std::pair<std::shared_ptr<LazyNotificationData>, LazyMode>> data;
    bool hasNull = false;
};
std::vector<PendingLazy>& Pending()
{
    static std::vector<PendingLazy> pending;
    return pending;
}
// The open sequences as a stack, innermost last.
std::deque<std::unique_ptr<CommandSequence>>& Sequences()
{
    static std::deque<std::unique_ptr<CommandSequence>> seqs;
    return seqs;
}
} // namespace

void ErrorUtils::PMSetGlobalErrorCode(ErrorCode code, const std::wstring& message)
{
    gError = code;
    // A zero code drops the message, so text from an earlier error cannot outlast it.
    gErrorString = code ? message : std::wstring();
}
ErrorCode ErrorUtils::PMGetGlobalErrorCode() { return gError; }
const std::wstring& ErrorUtils::PMGetGlobalErrorString() { return gErrorString; }

// ---- Subject

Subject::~Subject() { ChangeManager::Forget(this); }

void Subject::AttachObserver(IObserver* o, InterfaceID protocol, InterfaceID attachIID, AttachKind kind)
{
    // kRegularAndLazy differs from both single kinds and so sets both flags.
    bool regular = kind != AttachKind::kLazy, lazy = kind != AttachKind::kRegular;
    for (auto& a : mAttachments)
        if (a.observer == o && a.protocol == protocol && a.attachIID == attachIID) {
            // Attaching again only adds flags to the existing entry, so an observer attached twice
            // is still called once per change.
            a.regular |= regular;
            a.lazy |= lazy;
            return;
        }
    mAttachments.push_back({o, protocol, attachIID, regular, lazy});
}

void Subject::DetachObserver(IObserver* o, InterfaceID protocol, InterfaceID attachIID, AttachKind kind)
{
    for (auto it = mAttachments.begin(); it != mAttachments.end(); ++it)
        if (it->observer == o && it->protocol == protocol && it->attachIID == attachIID) {
            if (kind != AttachKind::kLazy) it->regular = false;
            if (kind != AttachKind::kRegular) it->lazy = false;
            // The entry goes only when neither kind is left: taking kLazy off an observer attached
            // for both keeps its regular updates. The erase invalidates `it`, hence the return
            // right after.
            if (!it->regular && !it->lazy) mAttachments.erase(it);
            return;
        }
}

bool Subject::IsAttached(IObserver* o, InterfaceID protocol, InterfaceID attachIID, AttachKind kind) const
{
    for (const auto& a : mAttachments)
        if (a.observer == o && a.protocol == protocol && a.attachIID == attachIID) {
            switch (kind) {
            case AttachKind::kRegular: return a.regular;
            case AttachKind::kLazy: return a.lazy;
            // Asking for both kinds is true only when both are attached, not when either is.
            case AttachKind::kRegularAndLazy: return a.regular && a.lazy;
            }
        }
    return false;
}

void Subject::DetachAll()
{
    mAttachments.clear();
    ChangeManager::Forget(this);
}

void Subject::ModelChange(ClassID theChange, InterfaceID protocol, void* changedBy,
                          std::shared_ptr<LazyNotificationData> lazyData, bool lazy)
{
    // Observers may attach or detach while being notified: walk a copy and
    // skip attachments that went away.
    std::vector<Attachment> snapshot = mAttachments;
    bool anyLazy = false;
    for (const auto& a : snapshot) {
        if (a.protocol != protocol) continue;
        // Noted before the enabled test: an observer disabled now may be enabled by the time of
        // delivery, which tests again.
        if (a.lazy) anyLazy = true;
        if (!a.regular || !a.observer->IsEnabled()) continue;
        if (!IsAttached(a.observer, a.protocol, a.attachIID, AttachKind::kRegular)) continue;
        a.observer->Update(theChange, this, protocol, changedBy);
    }
    if (!lazy) return;
    if (anyLazy) ChangeManager::QueueLazy(this, protocol, lazyData);
    // Undo and redo of the step deliver the lazy notification again.
    Database* db = mOwner ? mOwner->GetDataBase() : nullptr;
    // Recorded even when no lazy observer is attached now, since one may be by the time of the
    // undo. The replay keeps the UID and finds the subject anew, as the object in memory may be
    // another one by then.
    if (db && UndoBatch::Depth() > 0) {
        UID uid = mOwner->GetUID();
        if (!lazyData) {
            // Most changes carry no data: without the shared pointer the replay is 16
            // trivially copied bytes, kept inside the std::function (no block per change).
            static_assert(sizeof(Database*) + sizeof(UID) + sizeof(InterfaceID) <= 16);
            db->AddUndoReplay([db, uid, protocol](bool undoing) {
                HostObject* owner = db->Instantiate(uid);
                if (Subject* s = owner ? owner->GetSubject() : nullptr)
                    ChangeManager::QueueLazy(s, protocol, nullptr, undoing ? LazyMode::kUndone : LazyMode::kRedone);
            });
            return;
        }
        db->AddUndoReplay([db, uid, protocol, lazyData](bool undoing) {
            HostObject* owner = db->Instantiate(uid);
            if (Subject* s = owner ? owner->GetSubject() : nullptr)
                ChangeManager::QueueLazy(s, protocol, lazyData, undoing ? LazyMode::kUndone : LazyMode::kRedone);
        });
    }
}

// ---- ChangeManager

void ChangeManager::QueueLazy(Subject* s, InterfaceID protocol, std::shared_ptr<LazyNotificationData> data,
                              LazyMode mode)
{
    auto& pending = Pending();
    // Changes to the same subject and protocol share one entry, which keeps its first place in the
    // queue.
    auto it = std::find_if(pending.begin(), pending.end(),
                           [&](const PendingLazy& p) { return p.subject == s && p.protocol == protocol; });
    if (it == pending.end()) {
        pending.push_back({s, protocol, {}, false});
        it = pending.end() - 1;
    }
    if (data) {
        auto entry = std::make_pair(std::move(data), mode);
        // Entries are equal when they share the same data object and mode. Equal contents in two
        // objects are both delivered, and so is one object queued as undone and as redone.
        if (std::find(it->data.begin(), it->data.end(), entry) == it->data.end()) it->data.push_back(std::move(entry));
    } else {
        it->hasNull = true;
    }
}

int ChangeManager::DeliverLazyNotifications()
{
    int count = 0;
    // A LazyUpdate may queue more, so this repeats until nothing is pending. Observers that answer
    // each update with a new change would keep it running.
    while (!Pending().empty()) {
        std::vector<PendingLazy> batch = std::move(Pending());
        // A moved-from vector has no promised contents; clearing it makes sure new entries start
        // from an empty queue.
        Pending().clear();
        for (auto& p : batch) {
            // The subject may have gone while an earlier notification ran.
            Subject* s = p.subject;
            if (!s) continue;
            std::vector<Subject::Attachment> snapshot = s->mAttachments;
            for (const auto& a : snapshot) {
                if (a.protocol != p.protocol || !a.lazy || !a.observer->IsEnabled()) continue;
                // Three changes without data and two with different data make three calls per
                // observer: one with null, then one for each data object.
                if (p.hasNull || p.data.empty()) {
                    a.observer->LazyUpdate(s, p.protocol, nullptr);
                    ++count;
                }
                for (auto& [d, mode] : p.data) {
                    // Each delivery gets its own copy.
                    std::unique_ptr<LazyNotificationData> copy(d->Clone(mode == LazyMode::kUndone));
                    // The copy is deleted after this call, so an observer must not keep the
                    // pointer.
                    a.observer->LazyUpdate(s, p.protocol, copy.get());
                    ++count;
                }
            }
        }
    }
    return count;
}

bool ChangeManager::HasPendingLazy() { return !Pending().empty(); }

void ChangeManager::Forget(Subject* s)
{
    std::erase_if(Pending(), [s](const PendingLazy& p) { return p.subject == s; });
}

// ---- Commands

struct CmdUtilsAccess {
    static std::vector<UndoMark>& Marks(CommandSequence* s) { return s->mMarks; }
    static void SetOutermost(CommandSequence* s, bool v) { s->mOutermost = v; }
};

InterfacePtr<ICommand> CmdUtils::CreateCommand(ClassID cls)
{
    ObjRef<HostObject> boss = GetObjectModel().CreateObject(cls);
    if (!boss) return {};
    return InterfacePtr<ICommand>(boss.get(), IID_ICOMMAND);
}

ErrorCode ProcessCommandImpl(ICommand* cmd)
{
    AssertMainThread();
    if (!cmd) return kFailure;
    // Clears what an earlier command left, so that the code returned for a handled command was set
    // during the interceptors' turn.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    if (CmdUtils::AskInterceptors(cmd) == ICommandInterceptor::kCmdHandled) {
        // Taken over by an interceptor: not run; a refusal comes as the global error code.
        cmd->mState = ICommand::kNotDone;
        return ErrorUtils::PMGetGlobalErrorCode();
    }
    ClassID cls = cmd->GetCommandClass();
    std::string name = cmd->GetName().empty() ? cmd->CreateName() : cmd->GetName();
    UndoBatch::Begin(cls, name);
    // For an outermost command Begin has just emptied the list, so there are no marks and a
    // rollback takes every touched database to zero. A nested command gets the sizes so far: if 3
    // entries were recorded before it and it adds 2, a failure goes back to 3.
    auto marks = UndoBatch::Marks();

    Database* db = cmd->GetTarget();
    HostObject* root = db ? db->Instantiate(db->GetRootUID()) : nullptr;
    // Holds the root, and with it `subject`, through Do and the second round of notifications.
    ObjRef<HostObject> keepRoot = ObjRef<HostObject>::Keep(root);
    Subject* subject = root ? root->GetSubject() : nullptr;
    auto notifications = cmd->Notifications();
    // Before the command only regular observers hear of it; after it, lazy ones too.
    auto notify = [&](bool after) {
        if (!subject) return;
        subject->ModelChange(cls, IID_IDOCUMENT_COMMANDS, cmd, nullptr, after);
        for (auto& [change, protocol] : notifications) subject->ModelChange(change, protocol, cmd, nullptr, after);
    };

    cmd->mState = ICommand::kNotDone;
    notify(false);
    cmd->mState = ICommand::kDoing;
    // Drops any error that observers set during the first round; only what Do reports may fail the
    // command.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ErrorCode err = kSuccess;
    try {
        cmd->Do();
        // Do has no result: it fails by setting the global code or by throwing. Exceptions stop
        // here, so the rollback and End below still run.
        err = ErrorUtils::PMGetGlobalErrorCode();
    } catch (const std::exception& e) {
        err = kFailure;
        std::string what = e.what();
        ErrorUtils::PMSetGlobalErrorCode(err, std::wstring(what.begin(), what.end()));
    } catch (...) {
        err = kFailure;
        ErrorUtils::PMSetGlobalErrorCode(err);
    }
    if (err) {
        // A failed command leaves nothing behind.
        UndoBatch::Rollback(marks);
        cmd->mState = ICommand::kNotDone;
    } else {
        cmd->mState = ICommand::kDone;
        // Must come before End, as ModelChange records its undo replays only while a batch is
        // open. An error set by an observer here stays in the global code but does not undo the
        // command.
        notify(true);
    }
    UndoBatch::End();
    if (err && ErrorUtils::PMGetGlobalErrorCode() == kSuccess) ErrorUtils::PMSetGlobalErrorCode(err);
    return err;
}

ErrorCode CmdUtils::ProcessCommand(ICommand* cmd)
{
    ErrorCode err = ProcessCommandImpl(cmd);
    // The failed command has already rolled back its own changes; this makes the enclosing
    // sequence fail at its end too.
    if (err && !Sequences().empty()) Sequences().back()->SetError(err);
    return err;
}

CommandSequence* CmdUtils::BeginCommandSequence()
{
    AssertMainThread();
    auto seq = std::make_unique<CommandSequence>();
    UndoBatch::Begin(kCommandSequenceBoss, {});
    CmdUtilsAccess::Marks(seq.get()) = UndoBatch::Marks();
    // Depth 1 means the Begin above opened the batch, so no command or sequence encloses this one.
    CmdUtilsAccess::SetOutermost(seq.get(), UndoBatch::Depth() == 1);
    Sequences().push_back(std::move(seq));
    return Sequences().back().get();
}

ErrorCode CmdUtils::EndCommandSequence(CommandSequence* seq)
{
    AssertMainThread();
    auto& seqs = Sequences();
    // Sequences close innermost first. For another pointer nothing changes: the sequence stays
    // open and the batch depth stays as it was.
    if (seqs.empty() || seqs.back().get() != seq) return kFailure;
    std::unique_ptr<CommandSequence> owned = std::move(seqs.back());
    seqs.pop_back();
    ErrorCode err = owned->GetError();
    // Rolls back before End, since End may close the steps the marks refer to.
    if (err) UndoBatch::Rollback(CmdUtilsAccess::Marks(owned.get()));
    UndoBatch::End();
    // The enclosing sequence takes the error over and so rolls back as well when it ends.
    if (err && !seqs.empty()) seqs.back()->SetError(err);
    return err;
}

} // namespace host
