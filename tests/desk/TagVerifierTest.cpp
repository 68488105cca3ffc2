// The tag verifier's check of a document's tags.
#include "DeskSession.h"
#include "LxPageItem.h"
#include "LxTagVerifier.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <gtest/gtest.h>

namespace tagverifiertest {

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
    for (int i = 0; i < 2; ++i) {
        host::UID frame = 0;
        ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]),
                                               host::kSplineItemBoss, host::PMRect(10, 10, 50, 50),
                                               host::ItemShape::kRectangle, &frame),
                  host::kSuccess);
        LxPageItem box(host::UIDRef(db, frame));
        box.SetTagObjectType(6);
        box.SetTagObjectId(4711); // no content: the tag is wrong
        // The indices 3 and 4 keep the two boxes apart under the shared id 4711, so HasEntry can
        // tell which of them was reached.
        box.SetTagIndex(3 + i);
        boxes.push_back(box);
    }
    // One answer is enough: the first wrong box asks, No ends the check, and a second question
    // would show as another message below.
    desk.dialogs.answers = {2}; // No
    LxTagVerifier verifier(host::UIDRef(db, 0));
    verifier.Verify();
    // The whole list is compared, so this also proves that "Verification finalized" was not shown.
    EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{L"Thix box has incorrect tag.\nDo you want to continue?"});
    // The first box has its entry even though the check stopped at it.
    EXPECT_TRUE(verifier.HasEntry(4711, 3));
    EXPECT_FALSE(verifier.HasEntry(4711, 4)); // the second box was not reached
}

} // namespace tagverifiertest
