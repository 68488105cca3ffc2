// The table builder of the content update, driven as the updater drives it: instructions
// and texts in document order, texts inserted at the position the builder leaves.
#include "TernContentTableBuilder.h"

#include "model/Story.h"
#include "model/Tables.h"

#include "SessionWithDocument.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

using namespace host;

namespace {
// One child of a content element: an instruction, or a text when the target is empty.
struct TableStep {
    std::wstring target, value;
};

// The story starts as "ab" and the steps run from position 1, between the two letters. "b"
// therefore works as an end marker: wherever it is found after a run, the builder's output must
// lie before it.
class ContentTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TextCmds::NewStory(env.db, &storyUid), kSuccess);
        story = UIDRef(env.db, storyUid);
        ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab"), kSuccess);
        builder = std::make_unique<TernContentTableBuilder>(env.db);
    }
    // Runs the steps from `position`; returns how many "TABLE"s reported an opened table.
    int Run(const std::vector<TableStep>& steps)
    {
        // Position moves in two ways: for a text it advances here by the length inserted, for an
        // instruction the builder sets it. Successive runs go on from where the last one stopped
        // unless a test resets it.
        int opened = 0;
        for (const auto& s : steps) {
            if (s.target.empty()) {
                EXPECT_EQ(TextCmds::InsertText(story, position, s.value), kSuccess) << s.value;
                position += static_cast<int32_t>(s.value.size());
            } else if (builder->ProcessTable(story, s.target, s.value, position)) {
                ++opened;
            }
        }
        return opened;
    }
    Story* S() const { return env.db->Get<Story>(storyUid); }
    Table* TableAt(int32_t pos) const
    {
        // Owned items are keyed by the text position of their anchor, so a wrong position gives
        // null and not a neighbouring table.
        auto it = S()->OwnedItems().find(pos);
        return it == S()->OwnedItems().end() ? nullptr : env.db->Get<Table>(it->second.uid);
    }
    std::wstring CellText(const Table* t, GridAddress a) const
    {
        int32_t start = 0, len = 0;
        return t && t->CellRange(a, &start, &len) ? S()->WideText(start, len) : L"<none>";
    }

    terntest::SessionWithDocument env;
    UID storyUid = 0;
    UIDRef story;
    std::unique_ptr<TernContentTableBuilder> builder;
    int32_t position = 1;
};
} // namespace

TEST_F(ContentTablesTest, OnThenOffLeavesOneEmptyTableAndThePositionAfterIt)
{
    EXPECT_EQ(Run({{L"TABLE", L"on:0:2:3"}}), 1);
    EXPECT_EQ(position, 1); // at the anchor
    EXPECT_TRUE(builder->IsTableOpen());
    // One character for the anchor and one for each of the 2 x 3 cells, 7 in all. Closing the
    // table moves the position by this number, from 1 to 8.
    EXPECT_EQ(builder->CountTableChars(story, position), 1 + 6);
    Run({{L"TABLE", L"off"}});
    const Table* t = TableAt(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Rows(), 2);
    EXPECT_EQ(t->Cols(), 3);
    EXPECT_EQ(position, 1 + 7);
    EXPECT_TRUE(builder->IsEmpty());
    EXPECT_FALSE(builder->IsTableOpen());
    EXPECT_EQ(S()->OwnedItems().size(), 1u);
    EXPECT_EQ(S()->WideText(S()->TextLength() - 1, 1), L"b");
}

// Fills cell (1,1) before (0,0), so the builder has to find each cell by its address and can't
// just run on from the last one. The inset instruction comes after the cell's text and still
// applies to the cell that is open.
TEST_F(ContentTablesTest, CellTextGoesToTheCellsStartAndTextAfterTheTableFollowsIt)
{
    Run({{L"TABLE", L"on:0:2:2:1:0"},
         {L"TABLECELL", L"c:1:1:1:1"}, {L"", L"B"}, {L"TEINSET", L"1:2:3:4.5"}, {L"TABLECELL", L"off"},
         {L"TABLECELL", L"c:0:0:1:1"}, {L"", L"head"}, {L"TABLECELL", L"off"},
         {L"TABLE", L"off"}, {L"", L"tail"}});
    const Table* t = TableAt(1);
    ASSERT_NE(t, nullptr);
    // Two body rows and one header row. Cell rows are counted from the header, so (0,0) lies in
    // it.
    EXPECT_EQ(t->Rows(), 3);
    EXPECT_EQ(t->HeaderRows(), 1);
    EXPECT_EQ(CellText(t, {0, 0}), L"head");
    EXPECT_EQ(CellText(t, {1, 1}), L"B");
    EXPECT_EQ(CellText(t, {0, 1}), L"");
    // The span covers the anchor and the cells with their text, so adding it to the anchor's
    // position gives the first place after the table.
    EXPECT_EQ(S()->WideText(1 + t->TextSpan(), 5), L"tailb");
    EXPECT_EQ(position, 1 + t->TextSpan() + 4);
    const AttributeSet* insets = t->CellAttributes({1, 1});
    ASSERT_NE(insets, nullptr);
    EXPECT_EQ(insets->at(ClassID{0xB62B}), AttrValue(1.0));
    EXPECT_EQ(insets->at(ClassID{0xB62E}), AttrValue(4.5));
    EXPECT_EQ(t->CellAttributes({0, 0}), nullptr);
    EXPECT_TRUE(builder->IsEmpty());
}

// An area has to be merged before its text goes in, since the text belongs to the merged cell. Of
// 2 x 3 = 6 cells, joining two leaves 5, and either address of the pair then leads to the same
// text.
TEST_F(ContentTablesTest, CellAreasLargerThanOneCellAreMergedFirst)
{
    Run({{L"TABLE", L"on:0:2:3"}, {L"TABLECELL", L"c:0:0:1:2"}, {L"", L"wide"}, {L"TABLECELL", L"off"},
         // Missing spans: an area of no cells, whose merge the host refuses; the cell is entered.
         {L"TABLECELL", L"c:1:2"}, {L"", L"z"}, {L"TABLECELL", L"off"}, {L"TABLE", L"off"}});
    const Table* t = TableAt(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->SpanOf({0, 0}), (GridSpan{1, 2}));
    EXPECT_EQ(t->Cells().size(), 5u);
    EXPECT_EQ(CellText(t, {0, 1}), L"wide");
    EXPECT_EQ(CellText(t, {1, 2}), L"z");
    EXPECT_EQ(t->SpanOf({1, 2}), (GridSpan{1, 1}));
    EXPECT_TRUE(builder->IsEmpty());
}

// The sets are compared whole, which shows two things: a last value of 0 adds no attribute, and
// the faulty instructions at the end left nothing behind. Had "1:99" been applied, column 1 would
// be 99 wide instead of 30.5.
TEST_F(ContentTablesTest, DimensionsApplyTheirAttributesAndAFieldAmissSkipsTheInstruction)
{
    Run({{L"TABLE", L"on:0:2:2"},
         {L"TCDIMENSIONS", L"1:30.5:2:0"},  // third real 0: two attributes
         {L"TCDIMENSIONS", L"0:40:1:7"},
         {L"TRDIMENSIONS", L"1:3:20:5:0"},
         {L"TRDIMENSIONS", L"0:1:20:5:9"},
         // Each of these has a missing or invalid field and changes nothing.
         {L"TCDIMENSIONS", L"1:99"}, {L"TCDIMENSIONS", L"1:99,5:1:1"}, {L"TRDIMENSIONS", L"1:x:99:1:1"},
         {L"TRDIMENSIONS", L"1:1:99:1"}, {L"TCDIMENSIONS", L"7:1:1:1"}});
    const Table* t = TableAt(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t->ColumnAttributes(1), (AttributeSet{{kColumnWidthAttr, 30.5}, {ClassID{0xB6DF}, 2.0}}));
    EXPECT_EQ(*t->ColumnAttributes(0),
              (AttributeSet{{kColumnWidthAttr, 40.0}, {ClassID{0xB6DF}, 1.0}, {ClassID{0xB6E0}, 7.0}}));
    // From "1:3:20:5:0": row 1, then 3 as an integer attribute, 20 as the height and 5 as a real.
    // The final 0 is left out; in row 0 the same field is 9 and is stored.
    EXPECT_EQ(*t->RowAttributes(1), (AttributeSet{{kRowHeightAttr, 20.0}, {ClassID{0xB66E}, 5.0}, {ClassID{0xB69F}, 3}}));
    EXPECT_EQ(t->RowAttributes(0)->at(ClassID{0xB66F}), AttrValue(9.0));
    EXPECT_EQ(t->RowAttributes(0)->at(ClassID{0xB69F}), AttrValue(1));
}

TEST_F(ContentTablesTest, MisplacedInstructionsChangeNothing)
{
    // A table without rows or columns can't be created, but its "on" still counts as a level, so
    // the "off" that follows ends that level and not some enclosing table.
    const std::vector<std::vector<TableStep>> cases = {
        {{L"TEINSET", L"1:2:3:4"}},
        {{L"TCDIMENSIONS", L"0:30:1:1"}},
        {{L"TRDIMENSIONS", L"0:1:30:1:1"}},
        {{L"TABLECELL", L"c:0:0:1:1"}},
        {{L"TABLECELL", L"off"}},
        {{L"TABLE", L"off"}},
        {{L"TABLE", L""}},
        {{L"TATTR", L"table"}, {L"TATTR", L"cell"}},
        {{L"TABLE", L"on:0:0:2"}, {L"TABLECELL", L"c:0:0:1:1"}, {L"TABLE", L"off"}}, // no rows: a skipped level
        {{L"TABLE", L"on:0:2"}, {L"TABLE", L"off"}},                                // no columns
        {{L"TABLE", L"on:0:2:x"}, {L"TABLE", L"off"}},
        {{L"TABLE", L"ON:0:2:2"}},                                                 // a close, case matters
    };
    // The cases share one story and one builder, so each has to leave both as it found them or the
    // next would fail too.
    for (size_t i = 0; i < cases.size(); ++i) {
        position = 1;
        EXPECT_EQ(Run(cases[i]), 0) << i;
        EXPECT_EQ(position, 1) << i;
        EXPECT_EQ(S()->WideText(), L"ab") << i;
        EXPECT_TRUE(S()->OwnedItems().empty()) << i;
        EXPECT_TRUE(builder->IsEmpty()) << i;
    }
    // Inside a table: insets outside a cell, and a cell "off" with no cell entered.
    position = 1;
    // This table is left open on purpose: the position must still be at the anchor, as neither
    // instruction entered or left a cell.
    Run({{L"TABLE", L"on:0:1:1"}, {L"TEINSET", L"1:2:3:4"}, {L"TABLECELL", L"off"}});
    EXPECT_EQ(position, 1);
    EXPECT_EQ(TableAt(1)->CellAttributes({0, 0}), nullptr);
}

// Each "off" ends the innermost level. The table of 0 rows inside the first cell is skipped with
// everything in it, after which "z" must go on in the outer cell right behind "y".
TEST_F(ContentTablesTest, NestedTablesCloseInnermostFirstAndASkippedLevelKeepsTheEnclosingTable)
{
    Run({{L"TABLE", L"on:0:1:2"}, {L"TABLECELL", L"c:0:0:1:1"}, {L"", L"x"},
         {L"TABLE", L"on:0:2:1"}, {L"TABLECELL", L"c:1:0:1:1"}, {L"", L"in"}, {L"TABLECELL", L"off"},
         {L"TABLE", L"off"}, {L"", L"y"},
         {L"TABLE", L"on:0:0:5"}, {L"TABLECELL", L"c:0:0:1:1"}, {L"TRDIMENSIONS", L"0:1:1:1:1"}, {L"TABLE", L"off"},
         {L"", L"z"}, {L"TABLECELL", L"off"},
         {L"TABLECELL", L"c:0:1:1:1"}, {L"", L"right"}, {L"TABLECELL", L"off"}, {L"TABLE", L"off"}, {L"", L"!"}});
    const Table* outer = TableAt(1);
    ASSERT_NE(outer, nullptr);
    // The outer anchor is at 1 and its first cell starts at 2 with "x", which puts the inner
    // anchor at 3.
    const Table* inner = TableAt(3);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(CellText(inner, {1, 0}), L"in");
    EXPECT_EQ(CellText(outer, {0, 1}), L"right");
    const std::wstring first = CellText(outer, {0, 0});
    EXPECT_EQ(first.front(), L'x');
    EXPECT_EQ(first.substr(first.size() - 2), L"yz");
    EXPECT_EQ(S()->WideText(1 + outer->TextSpan(), 2), L"!b");
    // The row instruction inside the skipped level would have set this attribute on the outer
    // table, had it been taken for the enclosing one.
    EXPECT_EQ(outer->RowAttributes(0)->count(ClassID{0xB69F}), 0u);
    EXPECT_TRUE(builder->IsEmpty());
}

// Same rules through the overload that takes processing instructions. The library must be started
// before the first DOM call, and the document is released before the library is shut down.
TEST_F(ContentTablesTest, InstructionsOfTheXmlLibraryAreReadByTargetAndData)
{
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::DOMImplementation* dom = xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
        xercesc::DOMDocument* xml = dom->createDocument(nullptr, u"content", nullptr);
        EXPECT_TRUE(builder->ProcessTable(story, xml->createProcessingInstruction(u"TABLE", u"on:0:1:2"), position));
        // False because no table was opened, although the instruction was carried out: position
        // goes from 1 to 3, past the anchor and the one character of the empty first cell.
        EXPECT_FALSE(builder->ProcessTable(story, xml->createProcessingInstruction(u"TABLECELL", u"c:0:1:1:1"), position));
        EXPECT_EQ(position, 3);
        // Targets are compared with case, so this one is ignored and the table stays open.
        EXPECT_FALSE(builder->ProcessTable(story, xml->createProcessingInstruction(u"table", u"off"), position));
        EXPECT_FALSE(builder->ProcessTable(story, nullptr, position));
        EXPECT_EQ(position, 3);
        EXPECT_FALSE(builder->ProcessTable(story, xml->createProcessingInstruction(u"TABLE", u"off"), position));
        EXPECT_EQ(position, 1 + 3);
        EXPECT_TRUE(builder->IsEmpty());
        xml->release();
    }
    xercesc::XMLPlatformUtils::Terminate();
}
