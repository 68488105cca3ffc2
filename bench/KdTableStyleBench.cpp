// Writing a 50x20 table with every table, row, column and cell class set through
// OvTextStyle (the table once, then every cell) and reading it back into a table of the same
// shape, measured side by side in one run with the text formatting positions of a story:
// write_cell_over_text_position is the write cost per cell over the cost of one text
// formatting position, read_over_write the read cost per cell over the write cost per cell,
// instr_bytes_per_cell the instruction bytes ("<?" target " " data "?>") per cell.
// Every value applied is one undoable step of the host, which records only the attribute
// sets it replaces; one iteration, as the setup (a 1000-cell table) outweighs a pass.
#include "BenchClock.h"
#include "attributes/OvTextStyle.h"

#include "app/Session.h"
#include "model/Story.h"
#include "model/Swatch.h"
#include "model/TableAttrClasses.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <memory>
#include <set>

namespace kdtablestylebench {

using namespace host;
XERCES_CPP_NAMESPACE_USE

constexpr int32_t kRows = 50, kCols = 20;
constexpr int32_t kTextRuns = 2000;

struct BenchDoc {
    Database* db = nullptr;
    TextWorkspace* ws = nullptr;
    UIDRef story, table;
    UID red = kInvalidUID, blue = kInvalidUID;
};

BenchDoc MakeDoc(Session& session)
{
    BenchDoc d;
    d.db = session.NewDocument(DocumentSetup{}).db;
    d.ws = TextModel::GetWorkspace(d.db);
    UID story = kInvalidUID, table = kInvalidUID;
    if (TextCmds::NewColorSwatch(d.db, L"Red", Color::RGB(1, 0, 0), &d.red) != kSuccess ||
        TextCmds::NewColorSwatch(d.db, L"Blue", Color::RGB(0, 0, 1), &d.blue) != kSuccess ||
        TextCmds::NewStory(d.db, &story) != kSuccess)
        return d;
    d.story = UIDRef(d.db, story);
    if (TextCmds::NewTable(d.story, 0, kRows, kCols, 1, 0, &table) == kSuccess) d.table = UIDRef(d.db, table);
    return d;
}

// Every class of every level set to a value of its own; swatch classes to "Red" or "Blue",
// object UIDs to 0.
void SetEveryClass(const BenchDoc& d)
{
    static const std::set<ClassID> objectUids = {ClassID{0x10451}, ClassID{0x10450}, ClassID{0x10452},
                                                 ClassID{0x10453}, ClassID{0x10454}, ClassID{0x10463}};
    AttributeSet table, row, column, cell;
    int n = 0;
    for (const TableAttrDefault& def : TableAttrDefaults()) {
        AttrValue v = def.value;
        ++n;
        if (std::holds_alternative<bool>(v)) v = n % 2 == 1;
        else if (std::holds_alternative<int32_t>(v)) v = int32_t(n);
        else if (std::holds_alternative<double>(v)) v = n + 0.5;
        else if (std::holds_alternative<IntPair>(v)) v = IntPair(n, 1);
        else if (std::holds_alternative<UIDValue>(v)) v = UIDValue{objectUids.count(def.cls) ? kInvalidUID : n % 2 ? d.red : d.blue};
        else if (std::holds_alternative<GradientGeometry>(v)) v = GradientGeometry{45, 1, PMPoint{0.5, 0.5}, 0, 0};
        (def.level == TableLevel::kTable ? table : def.level == TableLevel::kRow ? row
                                                 : def.level == TableLevel::kColumn ? column : cell)[def.cls] = v;
    }
    (void)TextCmds::ApplyTableAttributes(d.table, TableLevel::kTable, {}, table);
    (void)TextCmds::ApplyTableAttributesTo(d.table, TableLevel::kRow, 0, kRows, row);
    (void)TextCmds::ApplyTableAttributesTo(d.table, TableLevel::kColumn, 0, kCols, column);
    (void)TextCmds::ApplyCellAttributes(d.table, GridArea{{0, 0}, {kRows, kCols}}, cell);
    d.db->ClearUndo();
}

// A new story of kTextRuns runs of ten characters alternating size and tracking.
UIDRef TextStory(const BenchDoc& d)
{
    UID uid = kInvalidUID;
    if (TextCmds::NewStory(d.db, &uid) != kSuccess) return {};
    std::u16string text;
    std::vector<TextRun> chars;
    for (int32_t r = 0; r < kTextRuns; ++r) {
        text += u"word word ";
        chars.push_back(TextRun{10, d.ws->RootCharStyle(),
                                {{kTextAttrPointSizeBoss, r % 2 ? 12.0 : 14.0}, {kTextAttrTrackingBoss, r % 3 ? 0.0 : 5.0}}});
    }
    d.db->Get<Story>(uid)->InsertFormatted(0, text, chars, {TextRun{int32_t(text.size()), d.ws->RootParaStyle(), {}}});
    return UIDRef(d.db, uid);
}

struct Dom {
    Dom()
    {
        static const XMLCh ls[] = {u'L', u'S', 0};
        static const XMLCh name[] = {u'm', 0};
        document = DOMImplementationRegistry::getDOMImplementation(ls)->createDocument(nullptr, name, nullptr);
    }
    ~Dom() { document->release(); }
    DOMElement* NewNode(const char16_t* name)
    {
        DOMElement* p = document->createElement(name);
        document->getDocumentElement()->appendChild(p);
        return p;
    }
    DOMDocument* document = nullptr;
};

// The table's node, then one node per anchor cell, as the story writer makes them.
std::vector<DOMElement*> WriteTable(const BenchDoc& d, Dom& dom)
{
    std::vector<DOMElement*> nodes;
    OvTextStyle writer(d.ws);
    writer.ResetAll();
    nodes.push_back(dom.NewNode(u"table"));
    writer.WriteTable(d.table, dom.document, nodes.back());
    writer.ResetAll();
    for (GridAddress cell : d.db->Get<Table>(d.table.uid)->Cells()) {
        nodes.push_back(dom.NewNode(u"cell"));
        writer.WriteCell(d.table, cell, dom.document, nodes.back());
        writer.ResetAll();
    }
    return nodes;
}

std::wstring Wide(const XMLCh* text)
{
    std::wstring out;
    for (; text && *text; ++text) out += static_cast<wchar_t>(*text);
    return out;
}

void Offer(OvTextStyle& reader, const DOMElement* node)
{
    for (DOMNode* n = node->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            reader.SetValue(Wide(pi->getTarget()), Wide(pi->getData()));
        }
}

void ReadTable(const BenchDoc& d, const std::vector<DOMElement*>& nodes)
{
    OvTextStyle reader(d.ws);
    reader.ResetAll();
    Offer(reader, nodes[0]);
    reader.ApplyTable(d.table);
    const std::vector<GridAddress> cells = d.db->Get<Table>(d.table.uid)->Cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        reader.ResetAll();
        Offer(reader, nodes[i + 1]);
        reader.ApplyCell(d.table, cells[i].row, cells[i].col);
    }
    d.db->ClearUndo();
}

// One text formatting position per run: the paragraph level at the first, then the
// character and marker levels.
int64_t WriteText(const BenchDoc& d, const UIDRef& story, Dom& dom)
{
    auto source = std::make_shared<OvTextSource>(story);
    OvTextStyle writer(d.ws);
    writer.SetAttributeSource(source);
    writer.ResetAll();
    DOMElement* parent = dom.NewNode(u"p");
    int64_t positions = 0;
    const int32_t length = source->GetStory()->TextLength();
    for (int32_t pos = 0; pos < length; ++positions) {
        int32_t run = 0;
        source->StyleAt(pos, &run);
        if (pos == 0) writer.WriteParagraph(pos, dom.document, parent);
        writer.WriteCharacter(pos, dom.document, parent);
        writer.WriteCPI(pos, dom.document, parent);
        pos += std::max(run, 1);
    }
    return positions;
}

using benchclock::Seconds;

void BM_KdTableStyleWriteRead(benchmark::State& state)
{
    XMLPlatformUtils::Initialize();
    {
        Session session;
        BenchDoc source = MakeDoc(session), target = MakeDoc(session);
        SetEveryClass(source);
        const UIDRef story = TextStory(source);
        const double cells = double(source.db->Get<Table>(source.table.uid)->Cells().size());
        double write = 0, read = 0, text = 0;
        int64_t positions = 0, bytes = 0;
        for (auto _ : state) {
            Dom dom;
            auto t0 = std::chrono::steady_clock::now();
            const std::vector<DOMElement*> nodes = WriteTable(source, dom);
            auto t1 = std::chrono::steady_clock::now();
            ReadTable(target, nodes);
            auto t2 = std::chrono::steady_clock::now();
            positions = WriteText(source, story, dom);
            auto t3 = std::chrono::steady_clock::now();
            write += Seconds(t0, t1);
            read += Seconds(t1, t2);
            text += Seconds(t2, t3);
            bytes = 0;
            for (const DOMElement* node : nodes)
                for (DOMNode* n = node->getFirstChild(); n; n = n->getNextSibling())
                    if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
                        auto* pi = static_cast<DOMProcessingInstruction*>(n);
                        bytes += 5 + int64_t(Wide(pi->getTarget()).size() + Wide(pi->getData()).size());
                    }
        }
        const double perCell = write / cells, perPosition = text / std::max<double>(double(positions), 1);
        state.counters["write_cell_over_text_position"] = perCell / std::max(perPosition, 1e-12);
        state.counters["read_over_write"] = (read / cells) / std::max(perCell, 1e-12);
        state.counters["instr_bytes_per_cell"] = double(bytes) / cells;
    }
    XMLPlatformUtils::Terminate();
}
BENCHMARK(BM_KdTableStyleWriteRead)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace kdtablestylebench
