// Table markup of the story writers: TABLEGRAPHIC previews, then the TABLE ... TABLE
// instruction sequence with the table and cell attributes and the cells' content.
#include "content/COvLxXMLGenerator.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvDateUtils.h"
#include "document/TernHostLookup.h"
#include "document/TernStoryLookup.h"
#include "content/TernTextModel.h"

#include "model/Anchors.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "output/Place.h"
#include "output/Render.h"
#include "OvPathConv.h"

#include <xercesc/dom/DOMElement.hpp>

#include <exception>
#include <filesystem>

using namespace xercesc;

namespace tablewriter {

LxDocument DocumentOf(host::Database* db)
{
    host::Document* d = db ? host::GetDocument(db) : nullptr;
    return d ? LxDocument(host::UIDRef(db, d->GetUID())) : LxDocument();
}

// A new "<prefix><uuid>.png"; empty when no random UUID can be had.
std::wstring NewPreviewName(const wchar_t* prefix)
{
    // Failure to get a UUID becomes an empty name, which WriteTableAnchor takes as a sign to leave
    // out the preview of that piece.
    try {
        return prefix + NewUuidString() + L".png";
    } catch (const std::exception&) {
        return {};
    }
}

// The record key of a table frame: the table itself for its first piece (a table snapshot
// shows that piece), the text frame that shows any later piece.
host::UID TableFrameKey(host::Database* db, host::UID table, int32_t piece)
{
    return piece == 0 ? table : host::TableLayout::Frame(db, table, piece);
}

// A 72-dpi PNG of one piece of a laid table.
bool SnapshotTablePiece(host::Database* db, host::UID table, int32_t piece, const std::filesystem::path& png)
{
    // The piece's bounds are in its inner coordinates and are transformed to spread coordinates
    // before the area is drawn. False if either lookup fails or the snapshot does not succeed.
    host::PMRect bounds;
    host::PMMatrix toSpread;
    if (!host::TableLayout::Bounds(db, table, &bounds, piece) || !host::TableLayout::InnerToSpread(db, table, &toSpread, piece))
        return false;
    const host::UID frame = host::TableLayout::Frame(db, table, piece);
    return host::Output::SnapshotArea(db, host::Geometry::SpreadOf(db, frame), toSpread.Transform(bounds), {frame}, png,
                                      1, 1, 72, 72) == host::kSuccess;
}

} // namespace tablewriter

using namespace tablewriter;

// Writes the previews first and the table itself last. Nothing is written unless index holds an
// owned item of class kTableModelBoss whose table exists. The text writers flush their pending
// text before the call and skip the cells' text after it.
void COvLxXMLGenerator::WriteTableAnchor(DOMElement* parent, const host::UIDRef& model, int32_t index)
{
    auto* s = model.db ? host::TextModel::GetStory(model.db, model.uid) : nullptr;
    if (!s || !parent)
        return;
    auto it = s->OwnedItems().find(index);
    if (it == s->OwnedItems().end() || it->second.cls != host::kTableModelBoss ||
        !model.db->Get<host::Table>(it->second.uid))
        return;
    const host::UIDRef table(model.db, it->second.uid);
    LxDocument document = DocumentOf(model.db);
    // One preview per frame the table is laid in, in thread order.
    const int32_t pieces = static_cast<int32_t>(host::TableLayout::Frames(model.db, table.uid).size());
    for (int32_t piece = 0; piece < pieces; ++piece) {
        const std::wstring name = NewPreviewName(L"table_");
        // Only this piece loses its preview; the other pieces and the table markup are still
        // written.
        if (name.empty())
            continue;
        DOMElement* graphic = AppendElement(parent, u"TABLEGRAPHIC");
        SetAttr(graphic, u"isinline", L"true");
        SetAttr(graphic, u"preview", name);
        document.SetTablePreview(host::UIDRef(model.db, TableFrameKey(model.db, table.uid, piece)), name, mTagObjectType,
                                 mTagObjectId);
        // The package carries the snapshot the name promises.
        const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
        // The file is registered only when the snapshot succeeded. WritePackage later adds the
        // files listed in mTempFiles that still exist.
        if (SnapshotTablePiece(model.db, table.uid, piece, file))
            AddTempFile(OvFsPathToWide(file));
    }
    WriteTable(parent, table);
}

// Writes a flat series of paired on and off instructions for table, rows and cells, all under the
// same parent, so their order alone carries the nesting. Cell text goes back through
// WriteStoryText, which may meet another table and return here.
void COvLxXMLGenerator::WriteTable(DOMElement* parent, const host::UIDRef& tableRef)
{
    host::Table* table = tableRef.db ? tableRef.db->Get<host::Table>(tableRef.uid) : nullptr;
    if (!table || !parent)
        return;
    const host::UIDRef story(tableRef.db, table->GetStory());
    if (!host::TextModel::GetStory(story.db, story.uid))
        return;
    const std::wstring uid = std::to_wstring(tableRef.uid);
    // The fields are UID, rows, columns, header rows and footer rows: table 501 with 4 rows, 3
    // columns and one header row gives "on:501:4:3:1:0".
    AppendPI(parent, L"TABLE",
             L"on:" + uid + L":" + std::to_wstring(table->RowRange().count) + L":" +
                 std::to_wstring(table->ColumnRange().count) + L":" + std::to_wstring(table->HeaderRows()) + L":" +
                 std::to_wstring(table->FooterRows()));
    TextStyle().WriteTable(tableRef, mDocument, parent);
    // Repeated after each cell, so that no cell's text starts from the style state of what was
    // written before it.
    TextStyle().ResetAll();
    int32_t lastRow = 0;
    bool rowOpen = false;
    for (const host::GridAddress& cell : table->Cells()) {
        // Relies on cells arriving row by row. Cell 0,0 opens row 0 because no row is open yet;
        // 0,1 changes nothing; 1,0 has 1 > 0, so row 0 is closed and row 1 opened. A row without
        // cells of its own gets no instruction.
        if (cell.row > lastRow || (lastRow == 0 && cell.col == 0 && !rowOpen)) {
            if (rowOpen)
                AppendPI(parent, L"TABLEROW", L"off");
            lastRow = cell.row;
            AppendPI(parent, L"TABLEROW", L"on:" + std::to_wstring(cell.row));
            rowOpen = true;
        }
        const host::GridSpan span = table->SpanOf(cell);
        const host::UID frame = table->CellGraphic(cell);
        int32_t start = 0, length = 0;
        // A cell holds either a graphic or text. With a graphic the range is not even asked for,
        // and the cell gets neither a cell id nor story text.
        const bool hasText = frame == host::kInvalidUID && table->CellRange(cell, &start, &length);
        // Row, column, row span and column span: a cell at 1,2 that spans two columns gives
        // "on:1:2:1:2". A text cell has its cell id as a further field.
        std::wstring data = L"on:" + std::to_wstring(cell.row) + L":" + std::to_wstring(cell.col) + L":" +
                            std::to_wstring(span.rows) + L":" + std::to_wstring(span.cols);
        if (hasText)
            data += L":" + std::to_wstring(TernTextModel(story).GetCellId(tableRef.uid, cell.row, cell.col));
        AppendPI(parent, L"TABLECELL", data);
        if (frame != host::kInvalidUID)
            WriteCellGraphic(parent, host::UIDRef(tableRef.db, frame));
        // The cell attributes come after the opening instruction and before the text they apply
        // to.
        TextStyle().WriteCell(tableRef, cell, mDocument, parent);
        // The cell's closing character is not written (the stand-in keeps it outside the range).
        if (hasText)
            WriteStoryText(parent, story, start, length);
        TextStyle().ResetAll();
        AppendPI(parent, L"TABLECELL", L"off");
    }
    // A table without cells never opened a row, so no closing instruction is written for one.
    if (rowOpen)
        AppendPI(parent, L"TABLEROW", L"off");
    AppendPI(parent, L"TABLE", L"off:" + uid);
}

// Records the preview on the frame item, then builds a graphic element with source, page, fill and
// image placement. The caller has checked parent.
void COvLxXMLGenerator::WriteCellGraphic(DOMElement* parent, const host::UIDRef& frameRef)
{
    auto* frame = frameRef.db ? frameRef.db->Get<host::PageItem>(frameRef.uid) : nullptr;
    if (!frame || !host::GetDocument(frameRef.db))
        return;
    LxPageItem item(frameRef);
    // A kept name must be a plain file name: it becomes a file of the package.
    std::wstring preview = item.GetPreviewName();
    const bool plain = preview.find_first_of(L"/\\") == std::wstring::npos && preview.find(L"..") == std::wstring::npos &&
                       std::none_of(preview.begin(), preview.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
    // Only a plain name that starts with inl_ is kept, so "inl_a.png" survives while
    // "inl_../a.png" is replaced by a new name, as is an empty one.
    if (!(preview.size() >= 4 && preview.compare(0, 4, L"inl_") == 0 && plain))
        preview = NewPreviewName(L"inl_");
    item.SetHasPreview(true);
    item.SetPreviewName(preview);
    item.SetPreviewPending(true);

    DOMElement* graphic = NewGraphicElement();
    if (!graphic)
        return;
    std::wstring src;
    // A source is given only when the frame holds exactly one child with a known file; otherwise
    // src is written as an empty string.
    if (frame->ChildCount() == 1) {
        const std::filesystem::path file = host::Links::FileOf(frameRef.db, frame->ChildUID(0));
        if (!file.empty())
            src = L"file://" + OvFsPathToWide(file);
    }
    SetAttr(graphic, u"src", src);
    SetAttr(graphic, u"preview", preview);
    SetIntAttr(graphic, u"docid", DocumentOf(frameRef.db).GetDocumentId());
    SetAttr(graphic, u"boxid", L"0");
    double pageWidth = 0, pageHeight = 0;
    KdPage page;
    if (item.GetPage(page))
        page.GetSize(pageWidth, pageHeight);
    SetRealAttr(graphic, u"pagewidth", pageWidth);
    SetAttr(graphic, u"backgroundcolor", TernSwatchToHex(item.GetFillSwatch(), frameRef));
    SetIntAttr(graphic, u"binaryId", item.GetBinaryId());

    // Placement of the image in the frame, in image pixels at 72 dpi.
    host::PMMatrix m;
    // These defaults stand for a frame without image attributes: 72 dpi and a pixel size of 0.
    double xres = 72, yres = 72;
    int32_t pixelWidth = 0, pixelHeight = 0;
    if (frame->ChildCount() > 0) {
        const host::UID child = frame->ChildUID(0);
        const std::map<int32_t, int32_t> attrs = host::Place::ImageAttributes(frameRef.db, child);
        auto get = [&attrs](int32_t tag, int32_t fallback) {
            auto it = attrs.find(tag);
            return it == attrs.end() ? fallback : it->second;
        };
        if (!attrs.empty()) {
            // Resolutions are fixed-point numbers with 16 fraction bits: 19660800 / 65536 gives
            // 300. A missing tag falls back to 72 * 65536 and so to 72.
            xres = get(host::kImageAttrXResolution, 72 * 65536) / 65536.0;
            yres = get(host::kImageAttrYResolution, 72 * 65536) / 65536.0;
            pixelWidth = get(host::kImageAttrWidth, 0);
            pixelHeight = get(host::kImageAttrHeight, 0);
            // Both are reset together, since the scale below divides by them.
            if (xres <= 0 || yres <= 0)
                xres = yres = 72;
        }
        if (auto* content = frameRef.db->Get<host::ModelObject>(child)) {
            const host::PMRect bounds = frame->InnerBounds();
            host::PMMatrix toSpread = host::Geometry::InnerToSpread(frameRef.db, frameRef.uid);
            // Drops the frame's place on the spread but keeps its rotation and scaling, so the
            // matrix is relative to the frame.
            toSpread.tx = toSpread.ty = 0;
            // Scales pixels to units of 1/72 inch, applies the content's own matrix, moves the
            // origin to the frame's top left corner and then applies the frame's rotation and
            // scaling. At 300 dpi the factor is 72 / 300 = 0.24, so 1000 pixels cover 240 units.
            m = host::PMMatrix::Scale(72 / xres, 72 / yres) *
                (content->InnerToParent() * host::PMMatrix::Translation(-bounds.left, -bounds.top) * toSpread);
        }
    }
    // The matrix members are spread over row and column names, so b goes to mat10 and c to mat01;
    // swapping them would mirror the rotation.
    SetRealAttr(graphic, u"mat00", m.a);
    SetRealAttr(graphic, u"mat10", m.b);
    SetRealAttr(graphic, u"mat01", m.c);
    SetRealAttr(graphic, u"mat11", m.d);
    SetRealAttr(graphic, u"mat02", m.tx);
    SetRealAttr(graphic, u"mat12", m.ty);
    SetIntAttr(graphic, u"previewwidth", pixelWidth);
    SetIntAttr(graphic, u"previewheight", pixelHeight);
    // Attached last, so the earlier returns leave no half-filled element under parent.
    parent->appendChild(graphic);
}
