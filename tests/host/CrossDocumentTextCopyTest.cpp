// Copying text between stories of two documents.
#include "app/Session.h"
#include "model/Layout.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Scrap.h"

#include <gtest/gtest.h>

namespace crossdoccopytest {

using namespace host;

// Sets up two documents in one session, each with a style of the same name but its own UID, and
// copies a styled text from one to the other. TextCmds::CopyText refuses that pair of databases,
// while ItemCopy::CopyText carries it out and also accepts two stories of one document.
UIDRef NewTextStory(Database* db, const std::wstring& text)
{
    UID story = kInvalidUID;
    EXPECT_EQ(TextCmds::NewStory(db, &story), kSuccess);
    if (!text.empty()) {
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
    }
    return UIDRef(db, story);
}

TEST(CrossDocumentTextCopyTest, TextArrivesWithStylesMatchedByName)
{
    Session session;
    Database* a = session.NewDocument().db;
    Database* b = session.NewDocument().db;
    UID bodyA = kInvalidUID, bodyB = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStyle(a, true, L"Body", {}, kInvalidUID, kInvalidUID, &bodyA), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(b, true, L"Body", {}, kInvalidUID, kInvalidUID, &bodyB), kSuccess);
    const UIDRef from = NewTextStory(a, L"server text"), to = NewTextStory(b, L"old");
    ASSERT_EQ(TextCmds::ApplyStyle(from, 0, 11, bodyA, true), kSuccess);

    // The plain command keeps to one database.
    EXPECT_NE(TextCmds::CopyText(from, 0, 11, to, 0, 3), kSuccess);
    // Replaces the three characters of "old" with all eleven of the source.
    ASSERT_EQ(ItemCopy::CopyText(from, 0, 11, to, 0, 3), kSuccess);
    const Story* story = TextModel::GetStory(b, to.uid);
    EXPECT_EQ(story->WideText(), L"server text");
    // The source text wore bodyA, so finding bodyB shows that the target's own style was used.
    EXPECT_EQ(story->ParaStyleAt(0), bodyB);

    // Within one database it is the plain command.
    const UIDRef other = NewTextStory(a, L"x");
    ASSERT_EQ(ItemCopy::CopyText(from, 0, 6, other, 0, 1), kSuccess);
    EXPECT_EQ(TextModel::GetStory(a, other.uid)->WideText(), L"server");
}

} // namespace crossdoccopytest
