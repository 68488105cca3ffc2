/*
 * Tests attributes stored on a table at four levels: table, row, column and cell. Values are
 * written through TableAttrModifier and read through TableAttrAccessor, which falls back to the
 * table's defaults where nothing was set. Around this the tests check merged cells, refused
 * ranges, what undo records, table styles across save and reopen, and the scaling of gradient
 * geometry. The fixture gives each test a fresh document with one table.
 */
#include "app/Session.h"
#include "core/UndoBatch.h"
#include "model/TableAttrAccessor.h"
#include "model/TableAttrModifier.h"
#include "model/TableStyle.h"
#include "model/TextAttribute.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace host;

namespace {
// The level and kind noted on each line matter to the tests: a query answers only when the class
// belongs to the level asked and the interface matches its kind.
constexpr ClassID kCellInsetTop{0xB62B};     // cell, real
constexpr ClassID kCellFillColor{0xB63D};    // cell, UID
constexpr ClassID kCellGradient{0xB6CD};     // cell, gradient
constexpr ClassID kRowKind{0xB69F};          // row, int32
constexpr ClassID kColumnWidth{0xB60D};      // column, real
constexpr ClassID kTableSpacing{0xB662};     // table, real
constexpr ClassID kTableBorderType{0xB655};  // table, pair

class TableAttributesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 1;
        db = session->NewDocument(setup).db;
        UID story = 0;
        ASSERT_EQ(TextCmds::NewStory(db, &story), kSuccess);
        // Three rows by four columns, so valid rows are 0 to 2 and valid columns 0 to 3. The
        // out-of-range cases below depend on this size.
        ASSERT_EQ(TextCmds::NewTable(UIDRef(db, story), 0, 3, 4, 1, 0, &tableUid), kSuccess);
        table = UIDRef(db, tableUid);
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    // Dereferences the result of Query without a test, so it fits only a reference that names a
    // table. The cases that expect no accessor call Query themselves.
    TableAttrAccessor Accessor() const { return *TableAttrAccessor::Query(table); }
    TableAttrModifier Modifier() const { return *TableAttrModifier::Query(table); }
    static AttributeBossList ListOf(ClassID cls, const AttrValue& v)
    {
        AttributeBossList list;
        list.ApplyAttribute(cls, v);
        return list;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    UID tableUid = 0;
    UIDRef table;
};
} // namespace

TEST_F(TableAttributesTest, DefaultsAnswerPerLevelAndCanBeRemoved)
{
    // Each class is known once, at one level, and its object is made through the interface
    // of its kind only.
    std::set<uint32_t> seen;
    for (const TableAttrDefault& d : TableAttrDefaults()) {
        EXPECT_TRUE(seen.insert(d.cls.Get()).second) << std::hex << d.cls.Get();
        size_t kind = 0;
        ASSERT_TRUE(TextAttrKinds::KindOf(d.cls, &kind));
        EXPECT_EQ(kind, d.value.index());
    }
    EXPECT_NE(NewTextAttribute(kCellGradient, IID_ITABLEATTRGRADIENT), nullptr);
    EXPECT_EQ(NewTextAttribute(kCellGradient, IID_ITABLEATTRREAL), nullptr);
    EXPECT_NE(NewTextAttribute(kTableBorderType, IID_ITABLEATTRPAIR), nullptr);

    TableAttrAccessor a = Accessor();
    // The last valid row and column are used here; the lines below step just past them.
    EXPECT_EQ(*a.QueryCell({2, 3}, kCellInsetTop, IID_ITABLEATTRREAL), AttrValue(0.0));
    EXPECT_EQ(*a.QueryRow(2, kRowKind, IID_ITABLEATTRINT32), AttrValue(int32_t(0)));
    EXPECT_EQ(*a.QueryColumn(3, kColumnWidth, IID_ITABLEATTRREAL), AttrValue(0.0));
    EXPECT_EQ(*a.QueryTable(kTableSpacing, IID_ITABLEATTRREAL), AttrValue(0.0));
    // Another level's class, another kind's interface, an index outside: nothing.
    EXPECT_EQ(a.QueryTable(kCellInsetTop, IID_ITABLEATTRREAL), nullptr);
    EXPECT_EQ(a.QueryCell({0, 0}, kCellInsetTop, IID_ITABLEATTRINT32), nullptr);
    // Row 3 is one past the end, and so is column 4 below; column -1 lies before the start.
    EXPECT_EQ(a.QueryRow(3, kRowKind, IID_ITABLEATTRINT32), nullptr);
    EXPECT_EQ(a.QueryColumn(-1, kColumnWidth, IID_ITABLEATTRREAL), nullptr);
    EXPECT_EQ(a.QueryCell({0, 4}, kCellInsetTop, IID_ITABLEATTRREAL), nullptr);

    // A removed default leaves the class absent where the level sets nothing of its own.
    ASSERT_EQ(Modifier().ApplyToColumns({0, 1}, ListOf(kColumnWidth, 72.0)), kSuccess);
    db->Get<Table>(tableUid)->RemoveDefault(TableLevel::kColumn, kColumnWidth);
    a = Accessor();
    EXPECT_EQ(*a.QueryColumn(0, kColumnWidth, IID_ITABLEATTRREAL), AttrValue(72.0));
    EXPECT_EQ(a.QueryColumn(1, kColumnWidth, IID_ITABLEATTRREAL), nullptr);
    // Removing a column default does not touch the cell level.
    EXPECT_NE(a.QueryCell({0, 1}, kCellInsetTop, IID_ITABLEATTRREAL), nullptr);
}

TEST_F(TableAttributesTest, MergedCellAnswersAndTakesThroughItsAnchor)
{
    // The anchor is {1, 1} and the span is one row by two columns, so {1, 2} is covered by the
    // merged cell. A GridArea has the same form: first cell, then span.
    ASSERT_EQ(TextCmds::MergeCells(table, {1, 1}, {1, 2}), kSuccess);
    const Table* t = db->Get<Table>(tableUid);
    EXPECT_EQ(t->CellArea({1, 2}), (GridArea{{1, 1}, {1, 2}}));
    EXPECT_EQ(t->CellArea({0, 0}), (GridArea{{0, 0}, {1, 1}}));
    // Row 3 does not exist, so there is no area.
    EXPECT_FALSE(t->CellArea({3, 0}));
    EXPECT_EQ(t->RowRange(), (GridRange{0, 3}));
    EXPECT_EQ(t->ColumnRange(), (GridRange{0, 4}));

    // Applied through the covered address, read through either address.
    ASSERT_EQ(Modifier().ApplyToCells(*t->CellArea({1, 2}), ListOf(kCellFillColor, UIDValue{7})), kSuccess);
    TableAttrAccessor a = Accessor();
    EXPECT_EQ(*a.QueryCell({1, 1}, kCellFillColor, IID_ITABLEATTRUID), AttrValue(UIDValue{7}));
    EXPECT_EQ(*a.QueryCell({1, 2}, kCellFillColor, IID_ITABLEATTRUID), AttrValue(UIDValue{7}));
    // The neighbour to the right of the merged cell keeps the default.
    EXPECT_EQ(*a.QueryCell({1, 3}, kCellFillColor, IID_ITABLEATTRUID), AttrValue(UIDValue{0}));
}

TEST_F(TableAttributesTest, RangeAppliesAreOneUndoableStepAndOutsideIsRefused)
{
    TableAttrModifier m = Modifier();
    const int steps = db->CountUndoSteps();
    // Start 1, count 2: rows 1 and 2 change in a single step and row 0 keeps its default.
    ASSERT_EQ(m.ApplyToRows({1, 2}, ListOf(kRowKind, int32_t(5))), kSuccess);
    EXPECT_EQ(db->CountUndoSteps(), steps + 1);
    TableAttrAccessor a = Accessor();
    EXPECT_EQ(*a.QueryRow(0, kRowKind, IID_ITABLEATTRINT32), AttrValue(int32_t(0)));
    EXPECT_EQ(*a.QueryRow(1, kRowKind, IID_ITABLEATTRINT32), AttrValue(int32_t(5)));
    EXPECT_EQ(*a.QueryRow(2, kRowKind, IID_ITABLEATTRINT32), AttrValue(int32_t(5)));
    // Two by two cells, again only one step.
    ASSERT_EQ(m.ApplyToCells({{0, 0}, {2, 2}}, ListOf(kCellInsetTop, 3.5)), kSuccess);
    EXPECT_EQ(db->CountUndoSteps(), steps + 2);
    EXPECT_EQ(*Accessor().QueryCell({1, 1}, kCellInsetTop, IID_ITABLEATTRREAL), AttrValue(3.5));

    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(*Accessor().QueryCell({1, 1}, kCellInsetTop, IID_ITABLEATTRREAL), AttrValue(0.0));
    // Undo took back the newer cell change only; the row values go with the next undo.
    EXPECT_EQ(*Accessor().QueryRow(2, kRowKind, IID_ITABLEATTRINT32), AttrValue(int32_t(5)));
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(*Accessor().QueryRow(1, kRowKind, IID_ITABLEATTRINT32), AttrValue(int32_t(0)));
    EXPECT_EQ(*Accessor().QueryRow(2, kRowKind, IID_ITABLEATTRINT32), AttrValue(int32_t(0)));

    // Outside the table (or no range at all): refused, nothing changes, no step.
    const AttributeBossList list = ListOf(kRowKind, int32_t(9));
    // Rows 2 and 3 are asked for and only row 2 exists; the range is refused whole, not trimmed.
    // The next two start before the table and hold no rows.
    EXPECT_NE(m.ApplyToRows({2, 2}, list), kSuccess);
    EXPECT_NE(m.ApplyToRows({-1, 1}, list), kSuccess);
    EXPECT_NE(m.ApplyToRows({0, 0}, list), kSuccess);
    EXPECT_NE(m.ApplyToColumns({4, 1}, ListOf(kColumnWidth, 1.0)), kSuccess);
    // Starts at a valid cell but spans columns 3 and 4, one too many.
    EXPECT_NE(m.ApplyToCells({{2, 3}, {1, 2}}, ListOf(kCellInsetTop, 1.0)), kSuccess);
    // The two undos brought the count back to its starting value, and the five refusals added
    // nothing.
    EXPECT_EQ(db->CountUndoSteps(), steps);
    EXPECT_EQ(*Accessor().QueryRow(2, kRowKind, IID_ITABLEATTRINT32), AttrValue(int32_t(0)));
    // Not a table: no accessor, no modifier.
    EXPECT_FALSE(TableAttrAccessor::Query(UIDRef(db, db->GetRootUID())));
    EXPECT_FALSE(TableAttrModifier::Query(UIDRef()));
}

TEST_F(TableAttributesTest, AttributeUndoRecordsTheChangedSetsAndRestoresExactly)
{
    TableAttrModifier m = Modifier();
    Table* t = db->Get<Table>(tableUid);
    ASSERT_EQ(TextCmds::MergeCells(table, {1, 1}, {1, 2}), kSuccess);
    // Gives {0, 0} a set of its own before the snapshot, so the later fill change meets one cell
    // with a set and three without.
    ASSERT_EQ(m.ApplyToCells({{0, 0}, {1, 1}}, ListOf(kCellInsetTop, 1.0)), kSuccess);
    // State is compared as bytes, so an empty set left behind by undo would count as a difference
    // if it were stored.
    const std::vector<uint8_t> start = t->StateBytes();

    // Each call one step recording only the sets it replaces: the table's, two rows', the four
    // anchor cells' covering the area (one had a set, three had none), one column's.
    ASSERT_EQ(m.ApplyToTable(ListOf(kTableSpacing, 4.0)), kSuccess);
    ASSERT_EQ(m.ApplyToRows({0, 2}, ListOf(kRowKind, int32_t(2))), kSuccess);
    // Covers {0, 0}, {0, 1}, {1, 0} and {1, 1}. The last is the merged cell's anchor, so {1, 2}
    // reads the new colour too, though it lies outside the area.
    ASSERT_EQ(m.ApplyToCells({{0, 0}, {2, 2}}, ListOf(kCellFillColor, UIDValue{9})), kSuccess);
    ASSERT_EQ(m.ApplyToColumns({3, 1}, ListOf(kColumnWidth, 30.0)), kSuccess);
    const std::vector<uint8_t> end = t->StateBytes();
    // Index 0 is the column call, then four cells, two rows and the table: the calls above in
    // reverse.
    const std::vector<size_t> recorded = {1, 4, 2, 1}; // newest first
    for (int i = 0; i < 4; ++i) {
        const UndoStep* step = db->UndoStepAt(i);
        ASSERT_NE(step, nullptr);
        size_t deltas = 0;
        for (const UndoEntry& e : step->entries) {
            // A step may also hold entries for other objects; only the table's are counted.
            if (e.uid != tableUid) continue;
            // A delta entry carries no copy of the whole state.
            EXPECT_TRUE(e.delta && e.state.empty()) << i;
            ++deltas;
        }
        EXPECT_EQ(deltas, recorded[static_cast<size_t>(i)]) << i;
    }

    // A step that changes spans (whole state) and attributes together undoes exactly too.
    const std::vector<uint8_t> beforeBatch = end;
    // The batch joins the three commands into one step, which is why a single Undo takes them all
    // back.
    UndoBatch::Begin(kApplyTableAttrCmdBoss, "mixed");
    ASSERT_EQ(m.ApplyToCells({{2, 0}, {1, 1}}, ListOf(kCellInsetTop, 6.0)), kSuccess);
    // The merge sits between two attribute changes, so undo has to pass from the second change
    // through the span change to the first, in that order.
    ASSERT_EQ(TextCmds::MergeCells(table, {2, 2}, {1, 2}), kSuccess);
    ASSERT_EQ(m.ApplyToCells({{2, 2}, {1, 1}}, ListOf(kCellInsetTop, 7.0)), kSuccess);
    UndoBatch::End();
    const std::vector<uint8_t> mixed = t->StateBytes();
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(t->StateBytes(), beforeBatch);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(t->StateBytes(), mixed);
    // Returns to the state after the four single calls, so that the four undos below take back
    // exactly those.
    ASSERT_EQ(db->Undo(), kSuccess);

    for (int i = 0; i < 4; ++i) ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(t->StateBytes(), start);
    EXPECT_EQ(*Accessor().QueryCell({1, 2}, kCellFillColor, IID_ITABLEATTRUID), AttrValue(UIDValue{0}));
    // The inset was set before the snapshot and must survive undoing everything after it.
    EXPECT_EQ(*Accessor().QueryCell({0, 0}, kCellInsetTop, IID_ITABLEATTRREAL), AttrValue(1.0));
    for (int i = 0; i < 4; ++i) ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(t->StateBytes(), end);
    EXPECT_EQ(*Accessor().QueryCell({1, 2}, kCellFillColor, IID_ITABLEATTRUID), AttrValue(UIDValue{9}));
    EXPECT_EQ(*Accessor().QueryTable(kTableSpacing, IID_ITABLEATTRREAL), AttrValue(4.0));
}

TEST_F(TableAttributesTest, TableStyleIsNamedAndSurvivesSaveAndReopen)
{
    // A new table has the document's "[Basic Table]", one for all tables.
    const UID basic = Accessor().GetTableStyleUID();
    ASSERT_NE(basic, kInvalidUID);
    EXPECT_EQ(db->Get<TableStyle>(basic)->GetName(), kBasicTableStyleName);
    UID second = 0;
    UID story2 = 0;
    ASSERT_EQ(TextCmds::NewStory(db, &story2), kSuccess);
    ASSERT_EQ(TextCmds::NewTable(UIDRef(db, story2), 0, 1, 1, 0, 0, &second), kSuccess);
    // A table in another story shares the same style object, not a copy with the same name.
    EXPECT_EQ(TableAttrAccessor::Query(UIDRef(db, second))->GetTableStyleUID(), basic);

    UID sales = 0;
    ASSERT_EQ(TableStyles::New(db, L"Sales:Q1", &sales), kSuccess);
    ASSERT_EQ(TableStyles::SetTableStyle(table, sales), kSuccess);
    // The UID is valid but names a table. The refusal leaves Sales in place, as the check after
    // reopening shows.
    EXPECT_NE(TableStyles::SetTableStyle(table, tableUid), kSuccess); // not a table style
    ASSERT_EQ(Modifier().ApplyToTable(ListOf(kTableBorderType, IntPair{2, 3})), kSuccess);
    ASSERT_EQ(TableStyles::FindByName(db, L"Sales:Q1"), sales);

    const std::filesystem::path file = std::filesystem::path(home->Path().string()) / "table.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    UIDRef reopened = session->OpenDocument(file);
    ASSERT_FALSE(reopened.IsNull());
    // The fixture's table reference still holds the closed database, so Accessor() cannot be used
    // here; the same UID is paired with the reopened one.
    auto a = TableAttrAccessor::Query(UIDRef(reopened.db, tableUid));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetTableStyleUID(), sales);
    EXPECT_EQ(reopened.db->Get<TableStyle>(sales)->GetName(), L"Sales:Q1");
    EXPECT_EQ(*a->QueryTable(kTableBorderType, IID_ITABLEATTRPAIR), AttrValue(IntPair{2, 3}));
}

TEST(TableGradientAccess, UnitRectGivesStoredValuesOthersScale)
{
    GradientGeometry g;
    // With the unit rectangle the stored fractions equal the values passed in, so the next
    // comparison sees them unscaled.
    GradientAccess::SetCenter(g, {0.5, 0.25}, kUnitRect);
    GradientAccess::SetAngle(g, 45);
    GradientAccess::SetLength(g, 1, kUnitRect);
    // Takes the length before the angle, while the stored geometry below lists the angle, 10,
    // before the length, 0.2.
    GradientAccess::SetHilite(g, 0.2, 10, kUnitRect);
    EXPECT_EQ(g, (GradientGeometry{45, 1, {0.5, 0.25}, 10, 0.2}));
    // The box is 100 wide and 40 high. The centre is 10 + 0.5 * 100 = 60 across and 20 + 0.25 * 40
    // = 30 down; the lengths scale by the width, 1 to 100 and 0.2 to 20.
    const PMRect box{10, 20, 110, 60};
    EXPECT_EQ(GradientAccess::GetCenter(g, box), (PMPoint{60, 30}));
    EXPECT_DOUBLE_EQ(GradientAccess::GetLength(g, box), 100);
    EXPECT_DOUBLE_EQ(GradientAccess::GetHiliteLength(g, box), 20);
    // Angles take no rectangle and come back as they were set, even though the box is not square.
    EXPECT_DOUBLE_EQ(GradientAccess::GetAngle(g), 45);
    EXPECT_DOUBLE_EQ(GradientAccess::GetHiliteAngle(g), 10);
}
