// A table continues in the next frame of its thread: the rows that do not fit go on, rows joined
// by a merged cell stay together, and the table's frames are reported in order.
#include "SessionWithDocument.h"

#include "model/Anchors.h"
#include "model/LayoutCmds.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

using namespace host;

namespace tablethreadtest {

class TableThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f1 = NewFrame({0, 0, 200, 65}); // the intro line and two rows of one line
        f2 = NewFrame({0, 100, 200, 400});
        UID uid = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(env.db, &uid, f1), kSuccess);
        story = UIDRef(env.db, uid);
        ASSERT_EQ(TextCmds::ThreadFrame(story, f2), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(story, 0, L"Intro\r"), kSuccess);
        ASSERT_EQ(TextCmds::NewTable(story, 6, 4, 2, 0, 0, &table), kSuccess);
        for (int32_t r = 3; r >= 0; --r)
            ASSERT_EQ(TextCmds::InsertText(story, CellStart({r, 0}), L"r" + std::to_wstring(r)), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(story, Text()->TextLength() - 1, L"After"), kSuccess);
    }
    UID NewFrame(PMRect r)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(env.db, GetDocument(env.db)->Spreads().front()), kTextFrameBoss, r,
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        return uid;
    }
    Story* Text() { return TextModel::GetStory(env.db, story.uid); }
    Table* T() { return env.db->Get<Table>(table); }
    int32_t CellStart(GridAddress a)
    {
        int32_t start = 0, length = 0;
        EXPECT_TRUE(T()->CellRange(a, &start, &length));
        return start;
    }

    terntest::SessionWithDocument env;
    UID f1 = kInvalidUID, f2 = kInvalidUID, table = kInvalidUID;
    UIDRef story;
};

TEST_F(TableThreadTest, RowsThatDoNotFitGoToTheNextFrame)
{
    EXPECT_EQ(TableLayout::Frames(env.db, table), (std::vector<UID>{f1, f2}));
    auto pieces = Composer::TableBlocks(env.db, table);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->firstRow, 0);
    EXPECT_EQ(pieces[0]->rows.size(), 2u);
    EXPECT_EQ(pieces[1]->firstRow, 2);
    EXPECT_EQ(pieces[1]->rows.size(), 2u);
    EXPECT_DOUBLE_EQ(pieces[1]->top, 0);
    EXPECT_EQ(pieces[1]->textStart, CellStart({2, 0}));
    // Rows take their text's height, the same in both frames.
    EXPECT_DOUBLE_EQ(pieces[0]->rows[0], pieces[1]->rows[0]);
    EXPECT_GT(pieces[0]->rows[0], 12 * 1.2);
    // Each cell's text is shown by the frame of its row, in that piece's coordinates.
    EXPECT_EQ(Composer::FrameOfIndex(env.db, story.uid, CellStart({1, 1})), f1);
    EXPECT_EQ(Composer::FrameOfIndex(env.db, story.uid, CellStart({2, 0})), f2);
    PMRect cell;
    ASSERT_TRUE(TableLayout::CellBounds(env.db, table, {2, 1}, &cell));
    EXPECT_DOUBLE_EQ(cell.top, 0);
    EXPECT_DOUBLE_EQ(cell.left, 100);
    PMMatrix toSpread;
    ASSERT_TRUE(TableLayout::InnerToSpread(env.db, table, &toSpread, 1));
    EXPECT_EQ(toSpread.Transform(PMPoint{0, 0}), (PMPoint{0, 100}));
    EXPECT_FALSE(TableLayout::InnerToSpread(env.db, table, &toSpread, 2));
    // The text after the table follows its last piece.
    const int32_t after = Text()->TextLength() - 3;
    EXPECT_EQ(Composer::FrameOfIndex(env.db, story.uid, after), f2);
    // An inline item in a cell of the second piece lies in the second frame.
    UID inl = kInvalidUID;
    ASSERT_EQ(TextCmds::InsertInline(story, CellStart({3, 1}), kSplineItemBoss, {0, 0, 5, 5}, &inl), kSuccess);
    AnchorPlace place;
    ASSERT_TRUE(Anchors::Place(env.db, inl, &place));
    EXPECT_EQ(place.frame, f2);
    const double row = Composer::TableBlocks(env.db, table)[1]->rows[0];
    EXPECT_GT(place.inSpread.y, 100 + row);
    EXPECT_LT(place.inSpread.y, 100 + 2 * row);
    EXPECT_FALSE(Composer::IsOverset(env.db, story.uid));
}

TEST_F(TableThreadTest, MergedRowsStayTogetherAndTallTextMovesItsRow)
{
    // Rows 1 and 2 joined: both go on.
    ASSERT_EQ(TextCmds::MergeCells(UIDRef(env.db, table), {1, 0}, {2, 1}), kSuccess);
    auto pieces = Composer::TableBlocks(env.db, table);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->rows.size(), 1u);
    EXPECT_EQ(pieces[1]->firstRow, 1);
    EXPECT_EQ(pieces[1]->cells.front().row, 1);
    EXPECT_DOUBLE_EQ(pieces[1]->cells.front().box.Height(), pieces[1]->rows[0] + pieces[1]->rows[1]);
    // A first row grown past the first frame's room takes the whole table on.
    std::wstring words;
    for (int i = 0; i < 12; ++i) words += L"word" + std::to_wstring(i) + L" ";
    ASSERT_EQ(TextCmds::InsertText(story, CellStart({0, 1}), words), kSuccess);
    EXPECT_EQ(TableLayout::Frames(env.db, table), (std::vector<UID>{f2}));
    EXPECT_EQ(Composer::FrameOfIndex(env.db, story.uid, 0), f1);
}

TEST_F(TableThreadTest, RowsWithoutRoomAreOversetFromTheirText)
{
    ASSERT_EQ(TextCmds::UnthreadFrame(UIDRef(env.db, f2)), kSuccess);
    EXPECT_EQ(TableLayout::Frames(env.db, table), (std::vector<UID>{f1}));
    EXPECT_TRUE(Composer::IsOverset(env.db, story.uid));
    EXPECT_EQ(Composer::Compose(env.db, story.uid).oversetStart, CellStart({2, 0}));
    EXPECT_EQ(Composer::FrameOfIndex(env.db, story.uid, CellStart({2, 0})), kInvalidUID);
}

} // namespace tablethreadtest
