/*
 * Tests that turn a table's attributes into colon-separated processing instructions and back
 * again, one keyword for each group of attribute classes. Most tests start from the 3x4 source
 * table that the fixture builds, set values on it by class number, and then either compare the
 * written text or feed text to a reader and ask the table what it holds. Reading has two stages:
 * SetValue queues a text under its keyword, and an apply call then changes the table, so nothing
 * reaches the document before that call. The round-trip tests read into a second document whose
 * swatches have other UIDs, so colours must be found by their colour text. The remaining tests pin
 * down what happens to short, empty, unreadable or out-of-range fields.
 */
#include "attributes/OvTBordersAttr.h"
#include "attributes/OvTDimensionsAttr.h"
#include "attributes/OvTFieldsAttr.h"
#include "attributes/OvTableStyle.h"
#include "attributes/OvTextStyle.h"
#include "attributes/OvTableValues.h"
#include "StoryMarkupWalk.h"
#include "document/TernStoryLookup.h"

#include "app/Session.h"
#include "model/Swatch.h"
#include "model/TableAttrAccessor.h"
#include "model/TableAttrModifier.h"
#include "model/TableStyle.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <iterator>
#include <set>
#include <typeinfo>

using namespace host;
XERCES_CPP_NAMESPACE_USE

namespace tableattrtest {

using kdmarkup::WideOf;

// The instructions under `parent` as (target, data).
std::vector<std::pair<std::wstring, std::wstring>> Instructions(const DOMNode* parent)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    // Child nodes of other kinds are passed over. Document order and repeated targets are kept,
    // which the tests need because row and column keywords occur once per row or column.
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            out.emplace_back(WideOf(pi->getTarget()), WideOf(pi->getData()));
        }
    return out;
}

size_t TokenCount(const std::wstring& value)
{
    // The split keeps empty tokens, so an absent value still counts as a field: "1:0::5:0:0:-1:1"
    // gives 8.
    OvTableTokens tokens;
    SplitTableValueKeepEmpty(value, tokens);
    return tokens.size();
}

ClassID C(uint32_t id)
{
    return ClassID{id};
}

// The colour classes of the table level: the borders' and the patterns' colour fields.
const std::set<ClassID>& ColourClasses()
{
    // Built once, on the first call, and shared by later callers. The numbers listed by hand are
    // merged with the colour fields found in the layouts of the style's OvTFieldsAttr objects. The
    // set removes duplicates between the two sources.
    static const std::set<ClassID> classes = [] {
        std::set<ClassID> out;
        for (uint32_t id : {0xB654u, 0x10429u, 0xB657u, 0x1042Au, 0xB65Au, 0x1042Bu, 0xB65Du, 0x1042Cu})
            out.insert(C(id));
        // Cells: edge strokes and their gaps, diagonal line, fill.
        for (uint32_t id : {0xB649u, 0xB64Au, 0xB64Bu, 0xB64Cu, 0x10420u, 0x10421u, 0x10422u, 0x10423u, 0xB6DAu,
                            0x10424u, 0xB63Du})
            out.insert(C(id));
        // The layouts are only inspected here, nothing is written or applied, so the style gets no
        // workspace.
        OvTableStyle style(nullptr);
        for (const auto& attr : style.Attributes())
            if (auto* fields = dynamic_cast<OvTFieldsAttr*>(attr.get()))
                for (const OvTFieldsAttr::Field& f : fields->GetLayout())
                    if (f.type == OvTFieldsAttr::FieldType::kColor) out.insert(f.cls);
        return out;
    }();
    return classes;
}

// One document with a 3x4 table (one header row, cells (1,1) and (1,2) merged) and the
// swatches "Red" and "Blue".
struct TableDoc {
    // Make fills these members and has to run before the other methods, which go through db, ws or
    // table. It returns void because the ASSERT_ macros leave the enclosing function with a plain
    // return.
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
    UIDRef story, table;
    UID red = kInvalidUID, blue = kInvalidUID;

    // `shift` swatches made first give "Red" and "Blue" other UIDs than in another document.
    void Make(Session& session, int shift)
    {
        UIDRef doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        ws = TextModel::GetWorkspace(db);
        for (int i = 0; i < shift; ++i)
            ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Grey" + std::to_wstring(i), Color::RGB(0.5, 0.5, 0.5)), kSuccess);
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
        ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Blue", Color::RGB(0, 0, 1), &blue), kSuccess);
        UID s = kInvalidUID, t = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(db, &s), kSuccess);
        story = UIDRef(db, s);
        // The two characters give the story text on both sides of the table, which is inserted at
        // position 1.
        ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab"), kSuccess);
        ASSERT_EQ(TextCmds::NewTable(story, 1, 3, 4, 1, 0, &t), kSuccess);
        table = UIDRef(db, t);
        // The merge leaves 12 - 1 = 11 anchor cells, the count the fixture test relies on.
        ASSERT_EQ(TextCmds::MergeCells(table, {1, 1}, {1, 2}), kSuccess);
    }
    Table* T() const { return db->Get<Table>(table.uid); }
    void Set(TableLevel level, GridAddress at, const AttributeSet& attrs) const
    {
        ASSERT_EQ(TextCmds::ApplyTableAttributes(table, level, at, attrs), kSuccess);
    }
    // The value the table answers for `cls` at the level (the row or column of `at`).
    const AttrValue* Get(TableLevel level, ClassID cls, GridAddress at = {}) const
    {
        // The default tells which kind of value the class holds. A class without a default at this
        // level gives null, before the table is asked at all.
        const AttrValue* v = FindTableAttrDefault(level, cls);
        if (!v) return nullptr;
        auto a = TableAttrAccessor::Query(table);
        // Asked through the interface of the default's own kind.
        InterfaceID iid = IID_ITABLEATTRINT32;
        // The kind number of an interface is compared with the index of the variant's active
        // alternative. For a default holding a double, the interface whose kind equals that index
        // replaces the initial integer one.
        for (InterfaceID i : {IID_ITABLEATTRINT32, IID_ITABLEATTRREAL, IID_ITABLEATTRUID, IID_ITABLEATTRPAIR,
                              IID_ITABLEATTRBOOLEAN, IID_ITABLEATTRGRADIENT})
            if (size_t kind = 0; TextAttrKinds::KindOfInterface(i, &kind) && kind == v->index()) iid = i;
        // A row query uses at.row alone and a column query at.col alone. That lets the round-trip
        // loops pass {i, i} for both levels.
        switch (level) {
        case TableLevel::kTable: return a->QueryTable(cls, iid);
        case TableLevel::kRow: return a->QueryRow(at.row, cls, iid);
        case TableLevel::kColumn: return a->QueryColumn(at.col, cls, iid);
        case TableLevel::kCell: return a->QueryCell(at, cls, iid);
        }
        return nullptr;
    }
    // Reads a value as type V. A missing value or one of another kind is recorded as a test
    // failure with the class number in hex, and V{} is returned so that the calling test can go
    // on.
    template <class V>
    V GetAs(TableLevel level, uint32_t cls, GridAddress at = {}) const
    {
        const AttrValue* v = Get(level, C(cls), at);
        EXPECT_TRUE(v && std::holds_alternative<V>(*v)) << std::hex << cls;
        return v && std::holds_alternative<V>(*v) ? std::get<V>(*v) : V{};
    }
    // Gives a swatch's colour as text. UIDs differ from document to document, so this text is what
    // the round-trip tests compare for colour classes.
    std::wstring Hex(UID swatch) const { return TernSwatchToHex(swatch, ws->GetRef()); }
};

// Holds one source document and one DOM document for each test. Xerces is initialised once for the
// whole suite, before the first DOM call, and terminated after the last test, when TearDown has
// already released each test's DOM document.
class TableAttributesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }
    void SetUp() override
    {
        static const XMLCh ls[] = {u'L', u'S', 0};
        static const XMLCh rootName[] = {u's', u't', u'o', u'r', u'y', 0};
        // Xerces picks the DOM implementation by feature name, here "LS", the load and save
        // feature. The new document gets a root element "story", under which the tests hang their
        // nodes.
        document = DOMImplementationRegistry::getDOMImplementation(ls)->createDocument(nullptr, rootName, nullptr);
        src.Make(session, 0);
    }
    // Releasing the document frees its nodes too, so element pointers obtained in a test are valid
    // only until here.
    void TearDown() override { document->release(); }
    DOMElement* NewParent()
    {
        // A fresh element for each write keeps the instructions of one write apart from those of
        // another. The document owns the element once it is created.
        DOMElement* p = document->createElement(u"table");
        document->getDocumentElement()->appendChild(p);
        return p;
    }
    // The table level's instructions for the source table.
    std::vector<std::pair<std::wstring, std::wstring>> WriteSource()
    {
        // A new writer for each call, so no state is carried over from an earlier write.
        OvTableStyle writer(src.ws);
        DOMElement* parent = NewParent();
        EXPECT_TRUE(writer.WriteTable(src.table, document, parent));
        return Instructions(parent);
    }
    // The value of the first instruction of `keyword`; empty when there is none.
    static std::wstring ValueOf(const std::vector<std::pair<std::wstring, std::wstring>>& pis, const std::wstring& keyword)
    {
        for (const auto& [k, v] : pis)
            if (k == keyword) return v;
        return L"";
    }
    // Tells a missing keyword from one written with an empty value, which ValueOf cannot do since
    // it returns an empty string for both.
    static bool Has(const std::vector<std::pair<std::wstring, std::wstring>>& pis, const std::wstring& keyword)
    {
        for (const auto& pi : pis)
            if (pi.first == keyword) return true;
        return false;
    }
    // Offers (keyword, value) pairs to a new reader of `doc` and applies them to its table.
    void Read(const TableDoc& doc, const std::vector<std::pair<std::wstring, std::wstring>>& pis)
    {
        // SetValue must accept each keyword, but it only queues the value. The table changes in
        // ApplyTable, after the last pair has been queued.
        OvTableStyle reader(doc.ws);
        for (const auto& [k, v] : pis) EXPECT_TRUE(reader.SetValue(k, v)) << k;
        EXPECT_TRUE(reader.ApplyTable(doc.table));
    }
    // Finds the style's own attribute object for a keyword. Values queued through the style
    // therefore show up in the returned object, and the style has to outlive the reference.
    OvTableAttr& Attr(OvTableStyle& style, const wchar_t* keyword)
    {
        auto* attr = dynamic_cast<OvTableAttr*>(style.FindAttribute(keyword));
        EXPECT_NE(attr, nullptr) << keyword;
        return *attr;
    }

    // Declaration order matters: home is constructed before session, and destroyed after it, since
    // members are destroyed in reverse order.
    terntest::TempHome home;
    Session session;
    TableDoc src;
    DOMDocument* document = nullptr;
};

// Every table, row and column class set to a value of its own; colours from "Red" and
// "Blue", other UIDs 0 and -1.
void SetEveryClass(const TableDoc& doc)
{
    AttributeSet table;
    std::map<int32_t, AttributeSet> rows, cols;
    // Incremented before use, so the first value is made from 1. The counter drives the values: n
    // = 2 gives 102 for an integer, 2.25 for a real and (2, -2) for a pair, while a boolean is
    // true for odd n. Neighbouring classes thus differ, and a swapped field shows up in the
    // comparison.
    int n = 0;
    for (const TableAttrDefault& d : TableAttrDefaults()) {
        if (d.level == TableLevel::kCell) continue;
        // One round for the table, three for its rows, four for its columns. Each round stores its
        // value in the set for that level and index, and rows[i] or cols[i] is created on first
        // use.
        for (int i = 0; i < (d.level == TableLevel::kTable ? 1 : d.level == TableLevel::kRow ? 3 : 4); ++i) {
            ++n;
            // Starting from the default keeps the kind of the value. The branches below replace
            // the content but not the active alternative. The UIDs 0 and -1 given to classes that
            // are not colours name no object, so they can be read back unchanged in a different
            // document.
            AttrValue v = d.value;
            if (std::holds_alternative<bool>(v)) v = n % 2 == 1;
            else if (std::holds_alternative<int32_t>(v)) v = int32_t(100 + n);
            else if (std::holds_alternative<double>(v)) v = n + 0.25;
            else if (std::holds_alternative<IntPair>(v)) v = IntPair(n, -n);
            else if (std::holds_alternative<UIDValue>(v))
                v = ColourClasses().count(d.cls) ? UIDValue{n % 2 ? doc.red : doc.blue}
                                                 : UIDValue{n % 2 ? kInvalidUID : UID(-1)};
            (d.level == TableLevel::kTable ? table : d.level == TableLevel::kRow ? rows[i] : cols[i])[d.cls] = v;
        }
    }
    // Each set is applied in one call. For a row only the row of the address counts, and for a
    // column only its column, so the other coordinate is simply 0.
    doc.Set(TableLevel::kTable, {}, table);
    for (const auto& [r, set] : rows) doc.Set(TableLevel::kRow, {r, 0}, set);
    for (const auto& [c, set] : cols) doc.Set(TableLevel::kColumn, {0, c}, set);
}

// Full round trip for the table, row and column levels: set, write, check the order and field
// counts of the instructions, then read them into a second document and compare class by class.
TEST_F(TableAttributesTest, EveryClassWritesInListOrderAndReadsBackIntoAnotherDocument)
{
    SetEveryClass(src);
    UID sales = kInvalidUID;
    ASSERT_EQ(TableStyles::New(src.db, L"Sales:Q1", &sales), kSuccess);
    ASSERT_EQ(TableStyles::SetTableStyle(src.table, sales), kSuccess);

    const auto pis = WriteSource();
    // Pairs of keyword and field count, in writing order. Row and column values begin with their
    // index, so "TRDIMENSIONS" has 1 + 4 = 5 fields. A border has 11 fields for 8 classes, because
    // the pair and both colours take two fields each. One keyword is written for all rows before
    // the next begins.
    const std::vector<std::pair<std::wstring, size_t>> expected = {
        {L"THF", 8},          {L"TPROPERTY", 9},     {L"TLBORDERS", 11},    {L"TRBORDERS", 11},
        {L"TTBORDERS", 11},   {L"TBBORDERS", 11},    {L"TSPACINGS", 2},     {L"TRDIMENSIONS", 5},
        {L"TRDIMENSIONS", 5}, {L"TRDIMENSIONS", 5},  {L"TRKEEPS", 3},       {L"TRKEEPS", 3},
        {L"TRKEEPS", 3},      {L"TCDIMENSIONS", 4},  {L"TCDIMENSIONS", 4},  {L"TCDIMENSIONS", 4},
        {L"TCDIMENSIONS", 4}, {L"TCOLSTROKE", 11},   {L"TCOLFILLPTN", 12},  {L"TCOLSTROKEPTN", 26},
        {L"TROWSTROKE", 11},  {L"TROWFILLPTN", 12},  {L"TROWSTROKEPTN", 26}};
    // Must stop the test on a mismatch, as the code below indexes both lists by position.
    ASSERT_EQ(pis.size(), expected.size());
    for (size_t i = 0; i < pis.size(); ++i) {
        EXPECT_EQ(pis[i].first, expected[i].first) << i;
        EXPECT_EQ(TokenCount(pis[i].second), expected[i].second) << pis[i].first << L"=" << pis[i].second;
    }
    // The colon in the name "Sales:Q1" is written as an underscore. Kept as it is, it would act as
    // a separator and make ten fields out of nine.
    EXPECT_TRUE(pis[1].second.ends_with(L":Sales_Q1")) << pis[1].second;
    // Entries 7 to 9 are the "TRDIMENSIONS" of rows 0 to 2, and entries 13 to 16 the
    // "TCDIMENSIONS" of columns 0 to 3.
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(pis[7 + i].second.starts_with(std::to_wstring(i) + L":"));
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(pis[13 + i].second.starts_with(std::to_wstring(i) + L":"));

    TableDoc dst;
    dst.Make(session, 3);
    // With equal UIDs the comparison below would also pass for a reader that copied the written
    // UID without looking at the colour text.
    ASSERT_NE(dst.red, src.red);
    Read(dst, pis);
    for (const TableAttrDefault& d : TableAttrDefaults()) {
        if (d.level == TableLevel::kCell) continue;
        for (int i = 0; i < (d.level == TableLevel::kTable ? 1 : d.level == TableLevel::kRow ? 3 : 4); ++i) {
            const GridAddress at{i, i};
            const AttrValue* a = src.Get(d.level, d.cls, at);
            const AttrValue* b = dst.Get(d.level, d.cls, at);
            ASSERT_TRUE(a && b) << std::hex << d.cls.value;
            // Colour classes are compared by colour and must name a swatch. The other classes have
            // to be equal as they stand.
            if (ColourClasses().count(d.cls)) {
                EXPECT_EQ(dst.Hex(std::get<UIDValue>(*b).uid), src.Hex(std::get<UIDValue>(*a).uid)) << std::hex << d.cls.value;
                EXPECT_NE(std::get<UIDValue>(*b).uid, kInvalidUID);
            } else {
                EXPECT_EQ(*a, *b) << std::hex << d.cls.value << " level " << int(d.level) << " at " << i;
            }
        }
    }
}

// Compares exact texts for hand-picked values, which fixes the field order and the number format
// that the counts in the test above cannot see.
TEST_F(TableAttributesTest, HandMadeValues)
{
    src.Set(TableLevel::kTable, {},
            {{C(0x1040A), true}, {C(0x1040B), false}, {C(0x10409), int32_t(2)}, {C(0x10408), int32_t(5)},
             {C(0x10451), UIDValue{src.story.uid}}, {C(0x10458), true}, {C(0x10450), UIDValue{UID(-1)}},
             {C(0x10457), true},
             // Left border.
             {C(0xB653), 0.5}, {C(0xB655), IntPair(0, 23)}, {C(0xB654), UIDValue{src.red}}, {C(0xB6AC), 100.0},
             {C(0xB6BE), false}, {C(0x10429), UIDValue{src.blue}}, {C(0x10418), 50.0}, {C(0x1043A), true},
             // Column stroke.
             {C(0xB638), UIDValue{kInvalidUID}}, {C(0x10428), UIDValue{src.red}}, {C(0x10439), true},
             {C(0x10417), 100.0}, {C(0xB6CB), false}, {C(0xB6B9), 0.0}, {C(0xB660), IntPair(0, 0)}, {C(0xB637), 1.0},
             {C(0xB662), 4.0}, {C(0xB663), 6.5}});
    src.Set(TableLevel::kRow, {2, 0}, {{C(0xB69F), int32_t(1)}, {C(0xB60C), 14.0}, {C(0xB66E), 3.0}, {C(0xB66F), 3.0}});
    src.Set(TableLevel::kRow, {1, 0}, {{C(0xB6A1), int32_t(0)}, {C(0x10407), int32_t(2)}});
    const auto pis = WriteSource();
    const std::wstring red = std::to_wstring(src.red), blue = std::to_wstring(src.blue);
    // The fields follow the writer's order and not the numeric order of the classes: 0x1040A,
    // 0x1040B, 0x10409, 0x10408, 0x10451, 0x10458, 0x10450, 0x10457. Booleans are written as 1 or
    // 0.
    EXPECT_EQ(ValueOf(pis, L"THF"), L"1:0:2:5:" + std::to_wstring(src.story.uid) + L":1:-1:1");
    EXPECT_EQ(ValueOf(pis, L"TLBORDERS"), L"0.5:0:23:" + red + L":#FF0000:100:0:" + blue + L":#0000FF:50:1");
    // A colour class without a swatch is written as "0:#000000", so it still takes two fields. The
    // red swatch follows with its UID and "#FF0000", then 1 for true, 100, 0 for false, 0, the
    // pair 0:0 and 1.
    EXPECT_EQ(ValueOf(pis, L"TCOLSTROKE"), L"0:#000000:" + red + L":#FF0000:1:100:0:0:0:0:1");
    EXPECT_EQ(ValueOf(pis, L"TSPACINGS"), L"4:6.5");
    // Untouched properties are written as zeros, and the last field carries the name of the style
    // that a new table already has.
    EXPECT_EQ(ValueOf(pis, L"TPROPERTY"), L"0:0:0:0:0:0:0:0:[Basic Table]");
    std::vector<std::wstring> rows;
    for (const auto& [k, v] : pis)
        if (k == L"TRDIMENSIONS" || k == L"TRKEEPS") rows.push_back(k + L"=" + v);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"TRDIMENSIONS=0:0:0:0:0", L"TRDIMENSIONS=1:0:0:0:0",
                                               L"TRDIMENSIONS=2:1:14:3:3", L"TRKEEPS=0:0:0", L"TRKEEPS=1:0:2",
                                               L"TRKEEPS=2:0:0"}));
}

TEST_F(TableAttributesTest, AbsentAttributes)
{
    src.Set(TableLevel::kTable, {}, {{C(0x1040A), true}, {C(0x10408), int32_t(5)}, {C(0x10450), UIDValue{UID(-1)}},
                                     {C(0x10457), true}, {C(0xB6B2), 2.5}});
    src.Set(TableLevel::kColumn, {0, 0}, {{C(0xB6DF), 7.0}});
    Table* t = src.T();
    // Without a default, a class answers only where the table, row or column has a value of its
    // own. The removals below hit one class in each of several keywords, because keywords treat a
    // gap differently: some leave an empty field, others are not written at all.
    t->RemoveDefault(TableLevel::kTable, C(0x10409));   // THF's third field
    t->RemoveDefault(TableLevel::kTable, C(0x10419));   // right border's gap tint
    t->RemoveDefault(TableLevel::kTable, C(0xB663));    // second spacing
    t->RemoveDefault(TableLevel::kColumn, C(0xB6DF));   // given by column 0 only
    t->RemoveDefault(TableLevel::kTable, C(0xB6C4));    // column fill pattern's boolean
    t->RemoveDefault(TableLevel::kTable, C(0xB691));    // row stroke pattern's last real
    const auto pis = WriteSource();

    // The gap stays as an empty third field. If it were dropped, the 5 would move up and be read
    // as 0x10409.
    EXPECT_EQ(ValueOf(pis, L"THF"), L"1:0::5:0:0:-1:1");
    // A border lacking one class is left out whole, and so are the spacings below. The left border
    // is complete and is still written.
    EXPECT_FALSE(Has(pis, L"TRBORDERS"));
    EXPECT_TRUE(Has(pis, L"TLBORDERS"));
    EXPECT_FALSE(Has(pis, L"TSPACINGS"));
    std::vector<std::wstring> columns;
    for (const auto& [k, v] : pis)
        if (k == L"TCDIMENSIONS") columns.push_back(v);
    // Column 0 has its own 7.0 and is written. Columns 1 to 3 had only the removed default, so
    // they get no instruction.
    EXPECT_EQ(columns, std::vector<std::wstring>{L"0:0:7:0"});
    const std::wstring fill = ValueOf(pis, L"TCOLFILLPTN");
    EXPECT_EQ(TokenCount(fill), 12u) << fill;
    // The pattern keywords keep their full length: the missing boolean is the empty field in front
    // of 2.5, and a missing last field leaves a trailing colon.
    EXPECT_TRUE(fill.ends_with(L":0::2.5:0:#000000:0:0:0")) << fill;
    EXPECT_TRUE(ValueOf(pis, L"TROWSTROKEPTN").ends_with(L":")) << ValueOf(pis, L"TROWSTROKEPTN");
    EXPECT_EQ(TokenCount(ValueOf(pis, L"TROWSTROKEPTN")), 26u);

    // The empty places keep the later fields where they belong.
    TableDoc dst;
    dst.Make(session, 1);
    // These values differ from the usual defaults, so the checks below show that an empty field
    // leaves the target's value alone instead of resetting it.
    dst.Set(TableLevel::kTable, {}, {{C(0x10409), int32_t(9)}, {C(0xB6C4), true}});
    Read(dst, pis);
    EXPECT_EQ(dst.GetAs<int32_t>(TableLevel::kTable, 0x10409), 9);
    EXPECT_EQ(dst.GetAs<int32_t>(TableLevel::kTable, 0x10408), 5);
    EXPECT_EQ(dst.GetAs<UIDValue>(TableLevel::kTable, 0x10450).uid, UID(-1));
    EXPECT_TRUE(dst.GetAs<bool>(TableLevel::kTable, 0x10457));
    EXPECT_TRUE(dst.GetAs<bool>(TableLevel::kTable, 0xB6C4));
    EXPECT_EQ(dst.GetAs<double>(TableLevel::kTable, 0xB6B2), 2.5);
    EXPECT_EQ(dst.GetAs<double>(TableLevel::kColumn, 0xB6DF, {0, 0}), 7.0);
}

// Runs the single-field takers one by one. Each takes its tokens from the front of the list and
// adds at most one attribute, and the number of tokens left shows how far it advanced.
TEST_F(TableAttributesTest, TakersTableOfCases)
{
    struct Case {
        const char* name;
        std::wstring value;
        // The takers have different parameters, and the lambdas below bring them to this one
        // signature.
        std::function<void(AttributeBossList&, OvTableTokens&)> take;
        std::optional<AttrValue> added; // empty: nothing added
        size_t left;                   // tokens left
    };
    // Classes of the kinds the takers set.
    const ClassID k = C(0xB6FB), kBool = C(0x1040A), kReal = C(0xB653), kPair = C(0xB655), kUid = C(0x10451);
    OvTableStyle style(src.ws);
    // The colour taker looks swatches up through an attribute object. This one belongs to a style
    // on the source workspace, so the expected swatches are those of src.
    const OvAttributes& resolver = Attr(style, L"TCOLSTROKE");
    auto i = [&](AttributeBossList& l, OvTableTokens& t) { TakeIntField(l, t, k); };
    auto b = [&](AttributeBossList& l, OvTableTokens& t) { TakeBoolField(l, t, kBool); };
    auto r = [&](AttributeBossList& l, OvTableTokens& t) { TakeRealField(l, t, kReal); };
    auto p = [&](AttributeBossList& l, OvTableTokens& t) { TakeIntPairField(l, t, kPair); };
    auto c = [&](AttributeBossList& l, OvTableTokens& t) { TakeColorField(l, t, kUid, resolver); };
    // The UID taker gets the database as well, since a UID that names no object there, such as
    // 424242, adds nothing.
    auto u = [&](AttributeBossList& l, OvTableTokens& t) { TakeUidField(l, t, kUid, src.db); };
    // Spaces around a number are ignored. 65536 is 0x10000, whose low 16 bits are zero, and reads
    // as false, while 2 reads as true. Fields that add nothing are still consumed: ":7" loses its
    // empty token and keeps "7", a lone "3" is used up by the pair taker, and an unknown colour
    // uses up both its UID and its text. For "7:#0000FF:1" the blue swatch is found by its text
    // and "1" stays.
    const std::vector<Case> cases = {
        {"int", L" 12 :3", i, int32_t(12), 1},
        {"bool 2", L"2", b, true, 0},
        {"bool 65536", L"65536", b, false, 0},
        {"bool 1", L"1", b, true, 0},
        {"real", L"1.5", r, 1.5, 0},
        {"pair", L"3:-4:5", p, IntPair(3, -4), 1},
        {"pair missing its second", L"3", p, std::nullopt, 0},
        {"separators only", L":::", i, std::nullopt, 0},
        {"empty token", L":7", i, std::nullopt, 1},
        {"colour -1", L"-1:#000000", c, UIDValue{kInvalidUID}, 0},
        {"colour 0 black", L"0:#000000", c, UIDValue{kInvalidUID}, 0},
        {"colour by colour", L"7:#0000FF:1", c, UIDValue{src.blue}, 1},
        {"colour by UID", std::to_wstring(src.red) + L":#FF0000", c, UIDValue{src.red}, 0},
        {"colour unknown", L"7:#123456", c, std::nullopt, 0},
        {"colour missing its text", L"7", c, std::nullopt, 0},
        {"uid 0", L"0", u, UIDValue{kInvalidUID}, 0},
        {"uid -1", L"-1", u, UIDValue{UID(-1)}, 0},
        {"uid of the document", std::to_wstring(src.story.uid), u, UIDValue{src.story.uid}, 0},
        {"uid of no object", L"424242", u, std::nullopt, 0},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        OvTableTokens tokens;
        SplitTableValueKeepEmpty(cs.value, tokens);
        // Split with empty tokens kept, ":::" would give four of them and three would be left.
        // This case is about an empty list, so it is split again with the empties dropped.
        if (cs.value == L":::") {
            tokens.clear();
            SplitTableValue(cs.value, tokens);
            EXPECT_TRUE(tokens.empty());
        }
        AttributeBossList list;
        cs.take(list, tokens);
        EXPECT_EQ(tokens.size(), cs.left);
        if (cs.added) {
            // Stops here on a wrong count, as the next line reads the first entry of the list.
            ASSERT_EQ(list.CountBossAttributes(), 1);
            EXPECT_EQ(list.Attributes().begin()->second, *cs.added);
        } else {
            EXPECT_EQ(list.CountBossAttributes(), 0);
        }
    }

    // An unreadable token throws and stays at the front.
    for (const wchar_t* bad : {L"1.5", L"12a", L"true"}) {
        OvTableTokens tokens{bad};
        AttributeBossList list;
        // The conversion has to succeed before the token is removed, so a caller that catches the
        // exception still finds the offending text in front.
        EXPECT_THROW(TakeIntField(list, tokens, k), std::bad_cast) << bad;
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens.front(), bad);
    }

    OvTableTokens split;
    // This split drops empty tokens, both in the middle and at the end, so the colour text moves
    // up next to the 5. It suits values in which a gap carries no meaning.
    SplitTableValue(L"5::#00FF00:", split);
    EXPECT_EQ(split, (OvTableTokens{L"5", L"#00FF00"}));
}

TEST_F(TableAttributesTest, GradientFieldsReadRealsAndRoundTrip)
{
    const ClassID fill = C(0xB6CD);
    // The six reals go to a cell and come back as the same text. The second value stays in the
    // cell for the checks after the loop.
    for (const wchar_t* value : {L"0.5:0.5:45:1:0:0", L"1:2:3:4:5:6"}) {
        OvTableTokens tokens;
        SplitTableValue(value, tokens);
        AttributeBossList list;
        TakeGradientField(list, tokens, fill);
        ASSERT_NE(list.QueryByClassID(fill), nullptr) << value;
        ASSERT_EQ(TableAttrModifier::Query(src.table)->ApplyToCells({{0, 0}, {1, 1}}, list), kSuccess);
        std::wstring out;
        AppendGradientField(*TableAttrAccessor::Query(src.table), {0, 0}, fill, out, false);
        EXPECT_EQ(out, value);
    }
    // For "1:2:3:4:5:6" the first two reals are the centre, followed by angle, length, highlight
    // angle and highlight length.
    const GradientGeometry g = src.GetAs<GradientGeometry>(TableLevel::kCell, 0xB6CD, {0, 0});
    EXPECT_EQ(g.center, (PMPoint{1, 2}));
    EXPECT_EQ(g.angle, 3);
    EXPECT_EQ(g.length, 4);
    EXPECT_EQ(g.hiliteAngle, 5);
    EXPECT_EQ(g.hiliteLength, 6);

    OvTableTokens five{L"1", L"2", L"3", L"4", L"5"};
    AttributeBossList list;
    // Five reals are one short: nothing is added, yet the tokens are used up.
    TakeGradientField(list, five, fill);
    EXPECT_EQ(list.CountBossAttributes(), 0);
    EXPECT_TRUE(five.empty());

    std::wstring none;
    // With the default gone, cell (0,0) has no value for this class, and the appender must leave
    // the text untouched.
    src.T()->RemoveDefault(TableLevel::kCell, C(0xB6CE));
    AppendGradientField(*TableAttrAccessor::Query(src.table), {0, 0}, C(0xB6CE), none, true);
    EXPECT_EQ(none, L"");
}

TEST_F(TableAttributesTest, BorderValues)
{
    OvTableStyle style(src.ws);
    auto& left = Attr(style, L"TLBORDERS");
    // UIDs 12 and 14 name no swatch here: the colours are found by their colour texts.
    ASSERT_TRUE(left.SetValue(L"TLBORDERS", L"0.5:0:23:12:#FF0000:100:0:14:#0000FF:100:0"));
    EXPECT_TRUE(left.ApplyAll(src.table));
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB653), 0.5);
    EXPECT_EQ(src.GetAs<IntPair>(TableLevel::kTable, 0xB655), IntPair(0, 23));
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0xB654).uid, src.red);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB6AC), 100.0);
    EXPECT_FALSE(src.GetAs<bool>(TableLevel::kTable, 0xB6BE));
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0x10429).uid, src.blue);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0x10418), 100.0);
    EXPECT_FALSE(src.GetAs<bool>(TableLevel::kTable, 0x1043A));

    // -1 is no swatch (0); a colour found nowhere is left out, the rest applied; booleans
    // are true only for "1".
    auto& right = Attr(style, L"TRBORDERS");
    // Both colours are set beforehand so that the two outcomes can be told apart: -1 must clear
    // the red one, and the unknown "#123456" must leave the blue one in place.
    src.Set(TableLevel::kTable, {}, {{C(0xB657), UIDValue{src.red}}, {C(0x1042A), UIDValue{src.blue}}});
    ASSERT_TRUE(right.SetValue(L"TRBORDERS", L"2:1:1:-1:#000000:90:true:3:#123456:80:1"));
    EXPECT_TRUE(right.ApplyAll(src.table));
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0xB657).uid, kInvalidUID);
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0x1042A).uid, src.blue);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB656), 2.0);
    EXPECT_FALSE(src.GetAs<bool>(TableLevel::kTable, 0xB6BF));
    EXPECT_TRUE(src.GetAs<bool>(TableLevel::kTable, 0x1043B));

    // Too few fields: nothing; an unreadable number: std::bad_cast, nothing.
    auto& top = Attr(style, L"TTBORDERS");
    ASSERT_TRUE(top.SetValue(L"TTBORDERS", L"3:0:0:0:#000000:100:0:0:#000000:100"));
    // The value has 10 of its 11 fields and is skipped as a whole. ApplyAll still returns true, so
    // its result does not tell whether a value changed the table.
    EXPECT_TRUE(top.ApplyAll(src.table));
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB659), 0.0);
    // Applied values stay queued, so without this the short value would be applied again ahead of
    // the next one.
    top.Reset();
    // A comma is not accepted as the decimal sign.
    ASSERT_TRUE(top.SetValue(L"TTBORDERS", L"0,5:0:0:0:#000000:100:0:0:#000000:100:0"));
    EXPECT_THROW(top.ApplyAll(src.table), std::bad_cast);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB659), 0.0);
}

TEST_F(TableAttributesTest, PatternValues)
{
    OvTableStyle style(src.ws);
    auto& stroke = Attr(style, L"TCOLSTROKE");
    // Blue is put in first so that the -1 of the value is seen to clear it.
    src.Set(TableLevel::kTable, {}, {{C(0xB638), UIDValue{src.blue}}});
    ASSERT_TRUE(stroke.SetValue(L"TCOLSTROKE", L"-1:#000000:7:#FF0000:1:100:0:0:0:0:1"));
    EXPECT_TRUE(stroke.ApplyAll(src.table));
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0xB638).uid, kInvalidUID);
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0x10428).uid, src.red);
    EXPECT_TRUE(src.GetAs<bool>(TableLevel::kTable, 0x10439));
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0x10417), 100.0);
    EXPECT_FALSE(src.GetAs<bool>(TableLevel::kTable, 0xB6CB));
    EXPECT_EQ(src.GetAs<IntPair>(TableLevel::kTable, 0xB660), IntPair(0, 0));
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB637), 1.0);

    // Three tokens: two integers, then a colour without its text (skipped), nothing after.
    auto& rowPattern = Attr(style, L"TROWSTROKEPTN");
    src.Set(TableLevel::kTable, {}, {{C(0xB684), UIDValue{src.blue}}, {C(0xB686), int32_t(8)}});
    // Unlike a border, a pattern takes a short value as far as it goes: 1 goes to 0xB6E3 and 2 to
    // 0xB6E2. The 5 is a colour without its text, so the preset blue and the 8 after it survive.
    ASSERT_TRUE(rowPattern.SetValue(L"TROWSTROKEPTN", L"1:2:5"));
    EXPECT_TRUE(rowPattern.ApplyAll(src.table));
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kTable, 0xB6E3), 1);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kTable, 0xB6E2), 2);
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0xB684).uid, src.blue);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kTable, 0xB686), 8);

    // A value that does not read leaves the table as it was.
    auto& fill = Attr(style, L"TROWFILLPTN");
    // The 4 can be read, but the x after it cannot. The exception has to come before anything is
    // applied, so 0xB696 still answers 0.
    ASSERT_TRUE(fill.SetValue(L"TROWFILLPTN", L"4:x"));
    EXPECT_THROW(fill.ApplyAll(src.table), std::bad_cast);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kTable, 0xB696), 0);
}

TEST_F(TableAttributesTest, PendingListAppliesInArrivalOrder)
{
    OvTableStyle style(src.ws);
    auto& bottom = Attr(style, L"TBBORDERS");
    // With nothing queued ApplyAll returns false.
    EXPECT_FALSE(bottom.ApplyAll(src.table));
    // Keywords are case-sensitive. The refused value is not queued either, as the count of 2 below
    // confirms.
    EXPECT_FALSE(style.SetValue(L"tbborders", L"1:0:0:0:#000000:100:0:0:#000000:100:0"));
    // Taken before the values are queued, so the check after ApplyTable also shows that queueing
    // adds no undo step.
    const int before = src.db->GetUndoLevel();
    ASSERT_TRUE(style.SetValue(L"TBBORDERS", L"1:0:0:0:#000000:100:0:0:#000000:100:0"));
    ASSERT_TRUE(style.SetValue(L"TBBORDERS", L"2:0:0:0:#000000:100:0:0:#000000:100:0"));
    EXPECT_EQ(bottom.GetPendingValues().size(), 2u);
    EXPECT_TRUE(style.ApplyTable(src.table));
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB65C), 2.0);
    EXPECT_EQ(src.db->GetUndoLevel(), before + 2); // one step per value
    // Undoing one step brings back 1.0, which proves that the first value was really applied and
    // then overwritten by the second.
    ASSERT_EQ(src.db->Undo(), kSuccess);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB65C), 1.0);
    // A second ApplyAll applies every value again.
    src.Set(TableLevel::kTable, {}, {{C(0xB65C), 7.0}});
    EXPECT_TRUE(bottom.ApplyAll(src.table));
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB65C), 2.0);
    style.ResetAll();
    EXPECT_TRUE(bottom.GetPendingValues().empty());
    EXPECT_FALSE(bottom.ApplyAll(src.table));
}

TEST_F(TableAttributesTest, RowAndColumnValues)
{
    OvTableStyle style(src.ws);
    // The 9 marks rows that no value has reached. Row 2 must still show it at the end.
    for (int32_t r = 0; r < 3; ++r) src.Set(TableLevel::kRow, {r, 0}, {{C(0xB6A1), int32_t(9)}, {C(0x10407), int32_t(9)}});
    ASSERT_TRUE(style.SetValue(L"TRKEEPS", L"1:0:0"));
    ASSERT_TRUE(style.SetValue(L"TRKEEPS", L"0:1:1"));
    // Skipped: a row outside the table, too few fields.
    ASSERT_TRUE(style.SetValue(L"TRDIMENSIONS", L"3:1:12.5:0:0"));
    ASSERT_TRUE(style.SetValue(L"TRDIMENSIONS", L"2:72"));
    ASSERT_TRUE(style.SetValue(L"TRDIMENSIONS", L"1:1:12.5:0:0"));
    ASSERT_TRUE(style.SetValue(L"TCDIMENSIONS", L"3:10:11:12"));
    ASSERT_TRUE(style.SetValue(L"TCDIMENSIONS", L"-1:10:11:12"));
    const int before = src.db->GetUndoLevel();
    EXPECT_TRUE(style.ApplyTable(src.table));
    // Four values pass: row 1 and row 0 of "TRKEEPS", row 1 of "TRDIMENSIONS" and column 3 of
    // "TCDIMENSIONS". The three skipped ones, for row 3, for row 2 with too few fields and for
    // column -1, add no undo step.
    EXPECT_EQ(src.db->GetUndoLevel(), before + 4);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kRow, 0x10407, {0, 0}), 1);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kRow, 0x10407, {1, 0}), 0);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kRow, 0x10407, {2, 0}), 9);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kRow, 0xB60C, {1, 0}), 12.5);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kRow, 0xB69F, {1, 0}), 1);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kRow, 0xB60C, {2, 0}), 0.0);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kColumn, 0xB6DF, {0, 3}), 11.0);
    // Row 1 was applied before row 0: undoing the columns and one keep restores row 0 only.
    ASSERT_EQ(src.db->Undo(), kSuccess);
    ASSERT_EQ(src.db->Undo(), kSuccess);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kRow, 0x10407, {0, 0}), 9);
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kRow, 0x10407, {1, 0}), 0);

    auto& columns = Attr(style, L"TCDIMENSIONS");
    // Drops the two column values applied above, so that the unreadable one is the only one queued
    // and the count of 1 below holds.
    columns.Reset();
    ASSERT_TRUE(columns.SetValue(L"TCDIMENSIONS", L"2:abc:1:1"));
    EXPECT_THROW(columns.ApplyAll(src.table), std::bad_cast);
    // An exception does not empty the queue, so the value stays until Reset.
    EXPECT_TRUE(columns.IsPending());
    EXPECT_EQ(columns.GetPendingValues().size(), 1u);
}

TEST_F(TableAttributesTest, HeaderFooterPropertyAndSpacingValues)
{
    OvTableStyle style(src.ws);
    // Two of eight fields are enough for "THF": the first two classes are set and the others keep
    // their values. "TSPACINGS" with one of its two fields changes nothing, so the 9.0 set below
    // stays.
    ASSERT_TRUE(style.SetValue(L"THF", L"1:1"));
    ASSERT_TRUE(style.SetValue(L"TPROPERTY", L"424242:3:4:0:1:-1:0:6:Sales_Q1"));
    ASSERT_TRUE(style.SetValue(L"TSPACINGS", L"4"));
    src.Set(TableLevel::kTable, {}, {{C(0x10452), UIDValue{src.red}}, {C(0xB662), 9.0}});
    EXPECT_TRUE(style.ApplyTable(src.table));
    EXPECT_TRUE(src.GetAs<bool>(TableLevel::kTable, 0x1040A));
    EXPECT_TRUE(src.GetAs<bool>(TableLevel::kTable, 0x1040B));
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kTable, 0x10409), 0);
    // A UID of no object of the document is left out; the other fields are applied.
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0x10452).uid, src.red);
    // In "424242:3:4:0:1:-1:0:6:Sales_Q1" the 3 goes to 0xB631, the -1 to 0x10454 and the 6 to
    // 0x1040E, so the skipped first field does not shift the ones after it.
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kTable, 0xB631), 3);
    EXPECT_EQ(src.GetAs<UIDValue>(TableLevel::kTable, 0x10454).uid, UID(-1));
    EXPECT_EQ(src.GetAs<int32_t>(TableLevel::kTable, 0x1040E), 6);
    EXPECT_EQ(src.GetAs<double>(TableLevel::kTable, 0xB662), 9.0);

    // A table without a named object writes no "TPROPERTY".
    src.Set(TableLevel::kTable, {}, {{kTableStyleRefBoss, UIDValue{kInvalidUID}}});
    EXPECT_FALSE(Has(WriteSource(), L"TPROPERTY"));
}

// Every cell class of every anchor cell set to a value of its own, as SetEveryClass does.
void SetEveryCellClass(const TableDoc& doc)
{
    // Counts on across the cells, so the same class gets a different number in each cell. For n =
    // 501 a real is 501.5, a pair is (501, 4) and a gradient starts with 501 % 360 = 141.
    // Gradients need a branch here that SetEveryClass does not have, and their text puts the
    // centre point first although it stands third in the initialiser.
    int n = 500;
    for (GridAddress cell : doc.T()->Cells()) {
        AttributeSet set;
        for (const TableAttrDefault& d : TableAttrDefaults()) {
            if (d.level != TableLevel::kCell) continue;
            ++n;
            AttrValue v = d.value;
            if (std::holds_alternative<bool>(v)) v = n % 2 == 1;
            else if (std::holds_alternative<int32_t>(v)) v = int32_t(n);
            else if (std::holds_alternative<double>(v)) v = n + 0.5;
            else if (std::holds_alternative<IntPair>(v)) v = IntPair(n, n % 7);
            else if (std::holds_alternative<UIDValue>(v))
                v = ColourClasses().count(d.cls) ? UIDValue{n % 2 ? doc.red : doc.blue}
                                                 : UIDValue{n % 2 ? kInvalidUID : UID(-1)};
            else if (std::holds_alternative<GradientGeometry>(v))
                v = GradientGeometry{double(n % 360), 1.5, PMPoint{0.25, 0.75}, double(n % 90), 0.5};
            set[d.cls] = v;
        }
        doc.Set(TableLevel::kCell, cell, set);
    }
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again and the loop ends. `from` must not be empty, since an empty string is found
    // at every position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The acceptance fixture: a 3x4 table with one header row, cells (1,1) and (1,2) merged, the
// named object "Sales:Q1" and every class set; the table's instructions and one set per
// anchor cell, as the story writer gives them, then read back into another document.
TEST_F(TableAttributesTest, FixtureTableWritesTheSampleAndReadsBack)
{
    SetEveryClass(src);
    SetEveryCellClass(src);
    UID sales = kInvalidUID;
    ASSERT_EQ(TableStyles::New(src.db, L"Sales:Q1", &sales), kSuccess);
    ASSERT_EQ(TableStyles::SetTableStyle(src.table, sales), kSuccess);

    DOMElement* markup = document->getDocumentElement();
    OvTextStyle writer(src.ws);
    writer.ResetAll();
    DOMElement* tableNode = document->createElement(u"table");
    markup->appendChild(tableNode);
    writer.WriteTable(src.table, document, tableNode);
    // Clears the writer between the table and the cells, and again after each cell, so that each
    // node is written from a fresh state.
    writer.ResetAll();
    std::vector<std::pair<GridAddress, DOMElement*>> cells;
    for (GridAddress cell : src.T()->Cells()) {
        DOMElement* cellNode = document->createElement(u"cell");
        markup->appendChild(cellNode);
        writer.WriteCell(src.table, cell, document, cellNode);
        writer.ResetAll();
        cells.emplace_back(cell, cellNode);
    }
    ASSERT_EQ(cells.size(), 11u);
    // The root is serialised as a whole, so the text holds the table node followed by the cell
    // nodes in the order in which they were appended.
    const std::string written = kdmarkup::SerialiseMarkup(markup);
    terntest::KeepOutput("kd", "table.xml", written);

    // Binary mode keeps the bytes as they are on disk, without newline translation.
    std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/kd/table.xml", std::ios::binary);
    ASSERT_TRUE(in) << "table.xml";
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One instruction per line in the sample; the swatch UIDs are the document's.
    sample.erase(std::remove(sample.begin(), sample.end(), '\n'), sample.end());
    ReplaceAll(sample, "{RED}", std::to_string(src.red));
    ReplaceAll(sample, "{BLUE}", std::to_string(src.blue));
    EXPECT_EQ(written, sample);

    // Read back into a table of the same shape whose "Red" and "Blue" have other UIDs.
    TableDoc dst;
    dst.Make(session, 2);
    ASSERT_NE(dst.red, src.red);
    OvTextStyle reader(dst.ws);
    reader.ResetAll();
    // "TATTR" is the end marker and carries no attribute value, so it is not offered to the
    // reader.
    for (const auto& [k, v] : Instructions(tableNode))
        if (k != L"TATTR") {
            EXPECT_TRUE(reader.SetValue(k, v)) << k;
        }
    EXPECT_TRUE(reader.ApplyTable(dst.table));
    for (const auto& [cell, node] : cells) {
        // Queued values survive an apply, so without this reset a cell would also receive the
        // values of the table and of the cells before it.
        reader.ResetAll();
        for (const auto& [k, v] : Instructions(node))
            if (k != L"TATTR") {
                EXPECT_TRUE(reader.SetValue(k, v)) << k;
            }
        EXPECT_TRUE(reader.ApplyCell(dst.table, cell.row, cell.col));
    }
    for (const TableAttrDefault& d : TableAttrDefaults()) {
        const int count = d.level == TableLevel::kTable ? 1 : d.level == TableLevel::kRow ? 3 : 12;
        for (int i = 0; i < count; ++i) {
            // Cell i is at row i / 4 and column i % 4. For i = 6 that is (1,2), the position
            // covered by the merge, which must also answer alike in both documents.
            const GridAddress at = d.level == TableLevel::kCell ? GridAddress{i / 4, i % 4} : GridAddress{i, i};
            // Columns share the count of 12 with the cells, and the loop is cut off after the four
            // that exist.
            if (d.level == TableLevel::kColumn && i >= 4) break;
            const AttrValue* a = src.Get(d.level, d.cls, at);
            const AttrValue* b = dst.Get(d.level, d.cls, at);
            ASSERT_TRUE(a && b) << std::hex << d.cls.value;
            if (ColourClasses().count(d.cls)) {
                EXPECT_EQ(dst.Hex(std::get<UIDValue>(*b).uid), src.Hex(std::get<UIDValue>(*a).uid))
                    << std::hex << d.cls.value << std::dec << " at " << at.row << "," << at.col;
            } else {
                EXPECT_EQ(*a, *b) << std::hex << d.cls.value << std::dec << " level " << int(d.level) << " at "
                                  << at.row << "," << at.col;
            }
        }
    }

    // A cell with every class removed carries the end marker alone.
    UID bare = kInvalidUID;
    // A separate 1x1 table, so that the defaults can be removed without touching the table
    // compared above.
    ASSERT_EQ(TextCmds::NewTable(dst.story, 0, 1, 1, 0, 0, &bare), kSuccess);
    for (const TableAttrDefault& d : TableAttrDefaults())
        if (d.level == TableLevel::kCell) dst.db->Get<Table>(bare)->RemoveDefault(TableLevel::kCell, d.cls);
    DOMElement* lone = NewParent();
    OvTextStyle emptyWriter(dst.ws);
    emptyWriter.WriteCell(UIDRef(dst.db, bare), {0, 0}, document, lone);
    EXPECT_EQ(Instructions(lone), (std::vector<std::pair<std::wstring, std::wstring>>{{L"TATTR", L"off:cell"}}));
}

} // namespace tableattrtest
