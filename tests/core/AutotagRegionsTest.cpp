// Autotag regions kept on their pages while pages move, change spread or go, and copied
// onto a spread made from another one.
#include "annotations/ITernSpreadAutotagData.h"
#include "SessionWithDocument.h"
#include "TernAutotagCopyMaster.h"
#include "annotations/TernAutotagLayer.h"
#include "TernAutotagMovePage.h"
#include "annotations/TernAutotagRegionShape.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "output/DuplicatePages.h"

#include "TernCoreInProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace autotagregionstest {

struct Box {
    double x, y, w, h;
};

// Spread 0 holds pages 0 and 1 side by side (x -400..0 and 0..400, y -300..300);
// spread 1 holds page 2. Four regions on spread 0: one on each page, one with most of
// its area on page 1, one split evenly between the pages.
class AutotagRegionsTest : public ::testing::Test {
protected:
    static host::DocumentSetup SmallPages()
    {
        host::DocumentSetup s;
        s.pageWidth = 400;
        s.pageHeight = 600;
        return s;
    }
    void SetUp() override
    {
        terntest::RegisterTernCoreInProcess();
        env = std::make_unique<terntest::SessionWithDocument>(SmallPages());
        db = env->db;
        host::Document* d = host::GetDocument(db);
        ASSERT_EQ(host::LayoutCmds::NewPages(host::UIDRef(db, d->Spreads().at(0)), -1, 1), host::kSuccess);
        ASSERT_EQ(host::LayoutCmds::NewSpread(db, -1, 1, false), host::kSuccess);
        Locate();
        AddRegions(spread0, {kOnPage0, kOnPage1, kMostlyPage1, kHalfAndHalf});
    }
    void Locate()
    {
        host::Document* d = host::GetDocument(db);
        spread0 = d->Spreads().at(0);
        spread1 = d->Spreads().at(1);
        const auto& pages = db->Get<host::Spread>(spread0)->Pages();
        page0 = pages.at(0);
        page1 = pages.size() > 1 ? pages[1] : 0; // after a reopen spread 0 may hold one page
    }
    TernAutotagLayer& Layer(host::UID spread)
    {
        host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
        EXPECT_TRUE(data);
        return *data->GetLayer();
    }
    void AddRegions(host::UID spread, const std::vector<Box>& boxes)
    {
        host::DatabaseTransaction txn(db);
        for (const Box& b : boxes) {
            auto* region = new TernAutotagRegionShape(b.x, b.y, b.w, b.h);
            region->SetSpreadId(spread);
            Layer(spread).AddShape(region);
        }
        ASSERT_TRUE(Layer(spread).SaveToBlackBox());
    }
    std::vector<TernAutotagShape*> Regions(host::UID spread)
    {
        std::vector<TernAutotagShape*> out;
        Layer(spread).GetShapes(out);
        return out;
    }
    // The x of each region of the spread, in list order.
    std::vector<double> Xs(host::UID spread)
    {
        std::vector<double> out;
        for (TernAutotagShape* s : Regions(spread)) out.push_back(s->GetX());
        return out;
    }
    void Reopen()
    {
        const auto file = std::filesystem::path(env->home.Path().string()) / "regions.indd";
        ASSERT_EQ(env->session.SaveDocumentAs(db, file), host::kSuccess);
        ASSERT_EQ(env->session.CloseDocument(db), host::kSuccess);
        db = env->session.OpenDocument(file).db;
        ASSERT_NE(db, nullptr);
        Locate();
    }

    static constexpr Box kOnPage0{-300, -100, 100, 100};
    static constexpr Box kOnPage1{100, -100, 100, 100};
    static constexpr Box kMostlyPage1{-40, 0, 200, 50};
    static constexpr Box kHalfAndHalf{-100, 100, 200, 50};

    std::unique_ptr<terntest::SessionWithDocument> env;
    host::Database* db = nullptr;
    host::UID spread0 = 0, spread1 = 0, page0 = 0, page1 = 0;
};

TEST_F(AutotagRegionsTest, RegionsFollowTheirPageWithinTheSpread)
{
    TernAutotagMovePage mover(db);
    mover.Snapshot();
    ASSERT_EQ(host::LayoutCmds::MovePageInSpread(host::UIDRef(db, page1), host::PMPoint{100, 0}), host::kSuccess);
    mover.ApplyMovesAndSnapshot();
    // Page 1's region and the one mostly on it moved 100 pt; the others stayed.
    EXPECT_EQ(Xs(spread0), (std::vector<double>{-300, 200, 60, -100}));

    // Swapping the pages with the host's page move: each page's regions go with it.
    mover.Snapshot();
    ASSERT_EQ(host::LayoutCmds::MovePageToSpread(host::UIDRef(db, page1), spread0, 0), host::kSuccess);
    mover.ApplyMoves();
    EXPECT_EQ(Xs(spread0), (std::vector<double>{100, -300, -440, -100}));

    // Applied moves were saved with the spread.
    Reopen();
    EXPECT_EQ(Xs(spread0), (std::vector<double>{100, -300, -440, -100}));
}

// Pages and regions are compared in spread coordinates, also on spreads that do not lie at
// the pasteboard's origin.
TEST_F(AutotagRegionsTest, RegionsOnALaterSpreadFollowTheirPage)
{
    const host::UID page2 = db->Get<host::Spread>(spread1)->Pages().at(0);
    ASSERT_NE(host::Geometry::InnerToPasteboard(db, spread1).ty, 0) << "the second spread lies lower";
    AddRegions(spread1, {{-100, -100, 100, 100}});
    TernAutotagMovePage mover(db);
    mover.Snapshot();
    ASSERT_EQ(host::LayoutCmds::MovePageInSpread(host::UIDRef(db, page2), host::PMPoint{50, 0}), host::kSuccess);
    mover.ApplyMovesAndSnapshot();
    EXPECT_EQ(Xs(spread1), (std::vector<double>{-50}));
}

TEST_F(AutotagRegionsTest, RegionsChangeSpreadWithTheirPage)
{
    TernAutotagMovePage mover(db);
    mover.BeginTransfer(host::UIDRef(db, page1), host::UIDRef(db, spread0), host::UIDRef(db, spread1));
    EXPECT_TRUE(mover.IsMoving());
    mover.ApplyMovesAndSnapshotUnlessMoving(); // the transfer's nested page commands
    ASSERT_EQ(host::LayoutCmds::MovePageToSpread(host::UIDRef(db, page1), spread1, -1), host::kSuccess);
    mover.EndTransfer();
    EXPECT_FALSE(mover.IsMoving());

    Reopen();
    // Page 0, now alone in its spread, moved to the middle (+200) with its region.
    EXPECT_EQ(Xs(spread0), (std::vector<double>{-100, -100}));
    const auto moved = Regions(spread1);
    ASSERT_EQ(moved.size(), 2u);
    for (TernAutotagShape* s : moved) EXPECT_EQ(s->GetSpreadId(), spread1);
}

TEST_F(AutotagRegionsTest, ADeletedPageTakesItsRegions)
{
    TernAutotagMovePage mover(db);
    mover.DeletePageShapes(host::UIDList(host::UIDRef(db, page0)));
    ASSERT_EQ(host::LayoutCmds::DeletePage(host::UIDRef(db, page0)), host::kSuccess);
    Reopen();
    EXPECT_EQ(Xs(spread0), (std::vector<double>{100, -40, -100}));
}

TEST_F(AutotagRegionsTest, EachSpreadCopyAddsTheSourceRegions)
{
    AddRegions(spread1, {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}});
    TernAutotagCopyMaster copier;
    // The host's spread duplication: a new spread with the source's regions.
    host::UID made = 0;
    copier.SetSource(host::UIDRef(db, spread1));
    ASSERT_EQ(host::DuplicatePages::DuplicateSpread(host::UIDRef(db, spread1), &made), host::kSuccess);
    copier.CopyTo(host::UIDRef(db, made));
    EXPECT_EQ(Regions(made).size(), 3u);
    for (size_t expected : {3u, 6u}) {
        copier.SetSource(host::UIDRef(db, spread1));
        copier.CopyTo(host::UIDRef(db, spread0));
        EXPECT_TRUE(copier.GetSource().IsNull());
        // Spread 0 had four regions of its own.
        EXPECT_EQ(Regions(spread0).size(), 4 + expected);
    }
    EXPECT_EQ(Regions(spread1).size(), 3u);
    Reopen();
    const auto regions = Regions(spread0);
    ASSERT_EQ(regions.size(), 10u);
    for (size_t i = 4; i < regions.size(); ++i) {
        EXPECT_EQ(regions[i]->GetSpreadId(), spread0);
        EXPECT_EQ(regions[i]->GetX(), 20.0 * ((i - 4) % 3));
    }
}

TEST(AutotagLayerShapesInRect, CountsRegionsMostlyInside)
{
    TernAutotagLayer layer;
    const Box boxes[] = {{0, 0, 10, 10}, {5, 0, 10, 10}, {4, 0, 10, 10}, {0, 0, 0, 10}, {20, 20, 5, 5}};
    for (const Box& b : boxes) layer.AddShape(new TernAutotagRegionShape(b.x, b.y, b.w, b.h));
    std::vector<TernAutotagShape*> inside;
    layer.ShapesInRect(0, 0, 10, 10, inside);
    // Fully inside; exactly half is not enough; more than half; no area never.
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0]->GetX(), 0);
    EXPECT_EQ(inside[1]->GetX(), 4);
}

} // namespace autotagregionstest
