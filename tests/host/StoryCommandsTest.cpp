/*
 * Exercises the import state that StoryImport keeps per story: a prepared mark and a boolean
 * option. The fixture opens one document with two stories, and the tests change the state through
 * commands and read it back. One test follows the state through undo, redo, save and reopen; the
 * other passes a page item and an empty list.
 */
#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/StoryImport.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace storycommandstest {

using namespace host;
namespace fs = std::filesystem;

class StoryCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        db = session->NewDocument().db;
        for (UID* story : {&a, &b})
            ASSERT_EQ(TextCmds::NewStory(db, story), kSuccess);
    }
    void TearDown() override
    {
        // Destroyed in the reverse of SetUp, so the temporary home still exists while the session
        // shuts down.
        session.reset();
        home.reset();
    }
    UIDRef Ref(UID uid) const { return UIDRef(db, uid); }
    UIDList Both() const
    {
        UIDList list(db);
        list.push_back(a);
        list.push_back(b);
        return list;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    // Not owned here. Ref and Both read it at call time, so a test that closes the document must
    // assign the reopened one before using them.
    Database* db = nullptr;
    UID a = kInvalidUID, b = kInvalidUID;
};

TEST_F(StoryCommandsTest, PrepareAndOptionAreUndoableAndSavedWithTheStory)
{
    EXPECT_FALSE(StoryImport::IsPrepared(Ref(a)));
    EXPECT_TRUE(StoryImport::GetOption(Ref(a))) << "on until set";
    const int level = db->GetUndoLevel();
    ASSERT_EQ(StoryImport::Prepare(Ref(a)), kSuccess);
    ASSERT_EQ(StoryImport::SetOption(Both(), false), kSuccess);
    // Setting the option on two stories counts as one step: one for Prepare plus one for
    // SetOption.
    EXPECT_EQ(db->GetUndoLevel(), level + 2);
    EXPECT_TRUE(StoryImport::IsPrepared(Ref(a)));
    EXPECT_FALSE(StoryImport::IsPrepared(Ref(b)));
    EXPECT_FALSE(StoryImport::GetOption(Ref(b)));

    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_TRUE(StoryImport::GetOption(Ref(a)));
    EXPECT_TRUE(StoryImport::GetOption(Ref(b)));
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_FALSE(StoryImport::IsPrepared(Ref(a)));
    // Both steps are redone so that the saved file holds values other than the defaults.
    ASSERT_EQ(db->Redo(), kSuccess);
    ASSERT_EQ(db->Redo(), kSuccess);

    fs::path file = fs::path(home->Path().string()) / "stories.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    db = session->OpenDocument(file).db;
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(StoryImport::IsPrepared(Ref(a)));
    EXPECT_FALSE(StoryImport::IsPrepared(Ref(b)));
    EXPECT_FALSE(StoryImport::GetOption(Ref(a)));
    EXPECT_FALSE(StoryImport::GetOption(Ref(b)));
}

TEST_F(StoryCommandsTest, RefuseWhatIsNotAStoryAndChangeNothing)
{
    UID item = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads().front()), kSplineItemBoss,
                                      PMRect{0, 0, 10, 10}, ItemShape::kRectangle, &item),
              kSuccess);
    UIDList mixed = Both();
    // The item comes after two valid stories, so a command that wrote while walking the list would
    // already have changed the first.
    mixed.push_back(item);
    EXPECT_NE(StoryImport::SetOption(mixed, false), kSuccess);
    EXPECT_TRUE(StoryImport::GetOption(Ref(a)));
    EXPECT_NE(StoryImport::Prepare(Ref(item)), kSuccess);
    EXPECT_FALSE(StoryImport::IsPrepared(Ref(item)));
    // A non-story reads false, although an unset story reads true.
    EXPECT_FALSE(StoryImport::GetOption(Ref(item)));
    EXPECT_EQ(StoryImport::SetOption(UIDList(db), false), kSuccess);
}

} // namespace storycommandstest
