// The tag verifier's check of a document's tags.
#include "DeskSession.h"
#include "document/LxPageItem.h"
#include "LxTagVerifier.h"

#include "model/Layout.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "TernIDs.h"

#include "model/LayoutCmds.h"
#include "model/TextAttributes.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "ui/SelectionManager.h"
#include "ui/ToolBox.h"

#include <gtest/gtest.h>

namespace tagverifiertest {

// A new document has no tags to complain about, so the closing message must be the only one. The
// next tests rely on this: its absence there shows that the check was broken off.
TEST(DeskTagVerifier, ACleanDocumentEndsWithTheFinalMessage)
{
    terntest::DeskSession desk;
    host::Database* db = desk.session.NewDocument({}).db;
    LxTagVerifier verifier(host::UIDRef(db, 0));
    verifier.Verify();
    EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{L"Verification finalized"});
}

TEST(DeskTagVerifier, NoToAWrongBoxTagStopsTheCheckWithoutTheFinalMessage)
{
    terntest::DeskSession desk;
    host::Database* db = desk.session.NewDocument({}).db;
    std::vector<LxPageItem> boxes;
    // Both boxes carry the same type and content id and differ only in their index, 3 and 4. That
    // lets HasEntry tell below which of them the verifier came to.
    for (int i = 0; i < 2; ++i) {
        host::UID frame = 0;
        ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]),
                                               host::kSplineItemBoss, host::PMRect(10, 10, 50, 50),
                                               host::ItemShape::kRectangle, &frame),
                  host::kSuccess);
        LxPageItem box(host::UIDRef(db, frame));
        box.SetTagObjectType(6);
        box.SetTagObjectId(4711); // no content: the tag is wrong
        box.SetTagIndex(3 + i);
        boxes.push_back(box);
    }
    // One answer suffices because the refusal at the first box must end the run; the single
    // expected message confirms that no second question was asked.
    desk.dialogs.answers = {2}; // No
    LxTagVerifier verifier(host::UIDRef(db, 0));
    verifier.Verify();
    EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{L"Thix box has incorrect tag.\nDo you want to continue?"});
    // The wrong tag is entered before the user's answer stops the check, so being wrong does not
    // keep a tag out of the entries.
    EXPECT_TRUE(verifier.HasEntry(4711, 3));
    EXPECT_FALSE(verifier.HasEntry(4711, 4)); // the second box was not reached
    // The wrong box is shown selected, alone.
    host::SelectionManager* selection = host::SelectionManager::Get();
    ASSERT_NE(selection, nullptr);
    // `boxes` keeps the creation order, so element 0 is the box with index 3, the one the question
    // was about.
    EXPECT_EQ(selection->SelectedItems(), host::UIDList(boxes[0].GetUIDRef()));
}

// A wrong text tag is shown as its range selected with the text tool, whichever tool was
// active; without a text tool nothing is selected.
TEST(DeskTagVerifier, AWrongTextTagIsSelectedWithTheTextTool)
{
    // Each round has its own session, and the tool box is loaded in the first only. The message
    // must be the same in both; just the selection may differ.
    for (const bool withTools : {true, false}) {
        SCOPED_TRACE(withTools);
        terntest::DeskSession desk;
        host::ToolBox& tools = host::GetToolBox();
        // The tool box is reached through a global function and not through the session, so it is
        // emptied before and after each round. Otherwise tools left from one round could decide
        // the outcome of the next.
        tools.Clear();
        if (withTools) {
            tools.Load();
            // Activates the first tool found outside the text selection slot. Without this the
            // text tool might already be active, and the check at the end would not prove that the
            // verifier switched to it.
            for (int32_t i = 0; i < tools.Count(); ++i) // another tool active first
                if (tools.SlotOf(tools.GetNthTool(i)) != host::kTextSelectionSlot) {
                    ASSERT_TRUE(tools.SetActiveTool(tools.GetNthTool(i), tools.SlotOf(tools.GetNthTool(i))));
                    break;
                }
        }
        host::Database* db = desk.session.NewDocument({}).db;
        host::UID frame = 0;
        ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]),
                                               host::kTextFrameBoss, host::PMRect(10, 10, 200, 200),
                                               host::ItemShape::kRectangle, &frame),
                  host::kSuccess);
        host::UID storyUid = host::kInvalidUID;
        ASSERT_EQ(host::TextCmds::NewStory(db, &storyUid, frame), host::kSuccess);
        const host::UIDRef story(db, storyUid);
        ASSERT_EQ(host::TextCmds::InsertText(story, 0, L"Hello world"), host::kSuccess);
        host::PlugInAttr tag = host::MakePlugInAttr(tern::kOvLxDataTagTextAttrBoss);
        host::QueryAs<IOvLxDataTagTextAttr>(tag.boss.get())->Set(L"Body", 5, 6, 4711); // no such content
        // The arguments are start 6 and length 5, which covers "world" in "Hello world". The
        // selection expected below therefore runs from 6 to 6 + 5 = 11.
        ASSERT_EQ(host::TextCmds::ApplyAttributes(story, 6, 5, {{tern::kOvLxDataTagTextAttrBoss, tag}}),
                  host::kSuccess);

        desk.dialogs.answers = {2}; // No
        LxTagVerifier verifier(host::UIDRef(db, 0));
        verifier.Verify();
        EXPECT_EQ(desk.Messages(),
                  std::vector<std::wstring>{L"Thix text has incorrect tag.\nDo you want to continue?"});
        host::SelectionManager* selection = host::SelectionManager::Get();
        ASSERT_NE(selection, nullptr);
        // Holds in both rounds: a text tag is shown by its range, so the frame around it must not
        // become selected as an item.
        EXPECT_TRUE(selection->SelectedItems().empty());
        EXPECT_EQ(selection->HasTextSelection(), withTools);
        if (withTools) {
            EXPECT_EQ(selection->TextStory(), story);
            EXPECT_EQ(selection->TextStart(), 6);
            EXPECT_EQ(selection->TextEnd(), 11);
            // Compared with the tool box's own text tool, since selecting the range has to leave
            // that tool active in place of the one activated above.
            EXPECT_EQ(tools.GetActiveTool(), tools.QueryTool(host::kTextToolBoss));
        }
        tools.Clear();
    }
}

} // namespace tagverifiertest
