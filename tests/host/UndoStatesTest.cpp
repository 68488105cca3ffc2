// An undo step's states kept back to back in a few blocks: every span keeps its bytes while
// the store grows, moves and takes another's blocks over, and a step of many states undoes,
// redoes and joins as before.
#include "app/Session.h"
#include "core/UndoStates.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace host;

namespace {

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

} // namespace

TEST(UndoStatesTest, SpansKeepTheirBytesAcrossGrowthMovesAndSplices)
{
    // Sizes around the first block, empty, past the largest block, and many small ones.
    std::vector<size_t> sizes = {1, UndoStates::kFirstBlock, 0, UndoStates::kFirstBlock + 1,
                                 3 * UndoStates::kMaxBlock, 17};
    for (size_t i = 0; i < 2000; ++i) sizes.push_back(40 + i % 300);
    UndoStates store, other;
    std::vector<std::pair<std::span<const uint8_t>, std::vector<uint8_t>>> kept;
    size_t total = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::vector<uint8_t> bytes = Pattern(sizes[i], static_cast<uint8_t>(i));
        UndoStates& into = i % 5 == 4 ? other : store;
        kept.emplace_back(into.Add(bytes), bytes);
        EXPECT_EQ(kept.back().first.size(), sizes[i]);
        total += sizes[i];
    }
    // A handful of blocks, not one a state, and not much more room than bytes.
    EXPECT_LT(store.CountBlocks() + other.CountBlocks(), sizes.size() / 20);
    EXPECT_LT(store.Capacity() + other.Capacity(), 2 * total);
    UndoStates moved = std::move(store);
    moved.Splice(std::move(other));
    EXPECT_EQ(other.CountBlocks(), 0u);
    const std::vector<uint8_t> after = Pattern(100, 9);
    kept.emplace_back(moved.Add(after), after);
    for (const auto& [span, bytes] : kept)
        EXPECT_TRUE(std::equal(span.begin(), span.end(), bytes.begin(), bytes.end()));
}

// A step that records many items' states is undone, redone and undone again; two such steps
// joined undo and redo as one.
TEST(UndoStatesTest, AStepOfManyStatesUndoesRedoesAndJoins)
{
    terntest::TempHome home;
    Session session;
    DocumentSetup setup;
    setup.pages = 1;
    Database* db = session.NewDocument(setup).db;
    const UID spread = GetDocument(db)->Spreads().front();
    UIDList items(db);
    for (int i = 0; i < 300; ++i) {
        UID item = kInvalidUID;
        const double x = 2.0 * i;
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, {x, 0, x + 1, 1},
                                          ItemShape::kRectangle, &item),
                  kSuccess);
        items.Append(item);
    }
    auto lefts = [&] {
        std::vector<double> out;
        for (UID item : items) out.push_back(Geometry::SpreadBounds(db, item).left);
        return out;
    };
    const std::vector<double> placed = lefts();
    ASSERT_EQ(LayoutCmds::MoveItems(items, {5, 0}), kSuccess);
    const std::vector<double> moved = lefts();
    ASSERT_NE(moved, placed);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(db->Undo(), kSuccess);
        EXPECT_EQ(lefts(), placed) << round;
        ASSERT_EQ(db->Redo(), kSuccess);
        EXPECT_EQ(lefts(), moved) << round;
    }
    ASSERT_EQ(LayoutCmds::MoveItems(items, {0, 7}), kSuccess);
    const std::vector<double> movedTwice = lefts();
    const int level = db->GetUndoLevel();
    ASSERT_TRUE(db->JoinNewestUndoSteps());
    EXPECT_EQ(db->GetUndoLevel(), level - 1);
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(lefts(), placed);
    for (UID item : items) EXPECT_EQ(Geometry::SpreadBounds(db, item).top, 0.0);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(lefts(), movedTwice);
    for (UID item : items) EXPECT_EQ(Geometry::SpreadBounds(db, item).top, 7.0);
}
