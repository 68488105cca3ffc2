// Duplicating pages of one document into another.
#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/DuplicatePages.h"

#include "SessionWithDocument.h"

#include <gtest/gtest.h>

namespace duplicatepagestest {

using namespace host;

// A template of spreads [p0 p1] [p2], a box on p1 and one on p2, and an empty target.
class DuplicatePagesTest : public ::testing::Test {
protected:
    // Both documents live in one session. The source starts with one page; a second is added to
    // its first spread and a third comes with a new spread, which gives the three pages asserted
    // before the boxes are placed.
    void SetUp() override
    {
        target = env.doc;
        source = env.session.NewDocument(DocumentSetup{});
        src = source.db;
        ASSERT_EQ(LayoutCmds::NewPages(UIDRef(src, GetDocument(src)->Spreads()[0]), -1, 1), kSuccess);
        ASSERT_EQ(LayoutCmds::NewSpread(src, -1, 1, false), kSuccess);
        pages = GetDocument(src)->Pages();
        ASSERT_EQ(pages.size(), 3u);
        boxOnP1 = NewBoxOnPage(pages[1], {10, 20, 60, 80});
        boxOnP2 = NewBoxOnPage(pages[2], {5, 5, 15, 15});
    }
    // A box at `r` in the page's own coordinates.
    UID NewBoxOnPage(UID page, PMRect r)
    {
        // NewPageItem takes spread coordinates, so the page's matrix maps the rectangle first.
        // Without it, a box meant for p1 would be placed relative to the spread and not to its
        // page.
        const auto* p = src->Get<Page>(page);
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(src, p->GetSpread()), kSplineItemBoss, p->InnerToParent().Transform(r),
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        return uid;
    }
    // The item's bounds relative to the page it lies on.
    static PMRect OnPage(Database* db, UID item)
    {
        // The inverse of the mapping in NewBoxOnPage. Comparing page-relative bounds lets a source
        // item and its copy match even if their pages lie at different places on their spreads.
        const UID page = Geometry::OwnerPage(db, item);
        return db->Get<Page>(page)->InnerToParent().Inverse().Transform(Geometry::SpreadBounds(db, item));
    }

    terntest::SessionWithDocument env;
    UIDRef target, source;
    Database* src = nullptr;
    std::vector<UID> pages;
    UID boxOnP1 = 0, boxOnP2 = 0;
};

TEST_F(DuplicatePagesTest, RunsOfASpreadBecomeOneSpreadWithTheirItems)
{
    Database* db = target.db;
    const UID oldSpread = GetDocument(db)->Spreads()[0];
    // Undo steps are counted in the target, the document that is changed; the source is only read.
    const int32_t undoSteps = db->CountUndoSteps();
    UIDList list(src);
    // p0 and p1 follow each other and share a source spread, so they form one run and stay
    // together. p2 comes from another spread and gets one of its own, placed first because it is
    // listed first.
    for (UID p : {pages[2], pages[0], pages[1]}) list.push_back(p);
    UIDList spreads;
    ASSERT_EQ(DuplicatePages::Run(list, target, 0, &spreads), kSuccess);
    EXPECT_EQ(db->CountUndoSteps(), undoSteps + 1);

    // [p2] then [p0 p1], before the target's own spread.
    ASSERT_EQ(spreads.size(), 2u);
    EXPECT_EQ(GetDocument(db)->Spreads(), (std::vector<UID>{spreads[0], spreads[1], oldSpread}));
    EXPECT_EQ(db->Get<Spread>(spreads[0])->PageCount(), 1);
    EXPECT_EQ(db->Get<Spread>(spreads[1])->PageCount(), 2);

    // p1 was the second page of its spread, and its copy keeps that place, hence index 1 in the
    // second new spread.
    const UID newP2 = db->Get<Spread>(spreads[0])->Pages()[0], newP1 = db->Get<Spread>(spreads[1])->Pages()[1];
    for (const auto& [page, box] : {std::pair{newP2, boxOnP2}, std::pair{newP1, boxOnP1}}) {
        const std::vector<UID> items = LayoutOps::ItemsOnPage(db, page);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(OnPage(db, items[0]), OnPage(src, box));
    }
    // p0 had no box, so its copy must be empty; the box of p1 must not be counted for its
    // neighbour.
    EXPECT_TRUE(LayoutOps::ItemsOnPage(db, db->Get<Spread>(spreads[1])->Pages()[0]).empty());

    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(GetDocument(db)->Spreads(), (std::vector<UID>{oldSpread}));
}

TEST_F(DuplicatePagesTest, NothingOrNoPagesIsRefused)
{
    UIDList notPages(src);
    // A box is a page item and not a page, so a list holding only it has nothing to duplicate.
    notPages.push_back(boxOnP1);
    EXPECT_NE(DuplicatePages::Run(UIDList(src), target, 0), kSuccess);
    EXPECT_NE(DuplicatePages::Run(notPages, target, 0), kSuccess);
    // The target keeps the one spread it started with, so neither refused call left a new one
    // behind.
    EXPECT_EQ(GetDocument(target.db)->Spreads().size(), 1u);
}

TEST_F(DuplicatePagesTest, ASpreadIsDuplicatedAfterItselfWithItsItems)
{
    // Held by value, so it keeps the old order after the duplication changes the document's own
    // list.
    const std::vector<UID> before = GetDocument(src)->Spreads();
    UID made = kInvalidUID;
    // Source and target are the same document here. The copy goes right after its original, ahead
    // of the spread that followed it, and not to the end.
    ASSERT_EQ(DuplicatePages::DuplicateSpread(UIDRef(src, before[0]), &made), kSuccess);
    EXPECT_EQ(GetDocument(src)->Spreads(), (std::vector<UID>{before[0], made, before[1]}));
    const std::vector<UID>& pagesOfCopy = src->Get<Spread>(made)->Pages();
    ASSERT_EQ(pagesOfCopy.size(), 2u);
    const std::vector<UID> items = LayoutOps::ItemsOnPage(src, pagesOfCopy[1]);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(OnPage(src, items[0]), OnPage(src, boxOnP1));
    EXPECT_NE(DuplicatePages::DuplicateSpread(UIDRef(src, pages[0])), kSuccess); // a page is no spread
}

} // namespace duplicatepagestest
