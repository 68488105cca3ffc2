// Page items without parent: anchored as inline frames, and set as a table cell's graphic
// content over the cell's laid bounds.
#include "SessionWithDocument.h"

#include "model/Anchors.h"
#include "model/Compose.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cellgraphictest {

using namespace host;

// Each test starts from a new document with one text frame, whose story reads "ab" with a 2 by 2
// table between the letters. From there the tests make free items, hand them to the story or the
// table through commands, and read the result back by UID. Undo, merging, text deletion and a save
// with reopen then show who holds an item and when it is deleted. SetUp must make the frame,
// story, text and table in that order, since each step needs the one before it.
class CellGraphicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UID frame = kInvalidUID;
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), kTextFrameBoss,
                                          {20, 20, 320, 420}, ItemShape::kRectangle, &frame),
                  kSuccess);
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid, frame), kSuccess);
        story = UIDRef(db, storyUid);
        ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab"), kSuccess);
        ASSERT_EQ(TextCmds::NewTable(story, 1, 2, 2, 0, 0, &tableUid), kSuccess);
        table = UIDRef(db, tableUid);
    }
    // Checks with EXPECT because ASSERT can't be used in a function that returns a value; on
    // failure the caller gets whatever UID was left, kInvalidUID unless the command set it.
    UID NewFree(const PMRect& bounds)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewFreeItem(db, kSplineItemBoss, bounds, ItemShape::kGraphicFrame, &uid), kSuccess);
        return uid;
    }
    // Looks the table up on each call, so no pointer is held across commands or undo.
    Table* TheTable() { return db->Get<Table>(tableUid); }

    terntest::SessionWithDocument env;
    // Must stay below `env`: members are initialised in declaration order, and this one reads
    // env.db.
    Database* db = env.db;
    UID storyUid = kInvalidUID, tableUid = kInvalidUID;
    UIDRef story, table;
};

TEST_F(CellGraphicTest, FreeItemHasNoParentAndAnchorsAsInline)
{
    const UID item = NewFree({0, 0, 40, 30});
    auto* pi = db->Get<PageItem>(item);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->Parent(), kInvalidUID);
    EXPECT_DOUBLE_EQ(pi->InnerBounds().Width(), 40);
    EXPECT_DOUBLE_EQ(pi->InnerBounds().Height(), 30);
    // The object replacement character has to be in the text first, since AnchorItem ties the item
    // to the character at index 0.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"\uFFFC"), kSuccess);
    ASSERT_EQ(TextCmds::AnchorItem(story, 0, item), kSuccess);
    EXPECT_EQ(db->Get<Story>(storyUid)->AnchorOf(item), 0);
    UID where = kInvalidUID;
    int32_t anchor = -1;
    EXPECT_TRUE(Anchors::FindAnchor(db, item, &where, &anchor));
    EXPECT_EQ(where, storyUid);
    // Undo takes the item away again.
    const int32_t steps = db->CountUndoSteps();
    ASSERT_GE(steps, 3);
    // Undo runs backwards through the anchoring, the inserted character and the item's creation,
    // so the UID is only invalid after the third step.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_FALSE(db->IsValidUID(item));
    EXPECT_NE(LayoutCmds::NewFreeItem(nullptr, kSplineItemBoss, {0, 0, 1, 1}), kSuccess);
}

TEST_F(CellGraphicTest, CellBoundsFollowTheLaidGridAndSpans)
{
    const ComposedTable* block = Composer::TableBlock(db, tableUid);
    ASSERT_NE(block, nullptr);
    PMRect r00, r11;
    ASSERT_TRUE(TableLayout::CellBounds(db, tableUid, {0, 0}, &r00));
    ASSERT_TRUE(TableLayout::CellBounds(db, tableUid, {1, 1}, &r11));
    EXPECT_DOUBLE_EQ(r00.left, 0);
    EXPECT_DOUBLE_EQ(r00.top, 0);
    EXPECT_DOUBLE_EQ(r00.Width(), block->columns[0]);
    // Cell bounds are relative to the table: cell {1, 1} starts where the first column and first
    // row end, and its right edge is the table's width.
    EXPECT_DOUBLE_EQ(r11.left, block->columns[0]);
    EXPECT_DOUBLE_EQ(r11.top, block->rows[0]);
    EXPECT_DOUBLE_EQ(r11.right, block->Width());
    PMRect none;
    // Addresses count from zero, so row 2 is the first one past a two-row grid.
    EXPECT_FALSE(TableLayout::CellBounds(db, tableUid, {2, 0}, &none));
    EXPECT_FALSE(TableLayout::CellBounds(db, tableUid, {0, -1}, &none));
    // A merged cell answers for every address it covers.
    ASSERT_EQ(TextCmds::MergeCells(table, {0, 0}, {1, 2}), kSuccess);
    PMRect merged, covered;
    ASSERT_TRUE(TableLayout::CellBounds(db, tableUid, {0, 0}, &merged));
    ASSERT_TRUE(TableLayout::CellBounds(db, tableUid, {0, 1}, &covered));
    EXPECT_EQ(merged, covered);
    // The block is asked for again because `block` was fetched before the merge. The merged cell
    // spans one row and two columns, hence the full table width.
    EXPECT_DOUBLE_EQ(merged.Width(), Composer::TableBlock(db, tableUid)->Width());
}

TEST_F(CellGraphicTest, CellGraphicIsSetReplacedUndoneAndGoesWithTheTable)
{
    const UID first = NewFree({0, 0, 10, 10});
    ASSERT_EQ(TextCmds::SetCellGraphic(table, {1, 0}, first), kSuccess);
    EXPECT_EQ(TheTable()->CellGraphic({1, 0}), first);
    EXPECT_EQ(TheTable()->CellGraphic({0, 0}), kInvalidUID);
    // Refused: outside the grid, an item with a parent, one already held.
    UID placed = kInvalidUID;
    // This item is created on the spread and so has a parent, unlike those from NewFree.
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), kSplineItemBoss, {0, 0, 5, 5},
                                      ItemShape::kGraphicFrame, &placed),
              kSuccess);
    // The item itself is acceptable here, so only the address can be the reason for the refusal.
    EXPECT_NE(TextCmds::SetCellGraphic(table, {5, 0}, NewFree({0, 0, 1, 1})), kSuccess);
    EXPECT_NE(TextCmds::SetCellGraphic(table, {0, 0}, placed), kSuccess);
    // `first` still sits in {1, 0}; one item can't be the graphic of two cells.
    EXPECT_NE(TextCmds::SetCellGraphic(table, {0, 1}, first), kSuccess);
    // A second graphic replaces the first, which is deleted; undo brings it back.
    const UID second = NewFree({0, 0, 10, 10});
    ASSERT_EQ(TextCmds::SetCellGraphic(table, {1, 0}, second), kSuccess);
    EXPECT_EQ(TheTable()->CellGraphic({1, 0}), second);
    EXPECT_FALSE(db->IsValidUID(first));
    // One undo restores both the cell's reference and the deleted item, so the replacement counts
    // as a single step.
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(TheTable()->CellGraphic({1, 0}), first);
    EXPECT_TRUE(db->IsValidUID(first));
    // Deleting the table's text deletes its graphics.
    const int32_t span = TheTable()->TextSpan();
    // The table was inserted at index 1, so its text starts there and runs for TextSpan
    // characters.
    ASSERT_EQ(TextCmds::DeleteText(story, 1, span), kSuccess);
    EXPECT_FALSE(db->IsValidUID(first));
}

TEST_F(CellGraphicTest, CellGraphicSurvivesSaveAndReopen)
{
    const UID graphic = NewFree({0, 0, 10, 10});
    ASSERT_EQ(TextCmds::SetCellGraphic(table, {0, 1}, graphic), kSuccess);
    const std::filesystem::path file = std::filesystem::path(env.home.Path().string()) / "cells.indd";
    ASSERT_EQ(env.session.SaveDocumentAs(db, file), kSuccess);
    ASSERT_EQ(env.session.CloseDocument(db), kSuccess);
    const UIDRef reopened = env.session.OpenDocument(file);
    ASSERT_NE(reopened.db, nullptr);
    // UIDs are kept in the file, so the ones from before the save find the same table and graphic
    // in the reopened database. `db` was closed and must not be used from here on.
    auto* t = reopened.db->Get<Table>(tableUid);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CellGraphic({0, 1}), graphic);
    EXPECT_NE(reopened.db->Get<PageItem>(graphic), nullptr);
}

} // namespace cellgraphictest
