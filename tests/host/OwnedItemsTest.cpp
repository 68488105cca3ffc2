// Owned items of plug-in classes: the host asks them for a memento and a delete command
// when their anchor is deleted, and copies them with their thread when their anchor is
// copied, within a document or into another.
#include "app/Session.h"
#include "model/OwnedItemProtocol.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Scrap.h"

#include <gtest/gtest.h>

namespace owneditemstest {

using namespace host;

// Plugs three small classes into the object model (a note item, its memento and its delete
// command) and drives them by deleting, copying and failing to paste the note's anchor. The item
// hands out a memento that stands for the note: on deletion it supplies the command that removes
// the note's UID, on a copy Paste makes a new UID and Restore fills the new thread from the text
// CopyOut kept. The classes report what was called through the global gCalls, which SetUp clears.
// The fixture supplies a story whose anchor owns a note with the thread text "note".
constexpr PluginID kPlugIn{0xF3400};
constexpr ImplementationID kOwnedImpl{0xF3401}, kMementoImpl{0xF3402}, kDeleteImpl{0xF3403};
constexpr ClassID kNoteBoss{0xF3410}, kNoteMementoBoss{0xF3411}, kDeleteNoteCmdBoss{0xF3412};

struct Calls {
    int copyOut = 0, deleted = 0, deleteCmds = 0, restored = 0;
    bool failPaste = false;
    // Copy of the map Paste was given, taken after it added its own old-to-new pair.
    std::map<UID, UID> xref;
};
Calls gCalls;

class NoteMemento : public CPMUnknown<ITextModelMemento> {
public:
    using CPMUnknown::CPMUnknown;
    // Keeps the thread's text while the note still has its anchor. If no story anchors the note or
    // it has no thread, mKept stays as it was.
    void CopyOut() override
    {
        ++gCalls.copyOut;
        Story* s = StoryOf(mNote);
        int32_t start = 0, length = 0;
        if (s && s->ThreadRange(mNote.uid, &start, &length)) mKept = s->Text(start, length);
    }
    void Cut() override {}
    // Deletes nothing itself: the command goes into cmds for the caller to run. That is why gCalls
    // counts requests (deleted) apart from runs (deleteCmds).
    void Delete(std::vector<InterfacePtr<ICommand>>& cmds) override
    {
        ++gCalls.deleted;
        InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kDeleteNoteCmdBoss);
        cmd->SetItemList(UIDList(mNote));
        cmds.push_back(cmd);
    }
    // Makes the new note in the target's database. Returning kInvalidUID reports failure, and this
    // happens before a UID is made, so a failed paste leaves no stray object.
    UID Paste(const UIDRef& story, int32_t, std::map<UID, UID>& xref) override
    {
        if (gCalls.failPaste) return kInvalidUID;
        const UID made = story.db->NewUID(kNoteBoss);
        xref[mNote.uid] = made;
        gCalls.xref = xref;
        // From here the memento stands for the new note. The xref entry has to be written first,
        // because its key is the old UID.
        mNote = UIDRef(story.db, made);
        return made;
    }
    // Looks up the story by the UID Paste stored, so the new note must already be owned by an
    // anchor in the target; without one it fails. AddThread gives the position where the kept text
    // goes in.
    ErrorCode Restore() override
    {
        ++gCalls.restored;
        Story* s = StoryOf(mNote);
        if (!s) return kFailure;
        s->InsertUnits(s->AddThread(mNote.uid), mKept);
        return kSuccess;
    }
    UIDRef mNote;
    std::u16string mKept;

private:
    static Story* StoryOf(const UIDRef& note)
    {
        // An anchor may sit at position 0, so the test is >= 0; a negative result means this story
        // does not own the note.
        for (UID uid : TextModel::Stories(note.db))
            if (Story* s = TextModel::GetStory(note.db, uid); s && s->AnchorOf(note.uid) >= 0) return s;
        return nullptr;
    }
};

class NoteOwned : public CPMUnknown<IOwnedItem> {
public:
    using CPMUnknown::CPMUnknown;
    InterfacePtr<ITextModelMemento> NewMemento() override
    {
        ObjRef<HostObject> boss = GetObjectModel().CreateObject(kNoteMementoBoss);
        auto memento = QueryAs<ITextModelMemento>(boss.get());
        // The cast holds because SetUp registers kNoteMementoBoss with the implementation that
        // creates a NoteMemento.
        static_cast<NoteMemento*>(memento.get())->mNote = GetBoss()->GetRef();
        return memento;
    }
    InterfacePtr<ICommand> NewDeleteCommand() override { return {}; }
};

class DeleteNoteCmd : public Command {
public:
    using Command::Command;
    void Do() override
    {
        ++gCalls.deleteCmds;
        GetItemList().GetDataBase()->DeleteUID(GetItemList()[0]);
    }
};

template <class T, class I>
ImplementationEntry OwnedTestEntry(ImplementationID id)
{
    return {id, [](HostObject* b) -> IPMUnknown* { return static_cast<I*>(new T(b)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); }, nullptr, nullptr, kPlugIn};
}

class OwnedItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls = {};
        ObjectModel& om = GetObjectModel();
        om.RegisterImplementation(OwnedTestEntry<NoteOwned, IOwnedItem>(kOwnedImpl));
        om.RegisterImplementation(OwnedTestEntry<NoteMemento, ITextModelMemento>(kMementoImpl));
        om.RegisterImplementation(OwnedTestEntry<DeleteNoteCmd, ICommand>(kDeleteImpl));
        om.RegisterClass({kNoteBoss, ClassID(), {{IID_IOWNEDITEM, kOwnedImpl}}}, kPlugIn);
        om.RegisterClass({kNoteMementoBoss, ClassID(), {{IID_ITEXTMODELMEMENTO, kMementoImpl}}}, kPlugIn);
        om.RegisterClass({kDeleteNoteCmdBoss, ClassID(), {{IID_ICOMMAND, kDeleteImpl}}}, kPlugIn);
        db = session.NewDocument().db;
        // The anchor character U+FEFF follows "a" (0) and "b" (1), which puts it at position 2.
        story = NewStory(db, L"ab\uFEFFcd");
        // A note owned by the anchor at 2, with a thread of its own.
        note = db->NewUID(kNoteBoss);
        S(story)->SetOwnedItem(2, {note, kNoteBoss});
        ASSERT_EQ(TextCmds::InsertText(story, S(story)->AddThread(note), L"note"), kSuccess);
        // Drops the setup's undo steps, so one Undo in a test takes back that test's own edit.
        db->ClearUndo();
    }
    void TearDown() override
    {
        // The documents hold objects of the test's classes: they go before the classes do.
        for (Database* d : session.Documents()) EXPECT_EQ(session.CloseDocument(d), kSuccess);
        GetObjectModel().UnregisterPlugin(kPlugIn);
    }
    static UIDRef NewStory(Database* d, const std::wstring& text)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(d, &uid), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(d, uid), 0, text), kSuccess);
        return UIDRef(d, uid);
    }
    static Story* S(const UIDRef& r) { return TextModel::GetStory(r.db, r.uid); }
    // Gives "-" when there is no such thread, to tell that apart from an empty one.
    static std::wstring ThreadText(const UIDRef& r, UID dict)
    {
        int32_t start = 0, length = 0;
        return S(r)->ThreadRange(dict, &start, &length) ? S(r)->WideText(start, length) : L"-";
    }

    Session session;
    Database* db = nullptr;
    UIDRef story;
    UID note = kInvalidUID;
};

TEST_F(OwnedItemsTest, DeletingTheAnchorRunsTheItemsDeleteCommandAndUndoRestores)
{
    // Takes positions 1 and 2, the "b" and the anchor.
    ASSERT_EQ(TextCmds::DeleteText(story, 1, 2), kSuccess);
    EXPECT_EQ(gCalls.deleted, 1);
    EXPECT_EQ(gCalls.deleteCmds, 1);
    EXPECT_FALSE(db->IsValidUID(note));
    EXPECT_TRUE(S(story)->Threads().empty());

    ASSERT_EQ(db->Undo(), kSuccess); // one step: the text, the thread and the item
    EXPECT_TRUE(db->IsValidUID(note));
    EXPECT_EQ(S(story)->AnchorOf(note), 2);
    EXPECT_EQ(ThreadText(story, note), L"note");
}

TEST_F(OwnedItemsTest, CopiedAnchorCarriesANewItemWithItsThread)
{
    Database* other = session.NewDocument().db;
    // Copying to position 1 puts the new anchor at 1. In the same story this also moves the
    // original anchor from 2 to 4, so the note is looked up by UID afterwards.
    for (const UIDRef& target : {NewStory(other, L"xy"), story}) {
        SCOPED_TRACE(target.db == db ? "same document" : "other document");
        gCalls.restored = 0;
        ASSERT_EQ(ItemCopy::CopyText(story, 2, 2, target, 1, 0), kSuccess);
        EXPECT_EQ(gCalls.restored, 1);
        const OwnedItem copied = S(target)->OwnedItems().at(1);
        // Within one document the copy needs a UID of its own. UIDs of another document are
        // numbered separately and may happen to equal the note's, so there it just has to be
        // valid.
        EXPECT_NE(copied.uid, target.db == db ? note : kInvalidUID);
        EXPECT_EQ(copied.cls, kNoteBoss);
        EXPECT_EQ(target.db->GetClass(copied.uid), kNoteBoss);
        EXPECT_EQ(gCalls.xref.at(note), copied.uid);
        EXPECT_EQ(ThreadText(target, copied.uid), L"note");
    }
    EXPECT_EQ(ThreadText(story, note), L"note");
}

TEST_F(OwnedItemsTest, AFailedPasteLeavesTheTargetAsItWas)
{
    gCalls.failPaste = true;
    Database* other = session.NewDocument().db;
    const UIDRef target = NewStory(other, L"xy");
    EXPECT_NE(ItemCopy::CopyText(story, 2, 1, target, 1, 0), kSuccess);
    EXPECT_EQ(S(target)->WideText(), L"xy");
    EXPECT_TRUE(S(target)->OwnedItems().empty());
}

} // namespace owneditemstest
