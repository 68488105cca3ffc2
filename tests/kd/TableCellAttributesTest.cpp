/*
 * Checks how a table cell's attributes become processing instructions of colon-separated fields,
 * and how such fields are read back into a table. CellDoc builds a document with a table and two
 * swatches; the fixture either writes cells into a DOM document or gives text to a reader. A
 * reader first stores values by keyword and touches the table only when they are applied to a
 * cell. The tests then compare what the table holds, also for short, unreadable or unmatched
 * input.
 */
#include "attributes/OvTEStrokeAttr.h"
#include "attributes/OvTableCellStyle.h"
#include "StoryMarkupWalk.h"

#include "app/Session.h"
#include "model/Swatch.h"
#include "model/TableAttrAccessor.h"
#include "model/TableStyle.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <typeinfo>

using namespace host;
XERCES_CPP_NAMESPACE_USE

namespace tablecellattrtest {

using kdmarkup::WideOf;
using Pis = std::vector<std::pair<std::wstring, std::wstring>>;

ClassID C(uint32_t id)
{
    return ClassID{id};
}

// The swatch classes of the cell level.
bool IsColourClass(ClassID cls)
{
    // These classes hold the UID of a swatch. The round trip compares them by colour, since swatch
    // UIDs differ between documents.
    for (uint32_t id : {0xB649u, 0xB64Au, 0xB64Bu, 0xB64Cu, 0x10420u, 0x10421u, 0x10422u, 0x10423u, 0xB6DAu, 0x10424u,
                        0xB63Du})
        if (cls == C(id)) return true;
    return false;
}

// In the order a full cell writes them. Tests index by it: 0 is TEPROPERTY, 5 TETSTROKE, 10
// TEFILLCOLOR. A keyword left out moves the later ones down.
const wchar_t* const kCellKeywords[] = {L"TEPROPERTY",  L"TEPRIORITY", L"TEINSET",   L"TEVJUSTIFICATION", L"TEFBASELINE",
                                        L"TETSTROKE",   L"TELSTROKE",  L"TEBSTROKE", L"TERSTROKE",        L"TEDLINE",
                                        L"TEFILLCOLOR", L"TEGFILL",    L"TEGSTROKE"};

// A document with a 3x4 table (one header row, cells (1,1) and (1,2) merged) and the
// swatches "Red" and "Blue"; `shift` swatches made first give them other UIDs.
struct CellDoc {
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
    UIDRef table;
    UID red = kInvalidUID, blue = kInvalidUID;

    // May be called again on the same object: it makes a new document and overwrites the fields,
    // so a loop gets a table without earlier values. The ASSERT macros return from Make only, not
    // from the calling test.
    void Make(Session& session, int shift)
    {
        db = session.NewDocument(DocumentSetup{}).db;
        ASSERT_NE(db, nullptr);
        ws = TextModel::GetWorkspace(db);
        for (int i = 0; i < shift; ++i)
            ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Grey" + std::to_wstring(i), Color::RGB(0.5, 0.5, 0.5)), kSuccess);
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Blue", Color::RGB(0, 0, 1), &blue), kSuccess);
        UID s = kInvalidUID, t = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(db, &s), kSuccess);
        // 3 rows of 4 give 12 addresses. The merge below covers (1,2) by (1,1), which leaves 11
        // anchor cells.
        ASSERT_EQ(TextCmds::NewTable(UIDRef(db, s), 0, 3, 4, 1, 0, &t), kSuccess);
        table = UIDRef(db, t);
        ASSERT_EQ(TextCmds::MergeCells(table, {1, 1}, {1, 2}), kSuccess);
    }
    Table* T() const { return db->Get<Table>(table.uid); }
    // The cell's value of `cls` asked through the interface of its own kind.
    const AttrValue* Get(GridAddress cell, ClassID cls) const
    {
        // The default shows which kind of value the class holds; the loop picks the interface that
        // serves this kind. A class without a default gives null.
        const AttrValue* d = FindTableAttrDefault(TableLevel::kCell, cls);
        if (!d) return nullptr;
        for (InterfaceID i : {IID_ITABLEATTRINT32, IID_ITABLEATTRREAL, IID_ITABLEATTRUID, IID_ITABLEATTRPAIR,
                              IID_ITABLEATTRBOOLEAN, IID_ITABLEATTRGRADIENT})
            if (size_t kind = 0; TextAttrKinds::KindOfInterface(i, &kind) && kind == d->index())
                return TableAttrAccessor::Query(table)->QueryCell(cell, cls, i);
        return nullptr;
    }
    // Makes swatches of two documents comparable. A UID that finds no swatch gives "none".
    std::wstring Hex(UID uid) const { return db->Get<Swatch>(uid) ? db->Get<Swatch>(uid)->Hex() : L"none"; }
};

// Every cell class of every anchor cell set to a value of its own; swatches "Red" and
// "Blue", the other UID 0 or -1.
void SetEveryCellClass(const CellDoc& doc)
{
    // Counts on across cells, so numbers differ from cell to cell. The first class gets n = 1: 101
    // as an integer, 1.25 as a real.
    int n = 0;
    for (GridAddress cell : doc.T()->Cells()) {
        AttributeSet set;
        for (const TableAttrDefault& d : TableAttrDefaults()) {
            if (d.level != TableLevel::kCell) continue;
            ++n;
            // Starting from the default keeps the kind: each branch assigns the same alternative
            // that the default holds.
            AttrValue v = d.value;
            if (std::holds_alternative<bool>(v)) v = n % 2 == 1;
            else if (std::holds_alternative<int32_t>(v)) v = int32_t(100 + n);
            else if (std::holds_alternative<double>(v)) v = n + 0.25;
            else if (std::holds_alternative<IntPair>(v)) v = IntPair(n, -n);
            else if (std::holds_alternative<GradientGeometry>(v)) v = GradientGeometry{n + 0.5, 2, {0.25, 0.75}, 10, 0.5};
            else if (std::holds_alternative<UIDValue>(v))
                v = UIDValue{IsColourClass(d.cls) ? (n % 2 ? doc.red : doc.blue) : (n % 2 ? kInvalidUID : UID(-1))};
            set[d.cls] = v;
        }
        ASSERT_EQ(TextCmds::ApplyTableAttributes(doc.table, TableLevel::kCell, cell, set), kSuccess);
    }
}

class TableCellAttributesTest : public ::testing::Test {
protected:
    // Xerces must be initialised before SetUp asks for a DOM implementation, and terminated after
    // the last document is released.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
    void SetUp() override
    {
        static const XMLCh ls[] = u"LS";
        static const XMLCh rootName[] = u"story";
        document = DOMImplementationRegistry::getDOMImplementation(ls)->createDocument(nullptr, rootName, nullptr);
        src.Make(session, 0);
    }
    void TearDown() override { document->release(); }

    // The instructions one cell writes (the style reset afterwards, as the story writer does).
    Pis WriteCell(OvTableCellStyle& style, const CellDoc& doc, GridAddress cell)
    {
        return WriteCell(style, doc.table, cell);
    }
    Pis WriteCell(OvTableCellStyle& style, const UIDRef& table, GridAddress cell)
    {
        DOMElement* parent = document->createElement(u"cell");
        document->getDocumentElement()->appendChild(parent);
        // True is expected even when there is nothing to write: tests also pass cells without
        // attributes and a UID that is no table.
        EXPECT_TRUE(style.WriteCell(table, cell, document, parent));
        style.ResetAll();
        Pis out;
        for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
            if (auto* pi = dynamic_cast<DOMProcessingInstruction*>(n))
                out.emplace_back(WideOf(pi->getTarget()), WideOf(pi->getData()));
        return out;
    }
    // A reader of `doc` given one value, applied to (row, column).
    bool ApplyOne(const CellDoc& doc, const wchar_t* keyword, const std::wstring& value, int32_t row, int32_t col)
    {
        // Applies one attribute alone instead of the whole cell. The keyword must name an
        // OvTableCellAttr, as the cast result is used directly. The returned flag means a value
        // was pending, not that the cell changed: too few fields also give true.
        OvTableCellStyle reader(doc.ws);
        EXPECT_TRUE(reader.SetValue(keyword, value)) << keyword;
        auto* attr = dynamic_cast<OvTableCellAttr*>(reader.FindAttribute(keyword));
        return attr->Apply(doc.table, row, col);
    }

    terntest::TempHome home;
    Session session;
    CellDoc src;
    DOMDocument* document = nullptr;
};

} // namespace tablecellattrtest

using namespace tablecellattrtest;

// Writes each anchor cell of a filled table, checks the form of the text, then reads it into a
// second document and compares class by class.
TEST_F(TableCellAttributesTest, EveryCellWritesItsKeywordsInListOrderAndReadsBackByColour)
{
    SetEveryCellClass(src);
    OvTableCellStyle writer(src.ws);
    std::vector<std::pair<GridAddress, Pis>> written;
    for (GridAddress cell : src.T()->Cells()) written.emplace_back(cell, WriteCell(writer, src, cell));
    ASSERT_EQ(written.size(), 11u);
    for (const auto& [cell, pis] : written) {
        ASSERT_EQ(pis.size(), 13u);
        for (size_t i = 0; i < 13; ++i) EXPECT_EQ(pis[i].first, kCellKeywords[i]);
    }
    // Field counts, bare UID of TEPROPERTY, colours with their colour texts.
    const Pis& first = written[0].second;
    auto tokens = [](const std::wstring& v) { return std::count(v.begin(), v.end(), L':') + 1; };
    // In keyword order. A stroke has the weight, two type numbers, and twice a colour UID, colour
    // text, number and flag: 1 + 2 + 2 x 4 = 11. TEDLINE has one field more.
    const size_t counts[] = {5, 6, 4, 2, 2, 11, 11, 11, 11, 12, 4, 6, 6};
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(tokens(first[i].second), long(counts[i])) << first[i].first;
    EXPECT_EQ(first[0].second.substr(first[0].second.rfind(L':')), L":-1"); // a bare, signed UID
    // Whether the fill is red or blue depends on the count being odd or even, so both pass, but
    // UID and colour text must belong together.
    const std::wstring fill = first[10].second;
    EXPECT_TRUE(fill.starts_with(std::to_wstring(src.red) + L":#FF0000:") ||
                fill.starts_with(std::to_wstring(src.blue) + L":#0000FF:"))
        << fill;
    // A covered address writes its anchor cell's values.
    EXPECT_EQ(WriteCell(writer, src, {1, 2}), written[5].second);

    // Read back into a table of the same shape whose "Red" and "Blue" have other UIDs.
    CellDoc dst;
    dst.Make(session, 3);
    // With equal UIDs, a reader that copied the UID instead of looking up the colour would pass
    // unnoticed.
    ASSERT_NE(dst.red, src.red);
    for (const auto& [cell, pis] : written) {
        OvTableCellStyle reader(dst.ws);
        for (const auto& [k, v] : pis) EXPECT_TRUE(reader.SetValue(k, v)) << k;
        EXPECT_TRUE(reader.ApplyCell(dst.table, cell.row, cell.col));
    }
    for (GridAddress cell : src.T()->Cells())
        for (const TableAttrDefault& d : TableAttrDefaults()) {
            if (d.level != TableLevel::kCell) continue;
            const AttrValue* want = src.Get(cell, d.cls);
            const AttrValue* got = dst.Get(cell, d.cls);
            ASSERT_TRUE(want && got) << std::hex << d.cls.Get();
            // Red has another UID in each document, so colours are compared. The other UIDs must
            // come back unchanged.
            if (IsColourClass(d.cls))
                EXPECT_EQ(dst.Hex(std::get<UIDValue>(*got).uid), src.Hex(std::get<UIDValue>(*want).uid))
                    << std::hex << d.cls.Get();
            else
                EXPECT_EQ(*got, *want) << std::hex << d.cls.Get() << " at " << cell.row << "," << cell.col;
        }
}

TEST_F(TableCellAttributesTest, AbsentAttributesWriteNothingForTheirKeyword)
{
    // These cells have no values of their own, so removing a table default takes the attribute
    // away. Removals add up; nothing is put back between the steps.
    OvTableCellStyle writer(src.ws);
    // A cell without its bottom gap overprint: no TEBSTROKE, although the seven others exist.
    src.T()->RemoveDefault(TableLevel::kCell, C(0x10434));
    Pis pis = WriteCell(writer, src, {0, 0});
    // 13 keywords less TEBSTROKE, which stands after TETSTROKE, so index 5 below still fits.
    ASSERT_EQ(pis.size(), 12u);
    for (const auto& pi : pis) EXPECT_NE(pi.first, L"TEBSTROKE");
    // A colour of UID 0 is written as 0 and "#000000"; neighbours both get TETSTROKE.
    EXPECT_EQ(pis[5], (std::pair<std::wstring, std::wstring>(L"TETSTROKE", L"0:0:0:0:#000000:0:0:0:#000000:0:0")));
    EXPECT_EQ(WriteCell(writer, src, {0, 1})[5].first, L"TETSTROKE");
    // A cell without a gradient fill writes no TEGFILL; one with every class removed writes nothing.
    src.T()->RemoveDefault(TableLevel::kCell, C(0xB6CD));
    pis = WriteCell(writer, src, {0, 0});
    for (const auto& pi : pis) EXPECT_NE(pi.first, L"TEGFILL");
    for (const TableAttrDefault& d : TableAttrDefaults())
        if (d.level == TableLevel::kCell) src.T()->RemoveDefault(TableLevel::kCell, d.cls);
    EXPECT_TRUE(WriteCell(writer, src, {2, 3}).empty());
    // Something that is no table: nothing.
    EXPECT_TRUE(WriteCell(writer, UIDRef(src.db, src.T()->GetStory()), {0, 0}).empty());
}

// Too few fields apply nothing, surplus fields are ignored. A colour is found by its text, not its
// UID; one without a matching swatch is left out while the other fields still apply.
TEST_F(TableCellAttributesTest, ParsingValuesApplyAllOrNothing)
{
    // Taken from the document of SetUp, though each case runs in a new one: Make with shift 0 has
    // to give the swatches the same UIDs each time.
    const std::wstring red = std::to_wstring(src.red), blue = std::to_wstring(src.blue);
    const std::wstring rest = L":100:1:0:#000000:50:0";
    struct Case {
        const char* name;
        const wchar_t* keyword;
        std::wstring value;
        std::vector<std::pair<uint32_t, AttrValue>> expected; // empty: nothing applied
    } cases[] = {
        {"stroke", L"TELSTROKE", L"0.5:1:2:" + red + L":#FF0000" + rest,
         {{0xB645, 0.5}, {0xB64D, IntPair(1, 2)}, {0xB649, UIDValue{src.red}}, {0xB6A8, 100.0}, {0xB6BA, true},
          {0x10420, UIDValue{0}}, {0x1040F, 50.0}, {0x10431, false}}},
        {"overprint 2 and true read false, extra tokens ignored", L"TETSTROKE",
         L"1:0:0:0:#000000:100:2:0:#000000:0:true:9:9", {{0xB6BC, false}, {0x10433, false}, {0xB647, 1.0}}},
        {"a red UID with blue text is the blue swatch", L"TEBSTROKE",
         L"1:0:0:" + red + L":#0000FF:100:0:-1:#123456:0:0", {{0xB64C, UIDValue{src.blue}}, {0x10423, UIDValue{0}}}},
        {"no swatch of that colour: the colour is left out", L"TERSTROKE",
         L"1:0:0:" + red + L":#00FF00:100:0:0:#000000:0:0", {{0xB646, 1.0}, {0xB64B, UIDValue{0}}}},
        {"ten tokens: nothing", L"TELSTROKE", L"9:0:0:0:#000000:100:0:0:#000000:0", {}},
        {"diagonal line", L"TEDLINE", L"2:3:4:" + blue + L":#0000FF:80:1:0:#000000:20:1:1",
         {{0xB6D8, 2.0}, {0xB6D9, IntPair(3, 4)}, {0xB6DA, UIDValue{src.blue}}, {0xB6D7, true}, {0x10435, true}}},
        {"fill", L"TEFILLCOLOR", L"0:#000000:40:1", {{0xB63D, UIDValue{0}}, {0xB63E, 40.0}, {0xB639, true}}},
        {"five insets apply four", L"TEINSET", L"1:2:3:4:5",
         {{0xB62B, 1.0}, {0xB62C, 2.0}, {0xB62D, 3.0}, {0xB62E, 4.0}}},
        {"baseline keeps its fraction", L"TEFBASELINE", L"2:3.75", {{0xB676, int32_t(2)}, {0xB6D2, 3.75}}},
        {"justification", L"TEVJUSTIFICATION", L"1:0.5", {{0xB677, int32_t(1)}, {0xB678, 0.5}}},
        {"one token: nothing", L"TEVJUSTIFICATION", L"7", {}},
    };
    // Stroke flags read true for 1, but 2 and the word true read false. A red UID with #0000FF
    // gives blue; the gap colour #123456 has no swatch, so 0x10423 still reads UID 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        src.Make(session, 0);
        EXPECT_TRUE(ApplyOne(src, c.keyword, c.value, 2, 1));
        for (const auto& [cls, v] : c.expected) EXPECT_EQ(*src.Get({2, 1}, C(cls)), v) << std::hex << cls;
        if (c.expected.empty()) {
            // A query would fall back to defaults. Null shows that the cell got no value of its
            // own.
            EXPECT_EQ(src.T()->CellAttributes({2, 1}), nullptr);
        }
    }
}

// These keywords apply as many fields as there are, unlike strokes, which need all eleven.
TEST_F(TableCellAttributesTest, TakerValuesApplyWhatIsThere)
{
    struct Case {
        const char* name;
        const wchar_t* keyword;
        std::wstring value;
        std::vector<std::pair<uint32_t, AttrValue>> expected;
        // Looked up among the cell's own values, because a query would also return a default.
        std::vector<uint32_t> untouched;
    } cases[] = {
        {"priority with four tokens", L"TEPRIORITY", L"1:2:3:4",
         {{0xB6FB, int32_t(1)}, {0xB6FC, int32_t(2)}, {0xB6F9, int32_t(3)}, {0xB6FA, int32_t(4)}}, {0xB6D5, 0xB6D6}},
        {"priority booleans as integers", L"TEPRIORITY", L"0:0:0:0:2:65536", {{0xB6D5, true}, {0xB6D6, false}}, {}},
        {"property: five fields, bare UID", L"TEPROPERTY", L"1.5:2:3:1:-1",
         {{0xB675, 1.5}, {0xB6E1, int32_t(2)}, {0xB630, int32_t(3)}, {0xB6DE, true}, {0x10463, UIDValue{UID(-1)}}}, {}},
        {"property: a UID of no object is left out", L"TEPROPERTY", L"1:2:3:1:987654", {{0xB675, 1.0}}, {0x10463}},
        {"gradient fill as reals", L"TEGFILL", L"0.5:0.5:45:1:0:0", {{0xB6CD, GradientGeometry{45, 1, {0.5, 0.5}, 0, 0}}},
         {0xB6CE}},
        {"gradient stroke, whole numbers", L"TEGSTROKE", L"1:0:90:2:30:3",
         {{0xB6CE, GradientGeometry{90, 2, {1, 0}, 30, 3}}}, {0xB6CD}},
        {"empty value", L"TEGSTROKE", L"", {}, {0xB6CE}},
    };
    // Flags are integers here: 2 reads true, while 65536, whose low 16 bits are zero, reads false.
    // A gradient's first two fields form the point, its third member: 1:0:90:2:30:3 becomes {90,
    // 2, {1, 0}, 30, 3}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        src.Make(session, 0);
        EXPECT_TRUE(ApplyOne(src, c.keyword, c.value, 0, 3));
        for (const auto& [cls, v] : c.expected) EXPECT_EQ(*src.Get({0, 3}, C(cls)), v) << std::hex << cls;
        const AttributeSet* own = src.T()->CellAttributes({0, 3});
        for (uint32_t cls : c.untouched) EXPECT_TRUE(!own || !own->count(C(cls))) << std::hex << cls;
    }
}

// One unreadable field gives up the whole cell: neither the fields before it nor other pending
// keywords reach the table.
TEST_F(TableCellAttributesTest, UnreadableTokensThrowAndStopTheCell)
{
    // In the second value the empty field is dropped, so 12 fields become 11 and the count is
    // accepted, but #000000 moves to fourth place, where a UID is read. TEPRIORITY reads its flags
    // as integers, so true throws here, while a stroke reads it as false.
    const std::pair<const wchar_t*, const wchar_t*> bad[] = {
        {L"TELSTROKE", L"0,5:0:0:0:#000000:100:0:0:#000000:0:0"}, // decimal comma
        {L"TELSTROKE", L"1::0:0:#000000:100:0:0:#000000:0:0:0"},  // empty field: colour text read as UID
        {L"TEINSET", L"1:2:x:4"},
        {L"TEPRIORITY", L"1:2:3:4:true:0"},
        {L"TEPROPERTY", L"1:1.5:3:1:0"},
        {L"TEGFILL", L"0.5:0.5:abc:1:0:0"},
    };
    for (const auto& [keyword, value] : bad) {
        SCOPED_TRACE(testing::Message() << std::string(keyword, keyword + wcslen(keyword)));
        src.Make(session, 0);
        OvTableCellStyle reader(src.ws);
        ASSERT_TRUE(reader.SetValue(keyword, value));
        // Valid by itself, so it would show up in the cell if applying went on after the failure.
        ASSERT_TRUE(reader.SetValue(L"TEGSTROKE", L"1:1:1:1:1:1")); // last in the list
        EXPECT_THROW((void)reader.ApplyCell(src.table, 1, 0), std::bad_cast);
        EXPECT_EQ(src.T()->CellAttributes({1, 0}), nullptr);
    }
}

// A stored value stays pending after Apply, so one SetValue serves several cells, with one undo
// step for each.
TEST_F(TableCellAttributesTest, PendingValueAppliesToEveryCellAskedAndNowhereElse)
{
    OvTableCellStyle reader(src.ws);
    auto* left = dynamic_cast<OvTableCellAttr*>(reader.FindAttribute(L"TELSTROKE"));
    // Not pending: nothing.
    EXPECT_FALSE(left->Apply(src.table, 0, 0));
    ASSERT_TRUE(reader.SetValue(L"TELSTROKE", L"3:0:0:0:#000000:100:0:0:#000000:0:0"));
    const int steps = src.db->CountUndoSteps();
    EXPECT_TRUE(left->Apply(src.table, 0, 0));
    EXPECT_TRUE(left->Apply(src.table, 2, 3));
    EXPECT_EQ(src.db->CountUndoSteps(), steps + 2);
    EXPECT_EQ(*src.Get({0, 0}, C(0xB645)), AttrValue(3.0));
    EXPECT_EQ(*src.Get({2, 3}, C(0xB645)), AttrValue(3.0));
    // A covered address applies to its anchor cell.
    ASSERT_TRUE(reader.SetValue(L"TEINSET", L"6:6:6:6"));
    EXPECT_TRUE(reader.ApplyCell(src.table, 1, 2));
    EXPECT_EQ(*src.Get({1, 1}, C(0xB62B)), AttrValue(6.0));
    // Outside the table, or no table: skipped, still pending.
    const int before = src.db->CountUndoSteps();
    // Rows run from 0 to 2, so 3 is the first outside. True only says a value was pending; the
    // undo count shows that nothing changed.
    EXPECT_TRUE(left->Apply(src.table, 3, 0));
    EXPECT_TRUE(left->Apply(UIDRef(src.db, src.T()->GetStory()), 0, 0));
    EXPECT_EQ(src.db->CountUndoSteps(), before);
}

// Runs the parser without a document: UIDs come back as plain numbers, and no swatch is looked up.
TEST(TableCellStrokeValue, ParsesElevenFieldsOrNothing)
{
    // Twelve fields, of which the last is ignored. 0:23 are the two type numbers; field 7 (0) and
    // field 11 (1) give the two flags.
    const std::optional<OvStrokeValue> v = ParseStrokeValue(L"0.5:0:23:12:#FF0000:100:0:14:#FFFFFF:100:1:extra");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->weight, 0.5);
    EXPECT_EQ(v->typeSecond, 23);
    EXPECT_EQ(v->colorUID, 12);
    EXPECT_EQ(v->colorText, L"#FF0000");
    EXPECT_EQ(v->gapColorUID, 14);
    EXPECT_FALSE(v->overprint);
    EXPECT_TRUE(v->gapOverprint);
    EXPECT_FALSE(ParseStrokeValue(L"0.5:0:23:12:#FF0000:100:0:14:#FFFFFF:100"));
    // Eleven fields, but 1e is an exponent without digits. A bad field throws, whereas too few
    // fields, as above, only give an empty result.
    EXPECT_THROW((void)ParseStrokeValue(L"0.5:0:23:12:#FF0000:1e:0:14:#FFFFFF:100:0"), std::bad_cast);
}
