// Tables inserted into text with their starting dimensions, tables nested in a cell,
// copying text to another index of the same story, moving an inline's anchor, and
// merging cells whose text owns items.
#include "model/Story.h"
#include "model/Tables.h"
#include "model/TextAttrClasses.h"

#include "SessionWithDocument.h"

#include <gtest/gtest.h>

using namespace host;

namespace {
// Each test starts with a new document and one empty story. The tests keep UIDs and ask the
// database for the object again through S(), so an edit or undo between two reads is seen by the
// next one.
class TablesInTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TextCmds::NewStory(env.db, &storyUid), kSuccess);
        story = UIDRef(env.db, storyUid);
    }
    Story* S() const { return env.db->Get<Story>(storyUid); }
    // Gives the text between a cell's start and its end character; the end character itself is not
    // part of the range. An address without a range yields a marker string, so a wrong address
    // shows up as a readable mismatch in the test output.
    std::wstring CellText(UID table, GridAddress a) const
    {
        int32_t start = 0, len = 0;
        if (!env.db->Get<Table>(table)->CellRange(a, &start, &len)) return L"<none>";
        return S()->WideText(start, len);
    }

    terntest::SessionWithDocument env;
    UID storyUid = 0;
    UIDRef story;
};
} // namespace

TEST_F(TablesInTextTest, InsertedTableCountsItsRowsAndStartsWithDefaultDimensions)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab"), kSuccess);
    UID table = 0;
    TableShape shape;
    shape.bodyRows = 3;
    shape.cols = 2;
    shape.header = 1;
    // Index 1 lies between the two letters, so the story becomes "a", the table's anchor, the
    // cells' text and then "b".
    ASSERT_EQ(TextCmds::InsertTable(story, 1, shape, &table), kSuccess);
    const Table* t = env.db->Get<Table>(table);
    // Header rows count as rows: 3 body rows and 1 header row make 4, and the dimension loops
    // below run over the header row as well.
    EXPECT_EQ(t->Rows(), 4);
    EXPECT_EQ(t->HeaderRows(), 1);
    for (int32_t r = 0; r < t->Rows(); ++r)
        EXPECT_EQ(t->RowAttributes(r)->at(kRowHeightAttr), AttrValue(60.0)) << r;
    for (int32_t c = 0; c < t->Cols(); ++c)
        EXPECT_EQ(t->ColumnAttributes(c)->at(kColumnWidthAttr), AttrValue(100.0)) << c;
    EXPECT_EQ(S()->AnchorOf(table), 1);
    // The span is the anchor plus one end character for each of the 4 × 2 empty cells, 9 in all.
    EXPECT_EQ(t->TextSpan(), 1 + 8);
    EXPECT_EQ(S()->WideText().back(), L'b');

    // Counts below their minimum, and a cell count past the text's limit, are refused.
    for (TableShape bad : {TableShape{0, 2}, TableShape{2, 0}, TableShape{1, 1, -1}, TableShape{1, 1, 0, 0, 0},
                           TableShape{1 << 16, 1 << 16}})
        EXPECT_NE(TextCmds::InsertTable(story, 0, bad), kSuccess);
    // The length is still that of "ab" and the first table, so none of the refused calls left part
    // of a table behind. The last shape would need 65536 × 65536 = 2^32 cells, a product that
    // wraps to 0 in 32-bit arithmetic.
    EXPECT_EQ(S()->TextLength(), 2 + 9);
}

TEST_F(TablesInTextTest, TableNestedInACellKeepsBothTablesCellsApart)
{
    UID outer = 0, inner = 0;
    ASSERT_EQ(TextCmds::InsertTable(story, 0, {1, 2}, &outer), kSuccess);
    int32_t start = 0, len = 0;
    ASSERT_TRUE(env.db->Get<Table>(outer)->CellRange({0, 0}, &start, &len));
    ASSERT_EQ(TextCmds::InsertText(story, start, L"x"), kSuccess);
    // start + 1 is just after "x" and still before the outer cell's end, which is what makes the
    // new table a nested one.
    ASSERT_EQ(TextCmds::InsertTable(story, start + 1, {2, 1}, &inner), kSuccess);
    ASSERT_TRUE(env.db->Get<Table>(inner)->CellRange({1, 0}, &start, &len));
    ASSERT_EQ(TextCmds::InsertText(story, start, L"in"), kSuccess);
    // The range has to be asked for again, because everything put into the first cell has pushed
    // the second one along: it now starts at 8, after the outer anchor, six characters of content
    // and the first cell's end.
    ASSERT_TRUE(env.db->Get<Table>(outer)->CellRange({0, 1}, &start, &len));
    ASSERT_EQ(TextCmds::InsertText(story, start, L"right"), kSuccess);

    EXPECT_EQ(CellText(inner, {1, 0}), L"in");
    EXPECT_EQ(CellText(outer, {0, 1}), L"right");
    const std::wstring first = CellText(outer, {0, 0});
    EXPECT_EQ(first.size(), 1u + 1 + 1 + 2 + 1); // x, the anchor, an empty cell and its end, "in" and its end
    EXPECT_EQ(first.substr(0, 1), L"x");
    // Outer anchor 1, first cell 6, its end 1, "right" 5 and its end 1 add up to 14. The nested
    // table is counted once, as part of the first cell.
    EXPECT_EQ(env.db->Get<Table>(outer)->TextSpan(), 1 + static_cast<int32_t>(first.size()) + 1 + 5 + 1);
    EXPECT_EQ(S()->TextLength(), env.db->Get<Table>(outer)->TextSpan());
}

TEST_F(TablesInTextTest, CopyTextWithinOneStoryCopiesTheRangeAsItWas)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"abcdef"), kSuccess);
    // Forward, backward and into the copied range itself.
    ASSERT_EQ(TextCmds::CopyText(story, 0, 2, story, 4), kSuccess);
    EXPECT_EQ(S()->WideText(), L"abcdabef");
    ASSERT_EQ(TextCmds::CopyText(story, 6, 2, story, 0), kSuccess);
    EXPECT_EQ(S()->WideText(), L"efabcdabef");
    // The target index 2 lies inside the source range 0 to 3. The result holds "efab" in full, so
    // the source must be taken as it stood before the insertion split it.
    ASSERT_EQ(TextCmds::CopyText(story, 0, 4, story, 2), kSuccess);
    EXPECT_EQ(S()->WideText(), L"efefababcdabef");
}

TEST_F(TablesInTextTest, MovingAnInlineKeepsItsUidAndUndoesInOneStep)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"abcd"), kSuccess);
    UID item = 0, table = 0;
    ASSERT_EQ(TextCmds::InsertInline(story, 1, kSplineItemBoss, {0, 0, 20, 20}, &item), kSuccess);
    // The 1 × 1 table puts two characters, its anchor and one cell end, before the text, so the
    // inline's anchor moves from 1 to 3.
    ASSERT_EQ(TextCmds::NewTable(story, 0, 1, 1, 0, 0, &table), kSuccess);
    const std::wstring before = S()->WideText();
    const int32_t anchor = S()->AnchorOf(item); // after the table's anchor and cell text
    ASSERT_EQ(before.substr(anchor - 1, 3), L"a\uFFFCb");

    // Forwards: `pos` is an index before the move, so the anchor lands just before it.
    ASSERT_EQ(TextCmds::MoveOwnedItem(story, item, anchor + 3), kSuccess);
    EXPECT_EQ(S()->WideText().substr(anchor - 1, 5), L"abc\uFFFCd");
    EXPECT_EQ(S()->AnchorOf(item), anchor + 2);
    // The page item must survive the move, although its anchor character leaves the old place.
    ASSERT_NE(env.db->Get<PageItem>(item), nullptr);
    ASSERT_EQ(env.db->Undo(), kSuccess);
    EXPECT_EQ(S()->WideText(), before);
    EXPECT_EQ(S()->AnchorOf(item), anchor);

    // Backwards, and to its own place (nothing changes).
    ASSERT_EQ(TextCmds::MoveOwnedItem(story, item, 0), kSuccess);
    EXPECT_EQ(S()->AnchorOf(item), 0);
    EXPECT_EQ(S()->OwnedItems().at(0), (OwnedItem{item, kInlineBoss}));
    // Index 1 is directly behind the anchor at 0. Once the anchor is taken out that is index 0
    // again, so the item stays where it was.
    ASSERT_EQ(TextCmds::MoveOwnedItem(story, item, 1), kSuccess);
    EXPECT_EQ(S()->AnchorOf(item), 0);

    // A table, an unknown item and an index outside the text are refused.
    const std::wstring now = S()->WideText();
    EXPECT_NE(TextCmds::MoveOwnedItem(story, table, S()->TextLength()), kSuccess);
    EXPECT_NE(TextCmds::MoveOwnedItem(story, 999999, 0), kSuccess);
    EXPECT_NE(TextCmds::MoveOwnedItem(story, item, S()->TextLength() + 1), kSuccess);
    EXPECT_NE(TextCmds::MoveOwnedItem(story, item, -1), kSuccess);
    EXPECT_EQ(S()->WideText(), now);
}

// Merging moves the covered cells' text into the first cell with what it owns (an
// inline frame, a nested table) and its formatting; undo and redo keep both in place.
TEST_F(TablesInTextTest, MergedCellsKeepTheItemsAndFormatOfTheCoveredText)
{
    UID table = 0, item = 0, inner = 0;
    ASSERT_EQ(TextCmds::InsertTable(story, 0, {1, 3}, &table), kSuccess);
    // This pointer is used again after the inserts below; CellRange is called anew before each use
    // of a range, since every insert moves the later cells.
    const Table* t = env.db->Get<Table>(table);
    int32_t start = 0, len = 0;
    ASSERT_TRUE(t->CellRange({0, 0}, &start, &len));
    ASSERT_EQ(TextCmds::InsertText(story, start, L"a"), kSuccess);
    ASSERT_TRUE(t->CellRange({0, 1}, &start, &len));
    ASSERT_EQ(TextCmds::InsertText(story, start, L"bc"), kSuccess);
    ASSERT_EQ(TextCmds::InsertInline(story, start + 1, kSplineItemBoss, {0, 0, 5, 5}, &item), kSuccess);
    // The range covers just the "b" in front of the inline frame, so a merge that lost or shifted
    // formatting would show at anchor - 1.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, start, 1, AttributeSet{{kTextAttrPointSizeBoss, 20.0}}), kSuccess);
    ASSERT_TRUE(t->CellRange({0, 2}, &start, &len));
    ASSERT_EQ(TextCmds::InsertTable(story, start, {1, 1}, &inner), kSuccess);
    ASSERT_TRUE(env.db->Get<Table>(inner)->CellRange({0, 0}, &start, &len));
    ASSERT_EQ(TextCmds::InsertText(story, start, L"in"), kSuccess);
    const std::wstring before = S()->WideText();

    // Checks the same content before and after the merge; the argument tells whether the inline
    // and the nested table must lie inside the first cell. Positions are looked up on every call
    // because merging, undo and redo move them.
    auto check = [&](bool merged) {
        const Story* s = S();
        const int32_t anchor = s->AnchorOf(item);
        ASSERT_GE(anchor, 0) << "the inline frame lost its anchor";
        EXPECT_EQ(s->OwnedItems().at(anchor), (OwnedItem{item, kInlineBoss}));
        EXPECT_EQ(s->WideText(anchor - 1, 3), L"b\uFFFCc");
        EXPECT_EQ(s->AttributeAt(anchor - 1, kTextAttrPointSizeBoss).value_or(AttrValue(0.0)), AttrValue(20.0));
        EXPECT_EQ(CellText(inner, {0, 0}), L"in");
        int32_t first = 0, length = 0;
        ASSERT_TRUE(env.db->Get<Table>(table)->CellRange({0, 0}, &first, &length));
        EXPECT_EQ(anchor > first && anchor < first + length, merged);
        EXPECT_EQ(s->AnchorOf(inner) > first && s->AnchorOf(inner) < first + length, merged);
    };
    check(false);
    // The second pair is an extent of one row and three columns, not a last address: with
    // addresses starting at 0 the last cell is {0, 2}.
    ASSERT_EQ(TextCmds::MergeCells(UIDRef(env.db, table), {0, 0}, {1, 3}), kSuccess);
    // The "a" is followed directly by the second cell's text, with no end character left between
    // them.
    EXPECT_EQ(CellText(table, {0, 0}).substr(0, 4), L"ab\uFFFCc");
    check(true);
    ASSERT_EQ(env.db->Undo(), kSuccess);
    EXPECT_EQ(S()->WideText(), before);
    check(false);
    ASSERT_EQ(env.db->Redo(), kSuccess);
    check(true);
}
