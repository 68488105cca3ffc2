// Hidden text: created at an anchor, edited, deleted and undone with its anchor, copied
// into another document, saved and reopened.
#include "IHidTxtModel.h"
#include "SessionWithDocument.h"
#include "TernCoreInProcess.h"
#include "TernIDs.h"

#include "model/OwnedItemProtocol.h"
#include "model/ParcelList.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Scrap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace hiddentexttest {

using host::UID;
using host::UIDRef;

// Creates, fills, deletes, copies and reloads hidden-text objects through their commands. The
// object is anchored by a U+FEFF character in the visible text, while its own text sits in a
// separate thread of the same story, behind the primary text, and ends in a carriage return. The
// helpers run the create and modify commands and read the hidden text back, so each test can
// compare visible text, anchor position, thread and hidden text independently.
class HiddenTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        terntest::RegisterTernCoreInProcess();
        env = std::make_unique<terntest::SessionWithDocument>();
        // Each digit equals its own index, so positions in the tests can be read off the text: 5
        // lies between "4" and "5".
        story = NewStory(env->db, L"0123456789");
    }
    static UIDRef NewStory(host::Database* db, const std::wstring& text)
    {
        UID uid = host::kInvalidUID;
        EXPECT_EQ(host::TextCmds::NewStory(db, &uid), host::kSuccess);
        EXPECT_EQ(host::TextCmds::InsertText(UIDRef(db, uid), 0, text), host::kSuccess);
        return UIDRef(db, uid);
    }
    // Looks the story up on each call, so no test holds a story pointer across an undo or a
    // reopen.
    static host::Story* S(const UIDRef& ref) { return host::TextModel::GetStory(ref.db, ref.uid); }
    // Runs the create command; the new object, or an invalid one.
    static host::ErrorCode Create(const UIDRef& at, int64_t position, UIDRef* made = nullptr)
    {
        host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kHidTxtModelCreateCmdBoss);
        EXPECT_TRUE(cmd);
        cmd->SetItemList(host::UIDList(at));
        cmd->Data().Set(host::IID_IINTDATA, position);
        const host::ErrorCode err = host::CmdUtils::ProcessCommand(cmd.get());
        // The command receives the story in its item list and leaves the new object there, so the
        // list is read only after processing. Any size other than one yields an invalid reference.
        if (made) *made = cmd->GetItemList().size() == 1 ? UIDRef(at.db, cmd->GetItemList()[0]) : UIDRef();
        return err;
    }
    // The text is passed without a carriage return; the command keeps the closing one itself.
    static host::ErrorCode Modify(const UIDRef& object, const std::wstring& text)
    {
        host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kHidTxtModelModifyTextCmdBoss);
        cmd->SetItemList(host::UIDList(object));
        cmd->Data().Set(host::IID_ISTRINGDATA, text);
        return host::CmdUtils::ProcessCommand(cmd.get());
    }
    // The hidden text of an object, closing carriage return included; "-" when it has none.
    static std::wstring Hidden(const UIDRef& object)
    {
        host::InterfacePtr<IHidTxtModel> model(object);
        int32_t start = 0, length = 0;
        // "-" cannot be mistaken for real hidden text, which always ends in a carriage return
        // here.
        if (!model || !model->GetHiddenRange(&start, &length)) return L"-";
        const UIDRef s = model->GetTextModel();
        return S(s)->WideText(start, length);
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    // A database and UID pair. The UID is still good after a save and reopen, but has to be paired
    // with the new database.
    UIDRef story;
};

TEST_F(HiddenTextTest, CreatedAtItsAnchorWithOneCarriageReturn)
{
    UIDRef object;
    ASSERT_EQ(Create(story, 5, &object), host::kSuccess);
    ASSERT_NE(object.uid, host::kInvalidUID);
    EXPECT_EQ(env->db->GetClass(object.uid), tern::kHidTxtModelBoss);
    // The anchor takes index 5 and moves "56789" up by one.
    EXPECT_EQ(S(story)->WideText(), L"01234\uFEFF56789");
    EXPECT_EQ(S(story)->AnchorOf(object.uid), 5);
    EXPECT_EQ(S(story)->OwnedItems().at(5).cls, tern::kHidTxtModelBoss);
    EXPECT_EQ(Hidden(object), L"\r");
    host::InterfacePtr<IHidTxtModel> model(object);
    EXPECT_TRUE(model->IsThreaded());
    EXPECT_EQ(model->GetTextModel(), story);

    // The dictionary and the thread answer for the hidden range.
    host::InterfacePtr<host::IStoryThreadDict> dict(object);
    host::InterfacePtr<host::IStoryThread> thread(object);
    ASSERT_TRUE(dict && thread);
    int32_t start = 0, span = 0;
    ASSERT_TRUE(dict->GetThreadRange(&start, &span));
    // The hidden thread begins exactly where the primary text ends, and its span of 1 is the lone
    // carriage return.
    EXPECT_EQ(start, S(story)->PrimaryLength());
    EXPECT_EQ(span, 1);
    EXPECT_EQ(thread->GetTextStart(), start);
    EXPECT_EQ(thread->GetTextEnd(), start + 1);
    // The anchor range is asked for with the threaded flag off, and still reports the single
    // anchor character at 5.
    model->SetThreaded(false);
    dict->GetAnchorRange(&start, &span);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(span, 1);
}

// The thread's parcel list has no parcels and composes nothing; it belongs to the
// hidden-text object's story and thread.
TEST_F(HiddenTextTest, ParcelListWithoutParcels)
{
    UIDRef object;
    ASSERT_EQ(Create(story, 5, &object), host::kSuccess);
    host::InterfacePtr<host::IStoryThread> thread(object);
    ASSERT_TRUE(thread);
    const UIDRef listRef = thread->GetParcelList();
    // The object serves as its own parcel list, so the three interfaces below are queried from the
    // same UID.
    EXPECT_EQ(listRef, object);
    host::InterfacePtr<host::IParcelList> list(listRef);
    host::InterfacePtr<host::ITextParcelListData> data(listRef);
    host::InterfacePtr<host::ITextParcelListComposer> composer(listRef);
    ASSERT_TRUE(list && data && composer);

    EXPECT_EQ(list->GetParcelCount(), 0);
    EXPECT_TRUE(list->GetParcelKey(0).IsEmpty());
    EXPECT_EQ(list->GetParcelIndex(host::ParcelKey{0}), -1);
    EXPECT_TRUE(list->GetParcelBounds(host::ParcelKey{0}).IsEmpty());
    const host::PMMatrix m = list->GetParcelToFrameMatrix(host::ParcelKey{0});
    // For a key that matches no parcel the matrix is the identity: the point (3, 4) comes back
    // unchanged and both scales are 1.
    EXPECT_EQ(m.Transform(host::PMPoint{3, 4}), (host::PMPoint{3, 4}));
    double sx = 0, sy = 0, skew = 0, rotation = 0;
    m.Decompose(&sx, &sy, &skew, &rotation);
    EXPECT_DOUBLE_EQ(sx, 1.0);
    EXPECT_DOUBLE_EQ(sy, 1.0);
    EXPECT_EQ(data->GetFirstTextIndex(host::ParcelKey{0}), -1);
    EXPECT_EQ(data->GetTextSpan(host::ParcelKey{0}), 0);
    // Even the first index of the hidden range lies in no parcel.
    EXPECT_TRUE(data->GetParcelContaining(S(story)->PrimaryLength()).IsEmpty());

    const std::wstring before = S(story)->WideText();
    EXPECT_EQ(composer->ComposeThrough(-1), 0);
    EXPECT_TRUE(composer->IsFullyComposed());
    // Composing must not alter the story's text.
    EXPECT_EQ(S(story)->WideText(), before);

    EXPECT_EQ(list->GetTextModel(), story);
    EXPECT_EQ(data->GetTextModel(), story);
    EXPECT_EQ(list->GetStoryThread(), object);
    EXPECT_EQ(data->GetStoryThread(), object);
}

TEST_F(HiddenTextTest, WhatCreatesNothing)
{
    const std::wstring before = S(story)->WideText();
    // One position lies before the story and the other far past its ten characters. The return
    // code is ignored because the two differ in it; what counts is that neither leaves an anchor,
    // a thread or an owned item behind.
    for (int64_t position : {int64_t{-1}, int64_t{50}}) {
        SCOPED_TRACE(position);
        UIDRef object;
        (void)Create(story, position, &object); // -1: a no-op; 50: the insertion fails
        EXPECT_EQ(object.uid, host::kInvalidUID);
        EXPECT_EQ(S(story)->WideText(), before);
        EXPECT_TRUE(S(story)->Threads().empty());
        EXPECT_TRUE(S(story)->OwnedItems().empty());
    }
    // An item list of two stories does nothing either.
    host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kHidTxtModelCreateCmdBoss);
    host::UIDList two(story);
    two.push_back(NewStory(env->db, L"x").uid);
    cmd->SetItemList(two);
    cmd->Data().Set(host::IID_IINTDATA, int64_t{1});
    // The command reports success although it made nothing, so the unchanged text is the real
    // check.
    EXPECT_EQ(host::CmdUtils::ProcessCommand(cmd.get()), host::kSuccess);
    EXPECT_EQ(S(story)->WideText(), before);
}

TEST_F(HiddenTextTest, ModifyKeepsTheClosingCarriageReturn)
{
    UIDRef object;
    ASSERT_EQ(Create(story, 5, &object), host::kSuccess);
    ASSERT_EQ(Modify(object, L"secret"), host::kSuccess); // only the CR: inserted before it
    EXPECT_EQ(Hidden(object), L"secret\r");
    // "secret" plus the carriage return is 7 characters; the first 6 are replaced, which leaves
    // "ab" and the same closing character.
    ASSERT_EQ(Modify(object, L"ab"), host::kSuccess); // longer: all but the CR replaced
    EXPECT_EQ(Hidden(object), L"ab\r");
    EXPECT_EQ(S(story)->WideText(), L"01234\uFEFF56789"); // the visible text is untouched
}

TEST_F(HiddenTextTest, DeletingTheAnchorDeletesItAndUndoBringsBothBack)
{
    UIDRef object;
    ASSERT_EQ(Create(story, 5, &object), host::kSuccess);
    ASSERT_EQ(Modify(object, L"kept"), host::kSuccess);
    // Removes three characters from index 4, namely "4", the anchor and "5", which leaves
    // "01236789". The object goes with its anchor although no delete command was run.
    ASSERT_EQ(host::TextCmds::DeleteText(story, 4, 3), host::kSuccess);
    EXPECT_FALSE(env->db->IsValidUID(object.uid));
    EXPECT_TRUE(S(story)->Threads().empty());
    EXPECT_EQ(S(story)->WideText(), L"01236789");
    // Length is one more than the eight characters of WideText; a leftover thread would add at
    // least its own carriage return.
    EXPECT_EQ(S(story)->Length(), 9); // no thread left after the story's end

    // A single undo restores the characters, the object, its thread and its hidden text together.
    ASSERT_EQ(env->db->Undo(), host::kSuccess);
    EXPECT_TRUE(env->db->IsValidUID(object.uid));
    EXPECT_EQ(S(story)->WideText(), L"01234\uFEFF56789");
    EXPECT_EQ(S(story)->AnchorOf(object.uid), 5);
    EXPECT_EQ(Hidden(object), L"kept\r");
    EXPECT_TRUE(host::InterfacePtr<IHidTxtModel>(object)->IsThreaded());
}

TEST_F(HiddenTextTest, DeleteCommandLeavesNoEntryForTheDeletedObject)
{
    UIDRef object;
    ASSERT_EQ(Create(story, 5, &object), host::kSuccess);
    host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kHidTxtModelDeleteCmdBoss);
    cmd->SetItemList(host::UIDList(object));
    ASSERT_EQ(host::CmdUtils::ProcessCommand(cmd.get()), host::kSuccess);
    EXPECT_FALSE(env->db->IsValidUID(object.uid));
    EXPECT_TRUE(S(story)->Threads().empty());
    // -1 means that no anchor in the story belongs to the object any more.
    EXPECT_EQ(S(story)->AnchorOf(object.uid), -1);
    // The anchor character stays, owning nothing; deleting it is harmless.
    EXPECT_EQ(S(story)->WideText(), L"01234\uFEFF56789");
    EXPECT_EQ(host::TextCmds::DeleteText(story, 5, 1), host::kSuccess);
}

TEST_F(HiddenTextTest, CopiedTextCarriesANewObjectWithTheSameText)
{
    UIDRef object;
    ASSERT_EQ(Create(story, 5, &object), host::kSuccess);
    ASSERT_EQ(Modify(object, L"hidden words"), host::kSuccess);

    host::Database* other = env->session.NewDocument().db;
    const UIDRef target = NewStory(other, L"ab");
    // Copies "4", the anchor and "5" into "ab" at index 1 and replaces nothing, so the copied
    // anchor lands at index 2.
    ASSERT_EQ(host::ItemCopy::CopyText(story, 4, 3, target, 1, 0), host::kSuccess);
    EXPECT_EQ(S(target)->WideText(), L"a4\uFEFF5b");
    const auto& owned = S(target)->OwnedItems();
    ASSERT_EQ(owned.count(2), 1u);
    // The copy lives in another database, so its UID means something only together with that
    // database.
    const UIDRef copy(other, owned.at(2).uid);
    EXPECT_EQ(other->GetClass(copy.uid), tern::kHidTxtModelBoss);
    EXPECT_EQ(Hidden(copy), L"hidden words\r");
    EXPECT_TRUE(host::InterfacePtr<IHidTxtModel>(copy)->IsThreaded());
    EXPECT_EQ(Hidden(object), L"hidden words\r"); // the source keeps its own

    // Within one document the copy is a second object, with its own thread.
    ASSERT_EQ(host::TextCmds::CopyText(story, 5, 1, story, 0, 0), host::kSuccess);
    // The anchor was pasted at index 0, so the object owned there is the copy.
    const UID second = S(story)->OwnedItems().at(0).uid;
    EXPECT_NE(second, object.uid);
    EXPECT_EQ(Hidden(UIDRef(env->db, second)), L"hidden words\r");
    EXPECT_EQ(S(story)->Threads().size(), 2u);
    ASSERT_EQ(Modify(UIDRef(env->db, second), L"x"), host::kSuccess);
    // Changing the copy must leave the original's text alone, which shows that they do not share a
    // thread.
    EXPECT_EQ(Hidden(object), L"hidden words\r");

    // Undoing the copy takes the new object and its thread away again.
    ASSERT_EQ(env->db->Undo(), host::kSuccess);
    // The undo before this took back the change to the copy's text; this one takes back the copy
    // itself.
    ASSERT_EQ(env->db->Undo(), host::kSuccess);
    EXPECT_FALSE(env->db->IsValidUID(second));
    EXPECT_EQ(S(story)->Threads().size(), 1u);
}

TEST_F(HiddenTextTest, SurvivesSaveAndReopen)
{
    UIDRef object;
    ASSERT_EQ(Create(story, 5, &object), host::kSuccess);
    ASSERT_EQ(Modify(object, L"stored"), host::kSuccess);
    const std::filesystem::path file = std::filesystem::path(env->home.Path().string()) / "hidden.indd";
    ASSERT_EQ(env->session.SaveDocumentAs(env->db, file), host::kSuccess);
    ASSERT_EQ(env->session.CloseDocument(env->db), host::kSuccess);

    const UIDRef doc = env->session.OpenDocument(file);
    ASSERT_NE(doc.db, nullptr);
    // The old database was closed, so story and object are reached again through their saved UIDs
    // in the reopened one.
    const UIDRef reopened(doc.db, story.uid);
    ASSERT_NE(S(reopened), nullptr);
    EXPECT_EQ(S(reopened)->WideText(), L"01234\uFEFF56789");
    const UIDRef kept(doc.db, object.uid);
    EXPECT_EQ(S(reopened)->AnchorOf(kept.uid), 5);
    EXPECT_EQ(Hidden(kept), L"stored\r");
    EXPECT_TRUE(host::InterfacePtr<IHidTxtModel>(kept)->IsThreaded());
}

} // namespace hiddentexttest
