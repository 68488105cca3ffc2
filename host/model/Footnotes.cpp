/*
 * Inserts footnotes into a story and finds the footnote that a text index belongs to. One command
 * does the whole insertion: a marker character in the text, a Footnote object owned by that
 * character, and a story thread keyed by the footnote's UID. The lookup relies on that same key,
 * walking the threads and testing whether the owner is a Footnote.
 */
#include "model/Footnotes.h"
#include "model/TextCmds.h"
#include "model/private/Persist.h"

#include <functional>

namespace host {

namespace {
constexpr ImplementationID kFootnoteCommandImpl{0x7AC2};

struct FootnoteCommand : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new FootnoteCommand(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<FootnoteCommand*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        // A command without a body does nothing.
        if (body) body();
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_ITEXTMODEL}};
    }
    std::function<void()> body;
};
} // namespace

void Footnote::Init(UID story, const std::wstring& marker)
{
    PreDirty();
    mStory = story;
    mMarker = marker;
}

// Only the story's UID and the marker are stored here; the footnote's text lives in the story's
// thread.
void Footnote::XferOwn(HostStream& s)
{
    s.XferInt(mStory);
    s.XferWString(mMarker);
}

ErrorCode Footnotes::InsertFootnote(const UIDRef& story, int32_t pos, const std::wstring& marker,
                                    const std::wstring& text, UID* out)
{
    auto* s = story.db ? story.db->Get<Story>(story.uid) : nullptr;
    // The end of the text is a valid position: with a length of 5, pos may be 0 to 5.
    if (!s || pos < 0 || pos > s->TextLength())
        return kInvalidItemError;
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kInsertFootnoteCmdBoss);
    if (!cmd)
        return kFailure;
    auto* c = static_cast<FootnoteCommand*>(cmd.get());
    Database* db = story.db;
    UID made = kInvalidUID;
    c->SetTarget(db);
    c->SetItemList(UIDList(story));
    // The body captures locals by reference, so it must run before this function returns, and it
    // fills in `made` for the code below.
    c->body = [&] {
        Story* st = db->Get<Story>(story.uid);
        // The marker goes in first, because SetOwnedItem needs a character at pos to attach the
        // footnote to.
        st->InsertUnits(pos, std::u16string(1, kTextChar_FootnoteMarker));
        made = db->NewUID(kFootnoteRefBoss);
        db->Get<Footnote>(made)->Init(story.uid, marker);
        st->SetOwnedItem(pos, {made, kFootnoteRefBoss});
        const int32_t start = st->AddThread(made);
        // The thread starts with its own marker, so the text "abc" adds four units at start.
        st->InsertUnits(start, std::u16string(1, kTextChar_FootnoteMarker) + ToUTF16(text));
    };
    const ErrorCode err = CmdUtils::ProcessCommand(cmd.get());
    // On failure the caller's `out` keeps its old value.
    if (err == kSuccess && out)
        *out = made;
    return err;
}

UID Footnotes::FootnoteOfIndex(Database* db, UID story, int32_t index)
{
    auto* s = db ? db->Get<Story>(story) : nullptr;
    if (!s)
        return kInvalidUID;
    for (const StoryThread& t : s->Threads()) {
        int32_t start = 0, length = 0;
        // The range is half open: a thread at 10 with length 4 holds 10 to 13. The Footnote lookup
        // passes over threads that have another kind of owner.
        if (s->ThreadRange(t.dict, &start, &length) && index >= start && index < start + length &&
            db->Get<Footnote>(t.dict))
            return t.dict;
    }
    return kInvalidUID;
}

void RegisterFootnoteClasses(ObjectModel& om)
{
    om.RegisterBuiltinClass(kFootnoteRefBoss, ClassID(), &Make<Footnote>);
    om.RegisterImplementation(
        {kFootnoteCommandImpl, &FootnoteCommand::Create, &FootnoteCommand::Destroy, nullptr, nullptr, {}});
    om.RegisterBuiltinClass(kInsertFootnoteCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kFootnoteCommandImpl}});
}

} // namespace host
