/*
 * Carries out edits to stories, styles, swatches, languages, font families and frame threads, each
 * wrapped in a command. A public helper checks its arguments, then passes a lambda holding the
 * change to Run, which puts it into a shared command class and has it processed. Helpers that
 * change text also call the pre- and post-processors around the edit, keep the text selection in
 * step and notify the story's observers. Text that disappears hands back the items anchored in it,
 * which are then deleted too. New objects get their UID inside the command body, so callers
 * receive it through an out parameter after success.
 */
#include "model/TextCmds.h"
#include "model/OwnedItemProtocol.h"
#include "model/private/Fail.h"
#include "model/private/StyleNames.h"
#include "model/ItemLocks.h"
#include "model/LayoutCmds.h"

#include "core/SessionServices.h"
#include "model/TextSelection.h"
#include "model/Tables.h"
#include "model/FontFamily.h"
#include "model/Language.h"
#include "model/Swatch.h"
#include "model/TextAttribute.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace host {

namespace {


// The implementation ID that RegisterTextCommands ties to each of its command classes, so that all
// of them create a TextCommand.
constexpr ImplementationID kTextCommandImpl{0x7A30};

// Declared ahead because CommandBody calls its function with a TextCommand&, while TextCommand
// holds a CommandBody by value and so must be defined after it.
struct TextCommand;

// The body of a text command, kept inside the command: the helpers' lambdas (a story, positions,
// a text or an attribute set) fit in its buffer, so that a command takes no block of its own
// for them; a larger one is kept in a block.
class CommandBody {
public:
    CommandBody() = default;
    // The buffer holds a live object known only through two function pointers, none of which can
    // copy it. A bytewise copy would have the same captures destroyed twice.
    CommandBody(const CommandBody&) = delete;
    CommandBody& operator=(const CommandBody&) = delete;
    ~CommandBody() { Reset(); }

    // Stores the callable and erases its type: the two captureless lambdas turn into plain
    // function pointers that know how to call and how to destroy what lies in mStorage. Both must
    // agree on whether the buffer holds the object itself or a pointer to it.
    template <class F>
    void Set(F&& f)
    {
        using Fn = std::decay_t<F>;
        // Drops an earlier body first and leaves both pointers null. If constructing the new one
        // throws, the object is simply empty and its destructor has nothing to destroy.
        Reset();
        // Decided at compile time for each lambda type: one of 96 bytes is built in place, one of
        // 104 bytes goes to the heap. An alignment stricter than max_align_t also sends it to the
        // heap, as the buffer does not promise more.
        if constexpr (sizeof(Fn) <= kInline && alignof(Fn) <= alignof(std::max_align_t)) {
            ::new (static_cast<void*>(mStorage)) Fn(std::forward<F>(f));
            mCall = [](void* at, TextCommand& cmd) { (*static_cast<Fn*>(at))(cmd); };
            mDestroy = [](void* at) { static_cast<Fn*>(at)->~Fn(); };
        } else {
            Fn* held = new Fn(std::forward<F>(f));
            // Here the buffer holds just the pointer's bytes; the lambdas below read it back as
            // Fn** and so need one more dereference than those above.
            std::memcpy(mStorage, &held, sizeof held);
            mCall = [](void* at, TextCommand& cmd) { (**static_cast<Fn**>(at))(cmd); };
            mDestroy = [](void* at) { delete *static_cast<Fn**>(at); };
        }
    }
    // False for a command that was created through its class without going through Run; Do then
    // does nothing.
    explicit operator bool() const { return mCall != nullptr; }
    // Calls through mCall without testing it, so the caller must have checked the bool conversion
    // first, as Do does.
    void operator()(TextCommand& cmd) { mCall(mStorage, cmd); }

private:
    // Destroys what is held and returns to the empty state. Clearing mDestroy matters: the
    // destructor calls Reset again, and a stale pointer would destroy the same object twice.
    void Reset()
    {
        if (mDestroy) mDestroy(mStorage);
        mCall = nullptr;
        mDestroy = nullptr;
    }
    // Raising this makes each text command larger, lowering it sends more lambdas to the heap;
    // either way the behaviour stays the same.
    static constexpr std::size_t kInline = 96;
    alignas(std::max_align_t) unsigned char mStorage[kInline];
    void (*mCall)(void*, TextCommand&) = nullptr;
    void (*mDestroy)(void*) = nullptr;
};

// The text commands share one implementation: its body is set by the helper that makes it.
struct TextCommand : Command {
    using Command::Command;
    // Create and Destroy both go through ICommand. The IPMUnknown pointer handed out is the one
    // inside the ICommand base, so the way back must take the same steps for the address to come
    // out right.
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new TextCommand(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<TextCommand*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        if (body) body(*this);
    }
    // Uses the command's own class as the change, so observers of IID_ITEXTMODEL can tell an
    // insertion from a style change although one implementation serves both.
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_ITEXTMODEL}};
    }
    CommandBody body;
};

// Creates the command of class cls, gives it its target, items and body, and processes it. Several
// helpers pass lambdas that capture locals by reference and read those locals right after Run,
// which relies on the body running before ProcessCommand returns. The lock test looks at items
// that are stories; items of other kinds, such as styles or frames, pass it.
template <class Body>
ErrorCode Run(ClassID cls, Database* db, const UIDList& items, Body&& body)
{
    // A locked story's text stays as it is.
    for (UID u : items)
        if (db && db->Get<Story>(u) && ItemLocks::IsLocked(UIDRef(db, u)))
            return FailWith(kItemLockedError, L"The story is locked.");
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(cls);
    if (!cmd) return kFailure;
    // Valid because the classes passed to Run are registered with kTextCommandImpl in
    // RegisterTextCommands. A class backed by another implementation would make this cast
    // undefined behaviour.
    auto* tc = static_cast<TextCommand*>(cmd.get());
    tc->SetTarget(db);
    tc->SetItemList(items);
    tc->body.Set(std::forward<Body>(body));
    return CmdUtils::ProcessCommand(cmd.get());
}

// Processors added through TextProcessors. The pointers are not owned: whoever adds one has to
// remove it before destroying it.
struct Processors {
    std::vector<ITextCommandPreProcess*> pre;
    std::vector<ITextCommandPostProcess*> post;
};
// A function-local static is built at first use, so a processor can be added even while other
// static objects are still being initialised.
Processors& Direct()
{
    static Processors p;
    return p;
}

// The processors of the services and the directly added ones, held for one command.
struct ActiveProcessors {
    // The held pointers and the bosses keep the service objects alive as long as this object
    // lives; the plain pointers in pre and post are what the commands loop over.
    std::vector<InterfacePtr<ITextCommandPreProcess>> preHeld;
    std::vector<InterfacePtr<ITextCommandPostProcess>> postHeld;
    std::vector<ITextCommandPreProcess*> pre;
    std::vector<ITextCommandPostProcess*> post;
    std::vector<ObjRef<HostObject>> bosses;

    // Builds both lists anew for the command at hand. Since they are copies, a processor added or
    // removed while the command runs does not disturb its loops and counts from the next command
    // on.
    ActiveProcessors()
    {
        if (SessionServices* s = SessionServices::Get()) {
            for (ClassID cls : s->ProvidersOf(kTextCommandPreProcessService)) {
                ObjRef<HostObject> boss = GetObjectModel().CreateObject(cls);
                InterfacePtr<ITextCommandPreProcess> p(boss.get(), IID_ITEXTCOMMANDPREPROCESS);
                // A provider whose object lacks the interface is passed over, and its object is
                // released at the end of this turn of the loop.
                if (p) {
                    pre.push_back(p.get());
                    preHeld.push_back(p);
                    bosses.push_back(boss);
                }
            }
            for (ClassID cls : s->ProvidersOf(kTextCommandPostProcessService)) {
                ObjRef<HostObject> boss = GetObjectModel().CreateObject(cls);
                InterfacePtr<ITextCommandPostProcess> p(boss.get(), IID_ITEXTCOMMANDPOSTPROCESS);
                if (p) {
                    post.push_back(p.get());
                    postHeld.push_back(p);
                    bosses.push_back(boss);
                }
            }
        }
        // Direct processors run after those of the services, so on insertion they see the text as
        // the services' processors left it.
        pre.insert(pre.end(), Direct().pre.begin(), Direct().pre.end());
        post.insert(post.end(), Direct().post.begin(), Direct().post.end());
    }
};

// Command bodies look the story up again through this by its UIDRef instead of keeping a pointer
// obtained before the command ran. Without a database the result is null.
Story* StoryOf(const UIDRef& ref) { return ref.db ? ref.db->Get<Story>(ref.uid) : nullptr; }

// Called as the last step of a body, so observers find the story in its finished state. It passes
// the command along, from which they can read its item list.
void NotifyStory(Story* s, ClassID cls, ICommand* cmd)
{
    if (s) s->GetSubject()->ModelChange(cls, IID_ITEXTMODEL, cmd);
}

// Deletes owned items whose anchors went with the text. A plug-in's item takes its own
// text out through its memento and names the commands that delete it.
[[nodiscard]] ErrorCode DeleteOwned(Database* db, Story* story, const std::vector<OwnedItem>& items)
{
    // Keeps the first error while the loop carries on, so one item that fails does not leave the
    // remaining ones undeleted.
    ErrorCode result = kSuccess;
    for (const auto& item : items) {
        if (InterfacePtr<IOwnedItem> owned = QueryOwnedItem(db, item.uid)) {
            // The commands are gathered while the item's thread is still in the story, and run
            // after the thread has been taken out. An item that offers a memento is not asked for
            // a delete command.
            std::vector<InterfacePtr<ICommand>> cmds;
            if (InterfacePtr<ITextModelMemento> memento = owned->NewMemento())
                memento->Delete(cmds);
            else if (InterfacePtr<ICommand> cmd = owned->NewDeleteCommand())
                cmds.push_back(cmd);
            story->RemoveThread(item.uid);
            for (const auto& cmd : cmds)
                if (ErrorCode err = CmdUtils::ProcessCommand(cmd.get()); err && !result) result = err;
            // The item's commands may already have deleted it; the UID is deleted here just when
            // they have not.
            if (db->IsValidUID(item.uid)) db->DeleteUID(item.uid);
            continue;
        }
        story->RemoveThread(item.uid);
        // Graphics placed in cells are page items of their own and would outlive the table, so
        // their trees are deleted while the table can still list them.
        if (auto* table = db->Get<Table>(item.uid))
            for (const auto& [cell, graphic] : table->CellGraphics())
                if (db->Get<PageItem>(graphic)) LayoutOps::DeleteItemTree(db, graphic);
        // A page item goes with everything beneath it. Other kinds, tables among them, are deleted
        // by their UID alone, if it is still valid.
        if (auto* pi = db->Get<PageItem>(item.uid)) LayoutOps::DeleteItemTree(db, pi->GetUID());
        else if (db->IsValidUID(item.uid)) db->DeleteUID(item.uid);
    }
    return result;
}

// Within the text of one thread of the story.
bool ValidRange(Story* s, int32_t pos, int32_t len) { return s && s->IsEditableRange(pos, len); }

} // namespace

// Adding the same processor twice makes it run twice per command; Remove takes out all entries of
// it at once.
void TextProcessors::Add(ITextCommandPreProcess* p) { Direct().pre.push_back(p); }
void TextProcessors::Add(ITextCommandPostProcess* p) { Direct().post.push_back(p); }
void TextProcessors::Remove(ITextCommandPreProcess* p) { std::erase(Direct().pre, p); }
void TextProcessors::Remove(ITextCommandPostProcess* p) { std::erase(Direct().post, p); }

// Called for a frame that is going away. A story that still has other frames just loses this one
// from its list; a story left without frames is deleted together with the items it owns.
void TextOps::FrameDeleting(Database* db, UID frame)
{
    const UID shown = TextModel::StoryOfFrame(db, frame);
    Story* story = shown ? db->Get<Story>(shown) : nullptr;
    if (!story) return;
    auto frames = story->Frames();
    std::erase(frames, frame);
    if (!frames.empty()) {
        story->SetFrames(frames);
        return;
    }
    // Signalled before anything is removed, so that listeners can still read the story that is
    // about to go.
    if (SessionServices* services = SessionServices::Get())
        services->SignalStoriesRemoved(UIDRef(db, db->GetRootUID()), {UIDRef(db, shown)});
    // Copied out first, because DeleteOwned works on the story while it goes through the list.
    std::vector<OwnedItem> owned;
    for (const auto& [at, item] : story->OwnedItems()) owned.push_back(item);
    if (ErrorCode err = DeleteOwned(db, story, owned)) Fail(err);
    // Taken out of the workspace's list before its UID is deleted, so the list does not name a
    // story that no longer exists. This happens even when an owned item reported an error.
    TextModel::GetWorkspace(db)->RemoveStory(shown);
    db->DeleteUID(shown);
}

// Makes an empty story, with default styles and optionally shown in `frame`. The lambda captures
// by reference, as `made` is filled in by the command body.
ErrorCode TextCmds::NewStory(Database* db, UID* out, UID frame)
{
    if (!GetDocument(db)) return kInvalidItemError;
    UID made = kInvalidUID;
    ErrorCode err = Run(kNewStoryCmdBoss, db, UIDList(db), [&](TextCommand& cmd) {
        TextWorkspace* ws = TextModel::GetWorkspace(db);
        made = db->NewUID(kTextStoryBoss);
        Story* s = db->Get<Story>(made);
        // The defaults go on before the story is entered in the workspace's list, paragraph style
        // first and then character style, so a listed story has both.
        s->ApplyStyle(0, 1, ws->DefaultParaStyle(), true, false);
        s->ApplyStyle(0, 1, ws->DefaultCharStyle(), false, false);
        if (frame) {
            // A frame shows one story at a time, so it is taken out of its former story's list
            // before the new one claims it.
            if (UID old = TextModel::StoryOfFrame(db, frame)) {
                Story* os = db->Get<Story>(old);
                auto f = os->Frames();
                std::erase(f, frame);
                os->SetFrames(f);
            }
            s->SetFrames({frame});
        }
        ws->AddStory(made);
        // The command began with an empty list because the UID did not exist yet; naming the story
        // now lets observers find out which one was made.
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    // Out parameter and signal wait for success, so a failed command neither hands out a UID nor
    // announces a story.
    if (!err) {
        if (out) *out = made;
        if (SessionServices* s = SessionServices::Get()) s->Signal(kNewStorySignal, UIDRef(db, made));
    }
    return err;
}

// Inserts text after the pre-processors have had their say. The story is tested here to refuse
// early; the position is tested inside the command, on the values left by the processors.
ErrorCode TextCmds::InsertText(const UIDRef& story, int32_t pos, const std::wstring& text)
{
    if (!StoryOf(story)) return kInvalidItemError;
    return Run(kInsertTextCmdBoss, story.db, UIDList(story), [=](TextCommand& cmd) {
        Story* s = StoryOf(story);
        ActiveProcessors procs;
        int32_t at = pos;
        std::wstring t = text;
        // Each processor is given the text as the one before it left it; an empty result means it
        // leaves the text alone.
        for (auto* p : procs.pre)
            if (auto replaced = p->InsertPreProcess(s, at, t)) t = *replaced;
        if (!ValidRange(s, at, 0)) return Fail(kFailure, L"Text index out of range.");
        // Positions count UTF-16 units, not wchar_t. U+1F600 is a single wchar_t where that type
        // has 32 bits, but two units here, so the length has to be taken after the conversion.
        std::u16string units = ToUTF16(t);
        s->InsertUnits(at, units);
        // The selection is moved before the post-processors and observers run, so they find one
        // that fits the new text.
        TextSelection::Get().TextChanged(story, at, static_cast<int32_t>(units.size()));
        for (auto* p : procs.post) p->InsertPostProcess(s, at, t);
        NotifyStory(s, cmd.GetCommandClass(), &cmd);
    });
}

// Deletes a range, widened where needed to take a table whole, and with it the items anchored
// there.
ErrorCode TextCmds::DeleteText(const UIDRef& story, int32_t pos, int32_t len)
{
    if (!StoryOf(story)) return kInvalidItemError;
    return Run(kDeleteTextCmdBoss, story.db, UIDList(story), [=](TextCommand& cmd) {
        Story* s = StoryOf(story);
        ActiveProcessors procs;
        int32_t at = pos, n = len;
        for (auto* p : procs.pre) p->DeletePreProcess(s, at, n);
        // A table goes with all its text; part of a table's text cannot go without it.
        int32_t end = at + n;
        // The three tests depend on their order: the range as asked must lie in one thread, then
        // TableSafeRange may move `end`, then the widened range is tested again. For instance, 5
        // units asked for at 10 whose table text runs to 18 give end = 18, and 8 units are
        // deleted.
        if (!ValidRange(s, at, n) || !TableSafeRange(story.db, s, at, n, &end) || !ValidRange(s, at, end - at)) {
            // On a refusal the post-processors are still called, with length 0, so that one which
            // prepared something in DeletePreProcess gets its matching call.
            for (auto* p : procs.post) p->DeletePostProcess(s, at, 0);
            return Fail(kFailure, L"Text range out of range.");
        }
        n = end - at;
        // EraseUnits hands back the items whose anchors were in the erased range. They are deleted
        // after the text, when no anchor points to them any more.
        if (ErrorCode err = DeleteOwned(story.db, s, s->EraseUnits(at, n)))
            return Fail(err, L"An owned item could not be deleted.");
        TextSelection::Get().TextChanged(story, at, -n);
        for (auto* p : procs.post) p->DeletePostProcess(s, at, n);
        NotifyStory(s, cmd.GetCommandClass(), &cmd);
    });
}

// Replaces a range in one command. Unlike DeleteText it does not widen the range: if a table would
// have to be taken whole beyond what was asked for, `end` differs from at + n and the change is
// refused.
ErrorCode TextCmds::ReplaceText(const UIDRef& story, int32_t pos, int32_t len, const std::wstring& text)
{
    if (!StoryOf(story)) return kInvalidItemError;
    return Run(kReplaceTextCmdBoss, story.db, UIDList(story), [=](TextCommand& cmd) {
        Story* s = StoryOf(story);
        ActiveProcessors procs;
        int32_t at = pos, n = len;
        std::wstring t = text;
        for (auto* p : procs.pre)
            if (auto replaced = p->ReplacePreProcess(s, at, n, t)) t = *replaced;
        int32_t end = at + n;
        if (!ValidRange(s, at, n) || !TableSafeRange(story.db, s, at, n, &end) || end != at + n)
            return Fail(kFailure, L"Text range out of range.");
        std::u16string units = ToUTF16(t);
        // The new text takes the format of the text it replaces.
        const std::vector<TextRun> chars = n > 0 ? s->CharStrand().Slice(at, 1) : std::vector<TextRun>();
        if (ErrorCode err = DeleteOwned(story.db, s, s->ReplaceUnits(at, n, units)))
            return Fail(err, L"An owned item could not be deleted.");
        // The whole new text gets the format of the first replaced unit. When n is 0 there was
        // nothing to take a format from, and the text keeps what ReplaceUnits gave it.
        if (!units.empty() && !chars.empty()) {
            // The style is applied with its overrides cleared, then the old overrides are put on
            // top. In the other order the clearing would wipe the attributes just set.
            s->ApplyStyle(at, static_cast<int32_t>(units.size()), chars[0].style, false, true);
            s->ApplyAttributes(at, static_cast<int32_t>(units.size()), chars[0].attrs, false);
        }
        // Reported as a removal followed by an insertion: 3 units replaced by 5 give -3 and then
        // +5 at the same position.
        TextSelection::Get().TextChanged(story, at, -n);
        TextSelection::Get().TextChanged(story, at, static_cast<int32_t>(units.size()));
        std::vector<SingleReplacementInfo> info{{at, n, static_cast<int32_t>(units.size())}};
        for (auto* p : procs.post) p->ReplacePostProcess(s, info);
        NotifyStory(s, cmd.GetCommandClass(), &cmd);
    });
}

// The form without a mapper works within one database, because styles and attributes refer to
// objects by UID and a UID has meaning only in its own database.
ErrorCode TextCmds::CopyText(const UIDRef& from, int32_t pos, int32_t len, const UIDRef& to, int32_t dstPos,
                             int32_t dstLen)
{
    if (from.db != to.db) return kInvalidItemError;
    return CopyText(from, pos, len, to, dstPos, dstLen, nullptr);
}

// Copies text with its formatting over dstLen units at dstPos. Everything needed from the source
// is collected first, and the command works from those copies. `map` translates the runs'
// references for the target and is required between databases.
ErrorCode TextCmds::CopyText(const UIDRef& from, int32_t pos, int32_t len, const UIDRef& to, int32_t dstPos,
                             int32_t dstLen, const TextRunMapper& map)
{
    Story* src = StoryOf(from);
    if (!src || !StoryOf(to) || (from.db != to.db && !map)) return kInvalidItemError;
    // Must come before the iterator arithmetic below, which relies on pos and len lying within the
    // text.
    if (len <= 0 || !ValidRange(src, pos, len) || !ValidRange(StoryOf(to), dstPos, dstLen)) return kFailure;
    // Tables are not copied: a range with table text is refused.
    const std::u16string& text = src->Units();
    if (std::find(text.begin() + pos, text.begin() + pos + len, kTextChar_CellEnd) != text.begin() + pos + len)
        return kFailure;
    // Taken before the command: copying within one story sees the text as it was.
    std::u16string units = src->Text(pos, len);
    // Between databases the items the text owns stay behind; their anchors become spaces.
    if (from.db != to.db)
        for (char16_t& c : units)
            if (c == kTextChar_ObjectReplacement || c == kTextChar_Table) c = u' ';
    auto chars = src->CharStrand().Slice(pos, len);
    auto paras = src->ParaStrand().Slice(pos, len);
    // The plug-in items the text owns keep what their copies need.
    struct CopiedItem {
        // Relative to the start of the copied range, so it holds wherever the text lands: an
        // anchor at 12 in a range starting at 10 has offset 2, and with the text pasted at 100 its
        // copy is at 102.
        int32_t offset;
        ClassID cls;
        InterfacePtr<ITextModelMemento> memento;
    };
    std::vector<CopiedItem> owned;
    for (const auto& [p, item] : src->OwnedItemsIn(pos, len))
        if (InterfacePtr<IOwnedItem> o = QueryOwnedItem(from.db, item.uid))
            if (InterfacePtr<ITextModelMemento> memento = o->NewMemento()) {
                // Done before the command, so the memento holds the item's state even if the paste
                // goes on to replace the original.
                memento->CopyOut();
                owned.push_back({p - pos, item.cls, memento});
            }
    return Run(kCopyTextCmdBoss, to.db, UIDList(to), [=](TextCommand& cmd) {
        Story* s = StoryOf(to);
        // Mapped inside the command: matching may add swatches, fonts or languages.
        const auto mappedChars = map ? map(chars, false) : chars;
        // The flag tells the mapper whether it is given paragraph or character runs. Without a
        // mapper both databases are the same and the runs can go in unchanged.
        const auto mappedParas = map ? map(paras, true) : paras;
        ActiveProcessors procs;
        int32_t at = dstPos;
        for (auto* p : procs.pre) p->PastePreProcess(s, at);
        int32_t end = at + dstLen;
        if (!ValidRange(s, at, dstLen) || !TableSafeRange(to.db, s, at, dstLen, &end) || end != at + dstLen)
            return Fail(kFailure, L"Text index out of range.");
        // The new text goes in behind the range it replaces, which is then erased. With at = 20
        // and dstLen = 4 it is inserted at 24, units 20 to 23 go, and it ends up starting at 20,
        // which is what the anchors below count from.
        s->InsertFormatted(at + dstLen, units, mappedChars, mappedParas);
        if (dstLen > 0)
            if (ErrorCode err = DeleteOwned(to.db, s, s->EraseUnits(at, dstLen)))
                return Fail(err, L"An owned item could not be deleted.");
        // Copies of the plug-in items the text owned: each memento makes the item for its
        // anchor's copy, which then gets back its text.
        std::map<UID, UID> xref;
        // All the mementos share one xref map, so what one Paste records there is at hand for the
        // next.
        for (const auto& copied : owned) {
            const int32_t anchor = at + copied.offset;
            const UID made = copied.memento->Paste(to, anchor, xref);
            if (made == kInvalidUID) return Fail(kFailure, L"An owned item could not be pasted.");
            // The item is tied to its anchor before Restore, which puts the item's own text back
            // and so needs it to belong to the story.
            s->SetOwnedItem(anchor, {made, copied.cls});
            if (ErrorCode err = copied.memento->Restore()) return Fail(err, L"An owned item could not be pasted.");
        }
        TextSelection::Get().TextChanged(to, at, -dstLen);
        TextSelection::Get().TextChanged(to, at, static_cast<int32_t>(units.size()));
        for (auto* p : procs.post) p->PastePostProcess(s, at, static_cast<int32_t>(units.size()));
        NotifyStory(s, cmd.GetCommandClass(), &cmd);
    });
}

// Replaces the matches one by one, each through ReplaceText with its processors, inside one
// command sequence. `count` is set to 0 when the sequence ends in an error.
ErrorCode TextCmds::FindAndReplace(const UIDRef& story, const std::wstring& find, const std::wstring& replace,
                                   bool ignoreCase, int32_t* count)
{
    Story* s = StoryOf(story);
    if (!s || find.empty()) return kInvalidItemError;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Find/Change");
    int32_t n = 0, from = 0;
    const int32_t step = static_cast<int32_t>(ToUTF16(replace).size());
    const int32_t findLen = static_cast<int32_t>(ToUTF16(find).size());
    // The search resumes behind the replacement, not at its start. Changing "a" to "aa" would
    // otherwise find its own result again and never end.
    for (int32_t at; (at = s->Find(find, from, ignoreCase)) >= 0;) {
        const int32_t before = s->Length();
        // The error itself is not kept here; ending the sequence reports it.
        if (ReplaceText(story, at, findLen, replace)) break;
        // A processor may refuse the change: the match stays and the search goes past it.
        const bool refused = s->Length() == before && findLen != step;
        if (!refused) ++n;
        from = refused ? at + findLen : at + step;
    }
    ErrorCode err = CmdUtils::EndCommandSequence(seq);
    if (count) *count = err ? 0 : n;
    return err;
}

// No processors take part here, so the range cannot shift and is tested once, before the command.
ErrorCode TextCmds::ApplyAttributes(const UIDRef& story, int32_t pos, int32_t len, const AttributeSet& attrs,
                                    bool paragraph)
{
    if (!ValidRange(StoryOf(story), pos, len)) return kInvalidItemError;
    return Run(kApplyTextAttrCmdBoss, story.db, UIDList(story), [=](TextCommand& cmd) {
        Story* s = StoryOf(story);
        s->ApplyAttributes(pos, paragraph ? len : std::max(len, 0), attrs, paragraph);
        NotifyStory(s, cmd.GetCommandClass(), &cmd);
    });
}

// Unpacks the list into a plain attribute set and leaves checks and command to the overload above.
ErrorCode TextCmds::ApplyAttributes(const UIDRef& story, int32_t pos, int32_t len, const AttributeBossList& list,
                                    bool paragraph)
{
    return ApplyAttributes(story, pos, len, list.Attributes(), paragraph);
}

ErrorCode TextCmds::ClearAttributes(const UIDRef& story, int32_t pos, int32_t len, const std::vector<ClassID>& classes,
                                    bool paragraph)
{
    if (!ValidRange(StoryOf(story), pos, len)) return kInvalidItemError;
    return Run(kClearTextAttrCmdBoss, story.db, UIDList(story), [=](TextCommand& cmd) {
        Story* s = StoryOf(story);
        s->ClearAttributes(pos, len, classes, paragraph);
        NotifyStory(s, cmd.GetCommandClass(), &cmd);
    });
}

// Applies an existing style to a range. The style's kind must agree with `paragraph`: a character
// style given with paragraph = true is refused before any command is made.
ErrorCode TextCmds::ApplyStyle(const UIDRef& story, int32_t pos, int32_t len, UID style, bool paragraph,
                               bool clearOverrides)
{
    auto* st = story.db ? story.db->Get<Style>(style) : nullptr;
    if (!ValidRange(StoryOf(story), pos, len) || !st || st->IsParagraphStyle() != paragraph) return kInvalidItemError;
    return Run(kApplyTextStyleCmdBoss, story.db, UIDList(story), [=](TextCommand& cmd) {
        Story* s = StoryOf(story);
        s->ApplyStyle(pos, len, style, paragraph, clearOverrides);
        NotifyStory(s, cmd.GetCommandClass(), &cmd);
    });
}

// Creates a style in a group. A zero group means the root group of the style's kind, a zero
// basedOn the root style of that kind, so each new style has a base.
ErrorCode TextCmds::NewStyle(Database* db, bool paragraph, const std::wstring& name, const AttributeSet& attrs,
                             UID basedOn, UID group, UID* out)
{
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    if (!ws || name.empty()) return kInvalidItemError;
    if (!group) group = paragraph ? ws->ParaStyleRoot() : ws->CharStyleRoot();
    auto* g = db->Get<StyleGroup>(group);
    // Keeps paragraph and character styles in separate trees: a group of the other kind is
    // refused.
    if (!g || g->IsParagraphGroup() != paragraph) return kInvalidItemError;
    UID made = kInvalidUID;
    ErrorCode err = Run(kNewStyleCmdBoss, db, UIDList(db), [&](TextCommand& cmd) {
        // Names are unique within a group.
        for (UID c : db->Get<StyleGroup>(group)->Children())
            if (auto* other = db->Get<Style>(c); other && EqualNoCase(other->GetName(), name))
                return Fail(kFailure, L"A style of that name exists in the group.");
        made = db->NewUID(paragraph ? kParaStyleBoss : kCharStyleBoss);
        auto* st = db->Get<Style>(made);
        st->Set(name, basedOn ? basedOn : (paragraph ? ws->RootParaStyle() : ws->RootCharStyle()), attrs);
        // Both ends of the link must be set. ImportStylePath climbs through Group(), whereas the
        // name test above goes down through Children().
        st->SetGroup(group);
        db->Get<StyleGroup>(group)->InsertChild(made, -1);
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    if (!err && out) *out = made;
    return err;
}

// The style is looked up again inside the body, as the UIDRef is what the lambda keeps.
ErrorCode TextCmds::EditStyle(const UIDRef& style, const AttributeSet& attrs)
{
    if (!style.db || !style.db->Get<Style>(style.uid)) return kInvalidItemError;
    return Run(kEditStyleCmdBoss, style.db, UIDList(style),
               [=](TextCommand&) { style.db->Get<Style>(style.uid)->SetAttributes(attrs); });
}

ErrorCode TextCmds::RenameStyle(const UIDRef& style, const std::wstring& name)
{
    auto* st = style.db ? style.db->Get<Style>(style.uid) : nullptr;
    if (!st) return kInvalidItemError;
    if (name.empty()) return kFailure;
    // The name may belong to no other style of the same kind. Finding the style itself is no
    // clash, so renaming it to its present name is accepted.
    const UID taken = TextModel::FindStyleByName(style.db, name, st->IsParagraphStyle());
    if (taken && taken != style.uid) return kFailure;
    return Run(kRenameStyleCmdBoss, style.db, UIDList(style), [=](TextCommand&) {
        Style* s = style.db->Get<Style>(style.uid);
        // The change count and the old name have to be read before Set alters them;
        // NoteStyleRenamed is given both.
        const uint64_t before = style.db->ChangeCount();
        const std::wstring old = s->GetName();
        // Set takes name, base and attributes together, so the two that do not change are passed
        // back in.
        s->Set(name, s->BasedOn(), s->Attributes());
        NoteStyleRenamed(style.db, style.uid, old, before);
    });
}

namespace {

// The group path of a style ("Heads/Title"), or of a group ("Heads"); empty for the root group.
std::wstring ImportStylePath(Database* db, UID node)
{
    std::wstring path;
    // Climbs from the node to the root, putting each name in front of the path. For Title in the
    // group Heads the path is "Title" after the first turn and "Heads/Title" after the second; the
    // third finds the root group and stops.
    for (UID at = node; at;) {
        std::wstring name;
        UID parent = kInvalidUID;
        if (auto* st = db->Get<Style>(at)) {
            name = st->GetName();
            parent = st->Group();
        } else if (auto* g = db->Get<StyleGroup>(at)) {
            if (!g->Parent()) break; // the root group has no part in the path
            name = g->GetName();
            parent = g->Parent();
        } else {
            break;
        }
        path = path.empty() ? name : name + L"/" + path;
        at = parent;
    }
    return path;
}

// The group of `to` that matches `fromGroup` by path, made (with its parents) when missing.
UID ImportGroup(Database* to, Database* from, UID fromGroup, bool paragraph)
{
    // Works by recursion from the top down: the parent is found or made first, so the group always
    // has a place to go. A missing source group, or the root itself, maps to the target's root
    // group and ends the recursion.
    TextWorkspace* ws = TextModel::GetWorkspace(to);
    auto* g = from->Get<StyleGroup>(fromGroup);
    if (!g || !g->Parent()) return paragraph ? ws->ParaStyleRoot() : ws->CharStyleRoot();
    const UID parent = ImportGroup(to, from, g->Parent(), paragraph);
    // Names are compared without regard to case, so "heads" in the target is reused for "Heads"
    // and no second group is made.
    for (UID c : to->Get<StyleGroup>(parent)->Children())
        if (auto* other = to->Get<StyleGroup>(c); other && EqualNoCase(other->GetName(), g->GetName())) return c;
    const UID made = to->NewUID(kStyleGroupBoss);
    to->Get<StyleGroup>(made)->Init(g->GetName(), parent, paragraph);
    to->Get<StyleGroup>(parent)->InsertChild(made, -1);
    return made;
}

// Finds the object in `to` that corresponds to one in `from`. UIDs do not carry over between
// databases, so swatches, font families and styles are matched by name and languages by their
// language ID. Nothing is created: without a counterpart, or for a class that holds no such
// reference, the result is kInvalidUID and ImportStyles leaves the attribute out.
UID ImportNamedUID(Database* to, Database* from, ClassID cls, UID uid)
{
    using T = TextAttrKinds::UIDTarget;
    switch (TextAttrKinds::UIDTargetOf(cls)) {
    case T::kSwatch:
        if (auto* sw = from->Get<Swatch>(uid)) return TextModel::FindSwatchByName(to, sw->GetName());
        break;
    case T::kFontFamily:
        if (auto* f = from->Get<FontFamily>(uid)) return TextModel::FindFontFamily(to, f->GetName());
        break;
    case T::kLanguage:
        if (auto* l = from->Get<Language>(uid)) return TextModel::FindLanguage(to, l->GetLanguageID());
        break;
    case T::kParaStyle:
    case T::kCharStyle:
        if (auto* st = from->Get<Style>(uid))
            return TextModel::FindStyleByName(to, st->GetName(), TextAttrKinds::UIDTargetOf(cls) == T::kParaStyle);
        break;
    case T::kNone: break;
    }
    return kInvalidUID;
}

} // namespace

// Brings the styles of one document into another, for either kind or both. A style already present
// under the same path is updated with the source's attributes; others are made, along with the
// groups they need.
ErrorCode TextCmds::ImportStyles(Database* to, Database* from, bool paragraph, bool character)
{
    if (!to || !from || to == from || !TextModel::GetWorkspace(to) || !TextModel::GetWorkspace(from))
        return kInvalidItemError;
    return Run(kImportStylesCmdBoss, to, UIDList(to), [=](TextCommand&) {
        for (bool para : {true, false}) {
            if ((para && !paragraph) || (!para && !character)) continue;
            TextWorkspace* ws = TextModel::GetWorkspace(to);
            const UID root = para ? ws->RootParaStyle() : ws->RootCharStyle();
            // First every style exists, then attributes and links are set (a style may be
            // based on one that comes later).
            std::vector<std::pair<UID, UID>> pairs; // source, target
            for (UID s : TextModel::AllStyles(from, para)) {
                auto* src = from->Get<Style>(s);
                // Matched by full path, so two styles of the same name in different groups stay
                // apart at this step.
                UID target = TextModel::FindStyleByPath(to, ImportStylePath(from, s), para);
                if (!target) {
                    const UID group = ImportGroup(to, from, src->Group(), para);
                    target = to->NewUID(para ? kParaStyleBoss : kCharStyleBoss);
                    to->Get<Style>(target)->Set(src->GetName(), root, {});
                    to->Get<Style>(target)->SetGroup(group);
                    to->Get<StyleGroup>(group)->InsertChild(target, -1);
                }
                pairs.emplace_back(s, target);
            }
            for (const auto& [s, target] : pairs) {
                auto* src = from->Get<Style>(s);
                AttributeSet attrs;
                for (const auto& [cls, value] : src->Attributes()) {
                    if (auto* u = std::get_if<UIDValue>(&value)) {
                        // A value that names no object stays as it is.
                        if (u->uid == kInvalidUID) attrs[cls] = value;
                        else if (const UID mapped = ImportNamedUID(to, from, cls, u->uid)) attrs[cls] = UIDValue{mapped};
                    } else {
                        attrs[cls] = value;
                    }
                }
                // Looks up base and next style in the target by name and kind. It relies on the
                // first loop having made all the styles of this kind.
                auto named = [&](UID uid) {
                    auto* st = from->Get<Style>(uid);
                    return st ? TextModel::FindStyleByName(to, st->GetName(), para) : kInvalidUID;
                };
                auto* dst = to->Get<Style>(target);
                // The target's root style must stay without a base, or it could no longer serve as
                // the end of the chain of based-on styles.
                const bool isRoot = !dst->BasedOn();
                UID basedOn = isRoot ? kInvalidUID : named(src->BasedOn());
                // A base that cannot be found, or that turns out to be the style itself, is
                // replaced by the root; a style based on itself would form an endless chain.
                if (!isRoot && (!basedOn || basedOn == target)) basedOn = root;
                // The target's own name is kept, so a style matched by path is not renamed by the
                // import.
                dst->Set(dst->GetName(), basedOn, attrs);
                // Only paragraph styles have a next style. A source without one clears it in the
                // target too.
                if (para) dst->SetNextStyle(src->NextStyle() ? named(src->NextStyle()) : kInvalidUID);
            }
        }
    });
}

// Like NewStyle, takes a zero parent as the root group of the kind and refuses a parent of the
// other kind.
ErrorCode TextCmds::NewStyleGroup(Database* db, bool paragraph, const std::wstring& name, UID parent, UID* out)
{
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    if (!ws || name.empty()) return kInvalidItemError;
    if (!parent) parent = paragraph ? ws->ParaStyleRoot() : ws->CharStyleRoot();
    auto* g = db->Get<StyleGroup>(parent);
    if (!g || g->IsParagraphGroup() != paragraph) return kInvalidItemError;
    UID made = kInvalidUID;
    ErrorCode err = Run(kNewStyleGroupCmdBoss, db, UIDList(db), [&](TextCommand& cmd) {
        made = db->NewUID(kStyleGroupBoss);
        // The group records its parent and the parent records the group; ImportGroup and
        // ImportStylePath walk this tree in both directions.
        db->Get<StyleGroup>(made)->Init(name, parent, paragraph);
        db->Get<StyleGroup>(parent)->InsertChild(made, -1);
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    if (!err && out) *out = made;
    return err;
}

// Adds a named colour. Swatch names must be unique in the document because attributes brought over
// from elsewhere are matched to swatches by name.
ErrorCode TextCmds::NewColorSwatch(Database* db, const std::wstring& name, const Color& color, UID* out)
{
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    if (!ws || name.empty()) return kInvalidItemError;
    if (TextModel::FindSwatchByName(db, name)) return kFailure;
    UID made = kInvalidUID;
    ErrorCode err = Run(kNewSwatchCmdBoss, db, UIDList(db), [&](TextCommand& cmd) {
        made = db->NewUID(kColorSwatchBoss);
        db->Get<Swatch>(made)->SetColor(name, color, false);
        // Enters the swatch in the workspace's list after its name and colour are set, so the list
        // does not hold a half-made one.
        ws->AddSwatch(made);
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    if (!err && out) *out = made;
    return err;
}

// Follows the same steps as NewColorSwatch and shares its command class. A name already taken
// gives kInvalidItemError here, where NewColorSwatch returns kFailure.
ErrorCode TextCmds::NewGradientSwatch(Database* db, const std::wstring& name, int32_t type,
                                      const std::vector<GradientStop>& stops, UID* out)
{
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    if (!ws || name.empty() || TextModel::FindSwatchByName(db, name)) return kInvalidItemError;
    UID made = kInvalidUID;
    ErrorCode err = Run(kNewSwatchCmdBoss, db, UIDList(db), [&](TextCommand& cmd) {
        made = db->NewUID(kGradientSwatchBoss);
        db->Get<Swatch>(made)->SetGradient(name, type, stops);
        ws->AddSwatch(made);
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    if (!err && out) *out = made;
    return err;
}

// Puts a frame into a story's chain at `index`; a negative index, or one beyond the end, means
// last. If the frame was the only one of another story, that story's text is merged into this one.
ErrorCode TextCmds::ThreadFrame(const UIDRef& story, UID frame, int32_t index)
{
    Story* s = StoryOf(story);
    auto* f = story.db ? story.db->Get<PageItem>(frame) : nullptr;
    if (!s || !f || !f->IsTextFrame()) return kInvalidItemError;
    Database* db = story.db;
    // Observers read the joined frame as the last item, after the frame it follows.
    UIDList items(db);
    const auto& frames = s->Frames();
    // The frame that will precede the new one. With 3 frames, index 1 gives 0, index -1 gives 2,
    // and index 0 gives -1, meaning there is none to list.
    int32_t prev = index < 0 || index > static_cast<int32_t>(frames.size()) ? static_cast<int32_t>(frames.size()) - 1
                                                                            : index - 1;
    if (prev >= 0 && frames[static_cast<size_t>(prev)] != frame) items.push_back(frames[static_cast<size_t>(prev)]);
    items.push_back(frame);
    // The frame's own story goes when the frame was its only one.
    const UID leaving = TextModel::StoryOfFrame(db, frame);
    // Sent before the command, while the story can still be read. The test matches the two cases
    // below in which the old story is deleted: merged for its text, or dropped because it has
    // none.
    if (leaving && leaving != story.uid && db->Get<Story>(leaving)->Frames().size() == 1)
        if (SessionServices* services = SessionServices::Get())
            services->SignalStoriesRemoved(UIDRef(db, db->GetRootUID()), {UIDRef(db, leaving)});
    return Run(kThreadTextFrameCmdBoss, db, items, [=](TextCommand& cmd) {
        Story* target = StoryOf(story);
        UID old = TextModel::StoryOfFrame(db, frame);
        // A frame already in this story stays where it is; ThreadAfter moves one by unthreading it
        // first.
        if (old == story.uid) return;
        if (old) {
            Story* os = db->Get<Story>(old);
            if (os->TextLength() > 0 && os->Frames().size() == 1) {
                // Merge: the other story's text joins this one and its story goes.
                // Its further threads come along, with the items owned in them.
                auto move = [&](int32_t from, int32_t len, int32_t to) {
                    target->InsertFormatted(to, os->Text(from, len), os->CharStrand().Slice(from, len),
                                            os->ParaStrand().Slice(from, len));
                    for (const auto& [p, item] : os->OwnedItemsIn(from, len)) {
                        // Anchors shift with their text: an item at 7 in a stretch that starts at
                        // 5 and is moved to 40 gets its anchor at 42.
                        target->SetOwnedItem(to + p - from, item);
                        // A table keeps the UID of its story, which is about to be deleted, so it
                        // has to be pointed at the new one.
                        if (auto* t = db->Get<Table>(item.uid)) t->SetStory(story.uid);
                    }
                };
                // The main text goes to the end of the target's main text. Each further thread is
                // then given a thread of its own under the same dict, and AddThread tells where
                // its text belongs.
                move(0, os->TextLength(), target->TextLength());
                for (const auto& thread : os->Threads()) {
                    int32_t from = 0, len = 0;
                    os->ThreadRange(thread.dict, &from, &len);
                    move(from, len, target->AddThread(thread.dict));
                }
                // The owned items are not deleted with the old story, since the target has taken
                // them over.
                TextModel::GetWorkspace(db)->RemoveStory(old);
                db->DeleteUID(old);
            } else {
                // Reached when the old story keeps other frames or has no text. In the second case
                // losing its last frame leaves nothing to keep, and the story goes.
                auto frames = os->Frames();
                std::erase(frames, frame);
                os->SetFrames(frames);
                if (frames.empty()) {
                    TextModel::GetWorkspace(db)->RemoveStory(old);
                    db->DeleteUID(old);
                }
            }
        }
        auto frames = target->Frames();
        int32_t at = index;
        // The range is tested again here because the insertion below needs an index between 0 and
        // the number of frames.
        if (at < 0 || at > static_cast<int32_t>(frames.size())) at = static_cast<int32_t>(frames.size());
        frames.insert(frames.begin() + at, frame);
        target->SetFrames(frames);
        NotifyStory(target, cmd.GetCommandClass(), &cmd);
    });
}

// Places `next` directly behind `frame` in its story, whether `next` comes from another story or
// from elsewhere in the same one. A frame cannot follow itself.
ErrorCode TextCmds::ThreadAfter(const UIDRef& frame, UID next)
{
    UID story = TextModel::StoryOfFrame(frame.db, frame.uid);
    auto* n = frame.db ? frame.db->Get<PageItem>(next) : nullptr;
    if (!story || !n || !n->IsTextFrame() || next == frame.uid) return kInvalidItemError;
    const auto& frames = frame.db->Get<Story>(story)->Frames();
    int32_t at = static_cast<int32_t>(std::find(frames.begin(), frames.end(), frame.uid) - frames.begin()) + 1;
    // A frame already in this thread moves: index counted without it.
    auto it = std::find(frames.begin(), frames.end(), next);
    // For frames A B C D with A to follow C, `at` is 3; A stands before that, so it becomes 2.
    // Once A is out, B C D with A inserted at 2 gives B C A D.
    if (it != frames.end() && it - frames.begin() < at) --at;
    // A move takes two commands, joined in one sequence: unthreading puts the frame in an empty
    // story of its own, and ThreadFrame takes it from there, deleting that story. The index was
    // worked out beforehand, as the frame list changes in between.
    if (it != frames.end()) {
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        UID alone = kInvalidUID;
        // A failure inside the sequence sets the global error code, which ending it reports.
        if (UnthreadFrame(UIDRef(frame.db, next), &alone) == kSuccess)
            static_cast<void>(ThreadFrame(UIDRef(frame.db, story), next, at));
        return CmdUtils::EndCommandSequence(seq);
    }
    return ThreadFrame(UIDRef(frame.db, story), next, at);
}

// Wraps ThreadAfter in a command of its own that lists both frames, so observers of the link see
// the pair in order. The thread commands run nested within it.
ErrorCode TextCmds::LinkFrames(const UIDRef& frame, UID next)
{
    if (!frame.db || !frame.db->Get<PageItem>(frame.uid) || !frame.db->Get<PageItem>(next)) return kInvalidItemError;
    UIDList items(frame);
    items.push_back(next);
    return Run(kLinkTextFramesCmdBoss, frame.db, items, [=](TextCommand&) {
        // A failed thread change leaves its error as the global one.
        if (ErrorCode err = ThreadAfter(frame, next); err && !ErrorUtils::PMGetGlobalErrorCode()) Fail(err);
    });
}

// Gives a frame an empty story of its own. The text stays with the old story and flows on in its
// remaining frames.
ErrorCode TextCmds::UnthreadFrame(const UIDRef& frame, UID* newStory)
{
    UID old = TextModel::StoryOfFrame(frame.db, frame.uid);
    if (!old) return kInvalidItemError;
    Database* db = frame.db;
    UID made = kInvalidUID;
    ErrorCode err = Run(kUnthreadTextFrameCmdBoss, db, UIDList(frame), [&](TextCommand& cmd) {
        Story* os = db->Get<Story>(old);
        // A frame that is already alone counts as success: nothing changes, and the caller gets
        // the story it has.
        if (os->Frames().size() == 1) {
            made = old; // alone already
            return;
        }
        auto frames = os->Frames();
        std::erase(frames, frame.uid);
        // The frame leaves the old story before NewStory runs, so that it is not listed in two
        // stories at once.
        os->SetFrames(frames);
        if (NewStory(db, &made, frame.uid)) return Fail(kFailure);
        NotifyStory(os, cmd.GetCommandClass(), &cmd);
    });
    if (!err && newStory) *newStory = made;
    return err;
}

// Returns the document's entry for a language, adding it if needed. Asking for one that is present
// makes no command, and a language the application does not list gives kFailure.
ErrorCode TextCmds::AddLanguage(Database* db, int16_t languageId, UID* out)
{
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    if (!ws) return kInvalidItemError;
    if (UID have = TextModel::FindLanguage(db, languageId)) {
        if (out) *out = have;
        return kSuccess;
    }
    const auto& app = TextModel::ApplicationLanguages();
    auto it = std::find_if(app.begin(), app.end(), [&](const auto& l) { return l.first == languageId; });
    if (it == app.end()) return kFailure;
    UID made = kInvalidUID;
    ErrorCode err = Run(kAddLanguageCmdBoss, db, UIDList(db), [&](TextCommand&) {
        made = db->NewUID(kLanguageBoss);
        db->Get<Language>(made)->Set(it->first, it->second);
        ws->AddLanguage(made);
    });
    if (!err && out) *out = made;
    return err;
}

// Same pattern as AddLanguage: an existing family is returned without a command. The name is not
// compared with a list of known fonts, so any name that is not empty can be added.
ErrorCode TextCmds::AddFontFamily(Database* db, const std::wstring& name, UID* out)
{
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    if (!ws || name.empty()) return kInvalidItemError;
    if (UID have = TextModel::FindFontFamily(db, name)) {
        if (out) *out = have;
        return kSuccess;
    }
    UID made = kInvalidUID;
    ErrorCode err = Run(kAddFontFamilyCmdBoss, db, UIDList(db), [&](TextCommand&) {
        made = db->NewUID(kFontFamilyBoss);
        db->Get<FontFamily>(made)->SetName(name);
        ws->AddFontFamily(made);
    });
    if (!err && out) *out = made;
    return err;
}

// Must run before the first helper is used, since Run creates its commands by class. A new kind of
// text command needs its class in this list: that is what makes Run's cast to TextCommand valid.
void RegisterTextCommands(ObjectModel& om)
{
    om.RegisterImplementation({kTextCommandImpl, &TextCommand::Create, &TextCommand::Destroy, nullptr, nullptr, {}});
    // The classes share the implementation and differ just in their ID, which reaches observers
    // through GetCommandClass.
    for (ClassID cls : {kNewStoryCmdBoss, kInsertTextCmdBoss, kDeleteTextCmdBoss, kReplaceTextCmdBoss, kCopyTextCmdBoss,
                        kApplyTextAttrCmdBoss, kClearTextAttrCmdBoss, kApplyTextStyleCmdBoss, kNewStyleCmdBoss,
                        kNewStyleGroupCmdBoss, kNewSwatchCmdBoss, kThreadTextFrameCmdBoss, kUnthreadTextFrameCmdBoss,
                        kLinkTextFramesCmdBoss,                         kAddLanguageCmdBoss, kAddFontFamilyCmdBoss, kEditStyleCmdBoss, kRenameStyleCmdBoss,
                        kImportStylesCmdBoss})
        om.RegisterBuiltinClass(cls, ClassID(), nullptr, {{IID_ICOMMAND, kTextCommandImpl}});
}

} // namespace host
