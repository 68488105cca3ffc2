/*
 * Checks how PlaceAds turns a page plan into advert frames: where they land, which existing frames
 * it reuses and which it deletes. Plan builds the numbered-field record, the fixture opens a
 * document with one page to place on, and the tests read the result back through Adverts and
 * Bounds. Rectangles are measured from the margin origin both when frames are made and when they
 * are checked, so the expected numbers leave out the margins.
 */
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "SCCatalogue.h"
#include "document/TernStoryLookup.h"
#include "attributes/TernSwatches.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace placeadstest {

using namespace host;

// column and row count from 0, columns and rows are spans: {40, 1, 2, 2, 3} starts in the second
// column and third row and covers 2 x 3 modules.
struct Advert {
    int id, column, row, columns, rows;
};

// A page plan: grid and gutters (micrometres), adverts without a file to place.
SDApplyDocPage Plan(int columns, int rows, int columnGutter, int rowGutter, const std::vector<Advert>& adverts)
{
    SDApplyDocPage plan;
    // Rows come before columns in both pairs of fields, the reverse of the parameter order. All
    // four are ints, so a swap would still compile.
    plan.SetInt(7, rows);
    plan.SetInt(8, columns);
    plan.SetInt(9, rowGutter);
    plan.SetInt(10, columnGutter);
    for (const Advert& a : adverts) {
        SDDocPageAd ad;
        ad.SetInt(0, a.id);
        ad.SetInt(1, a.column);
        ad.SetInt(2, a.row);
        ad.SetInt(3, a.columns);
        ad.SetInt(4, a.rows);
        ad.SetString(5, L"ad-" + std::to_wstring(a.id));
        ad.SetInt(6, 0);
        plan.AddRecordToField(4, ad);
    }
    return plan;
}

class PlaceAdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup; // margins 36: a live area of 500 x 700
        setup.pageWidth = 572;
        setup.pageHeight = 772;
        db = session->NewDocument(setup).db;
        page = LxPage(UIDRef(db, GetDocument(db)->Pages()[0]));
    }
    void TearDown() override
    {
        // The session goes first, while its home still exists. db and page refer to its document
        // and must not be used afterwards.
        session.reset();
        home.reset();
    }
    LxPageItem Frame(PMRect fromMargins, int32_t type, int32_t id)
    {
        const PMPoint o = page.GetMarginOrigin();
        UID uid = kInvalidUID;
        // fromMargins holds four edges, not a corner and a size. The check is an EXPECT because
        // ASSERT macros need a function returning void.
        EXPECT_EQ(LayoutCmds::NewPageItem(page.GetSpreadRef(), kSplineItemBoss,
                                          PMRect{o.x + fromMargins.left, o.y + fromMargins.top, o.x + fromMargins.right,
                                                 o.y + fromMargins.bottom},
                                          ItemShape::kGraphicFrame, &uid),
                  kSuccess);
        LxPageItem item(UIDRef(db, uid));
        item.SetType(type);
        item.SetItemId(id);
        return item;
    }
    // Bounds from the margin origin.
    PMRect Bounds(const KdPageItem& item) const
    {
        const PMRect b = item.GetSpreadBounds();
        const PMPoint o = page.GetMarginOrigin();
        return {b.left - o.x, b.top - o.y, b.right - o.x, b.bottom - o.y};
    }
    // A multimap, because a plan can name one advert id twice and both frames must be counted.
    std::multimap<int32_t, LxPageItem> Adverts() const
    {
        std::vector<LxPageItem> items;
        page.GetPageItems(items, true);
        std::multimap<int32_t, LxPageItem> out;
        for (const LxPageItem& i : items)
            if (i.GetType() == 1) out.emplace(i.GetItemId(), i);
        return out;
    }
    static void ExpectRect(const PMRect& r, double x, double y, double w, double h)
    {
        EXPECT_NEAR(r.left, x, 1e-9);
        EXPECT_NEAR(r.top, y, 1e-9);
        EXPECT_NEAR(r.Width(), w, 1e-9);
        EXPECT_NEAR(r.Height(), h, 1e-9);
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    LxPage page;
};

TEST_F(PlaceAdsTest, NewAdvertsGetFramesOnTheModuleGrid)
{
    struct Case {
        const char* what;
        SDApplyDocPage plan;
        double x, y, w, h;
    };
    // Worked example: a column is (500 - 4 x 9) / 5 = 92.8 wide, a row (700 - 9 x 9) / 10 = 61.9
    // high. Column 1 starts at 92.8 + 9 = 101.8, row 2 at 2 x 70.9 = 141.8; the spans are 2 x 92.8
    // + 9 = 194.6 and 3 x 61.9 + 2 x 9 = 203.7.
    const Case cases[] = {
        // 5 columns of 92.8, 10 rows of 61.9, gutters 3175 um = 9 pt.
        {"worked example", Plan(5, 10, 3175, 3175, {{40, 1, 2, 2, 3}}), 101.8, 141.8, 194.6, 203.7},
        {"one module is the live area", Plan(1, 1, 25400, 50800, {{40, 0, 0, 1, 1}}), 0, 0, 500, 700},
        {"25400 um are 72 pt", Plan(2, 1, 25400, 0, {{40, 1, 0, 1, 1}}), 286, 0, 214, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's frame, so that each case tests a new frame and not a moved
        // one.
        for (auto& [id, item] : Adverts()) ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(item.GetUIDRef())), kSuccess);
        page.PlaceAds(c.plan);
        const auto adverts = Adverts();
        ASSERT_EQ(adverts.size(), 1u);
        const LxPageItem& frame = adverts.begin()->second;
        EXPECT_EQ(adverts.begin()->first, 40);
        ExpectRect(Bounds(frame), c.x, c.y, c.w, c.h);
        EXPECT_EQ(frame.GetTagRegistration(), L"ad-40");
        EXPECT_TRUE(frame.IsGraphicFrame());
        // The advert colour (0 without a login: black).
        EXPECT_EQ(TernSwatchToHex(frame.GetFillSwatch(), frame.GetUIDRef()), L"#000000");
    }
}

TEST_F(PlaceAdsTest, ExistingAdvertsMoveKeepingTheirColourAndStaleOnesGo)
{
    LxPageItem kept = Frame({0, 0, 10, 10}, 1, 7);
    kept.SetFillColor(0xFF0000);
    const UID red = kept.GetFillSwatch();
    // Its id 8 is not in the plan, so it must go. The next frame has the same id but another type,
    // which shows that the id alone does not condemn a frame.
    const LxPageItem stale = Frame({20, 0, 30, 10}, 1, 8);
    const LxPageItem other = Frame({40, 0, 50, 10}, 2, 8); // not an advert frame
    const LxPageItem plain = Frame({60, 0, 70, 10}, 0, 0);

    // Advert 9 twice: the second one gets a frame of its own.
    page.PlaceAds(Plan(5, 10, 3175, 3175, {{7, 1, 2, 2, 3}, {9, 0, 0, 1, 1}, {9, 4, 9, 1, 1}}));
    EXPECT_TRUE(db->IsValidUID(kept.GetUIDRef().uid));
    ExpectRect(Bounds(kept), 101.8, 141.8, 194.6, 203.7);
    EXPECT_EQ(kept.GetFillSwatch(), red);
    EXPECT_FALSE(db->IsValidUID(stale.GetUIDRef().uid));
    EXPECT_TRUE(db->IsValidUID(other.GetUIDRef().uid));
    EXPECT_TRUE(db->IsValidUID(plain.GetUIDRef().uid));
    const auto adverts = Adverts();
    EXPECT_EQ(adverts.count(7), 1u);
    EXPECT_EQ(adverts.count(9), 2u);

    // A second plan moves the same frames: nothing new is made.
    page.PlaceAds(Plan(5, 10, 3175, 3175, {{7, 0, 0, 1, 1}, {9, 2, 2, 1, 1}}));
    EXPECT_EQ(Adverts().count(7), 1u);
    ExpectRect(Bounds(kept), 0, 0, 92.8, 61.9);
}

TEST_F(PlaceAdsTest, AGridWithoutColumnsOrRowsChangesNothing)
{
    const LxPageItem stale = Frame({20, 0, 30, 10}, 1, 8);
    for (const auto& [columns, rows] : {std::pair{0, 10}, std::pair{5, 0}, std::pair{-1, -1}}) {
        page.PlaceAds(Plan(columns, rows, 3175, 3175, {{40, 0, 0, 1, 1}}));
        EXPECT_TRUE(db->IsValidUID(stale.GetUIDRef().uid));
        // The one advert left is the stale frame: nothing was deleted and no frame was made for
        // advert 40.
        EXPECT_EQ(Adverts().size(), 1u);
    }
}

} // namespace placeadstest
