// The LAYOUT part of content.xml: page setting, baseline grid, text options, views,
// sections, spreads with their pages and layers, fonts.

#include "content/COvLxXMLGenerator.h"

#include "document/LxDocument.h"

#include "model/Compose.h"
#include "model/DocumentPrefs.h"
#include "model/Layout.h"
#include "model/PageSections.h"
#include "model/TextModel.h"

using namespace xercesc;

namespace {

// Boolean attributes in this part are written as the digits 1 and 0, not as words.
std::wstring Flag(bool value) { return value ? L"1" : L"0"; }

// Items the PDF export can make non-printing: frames (text frames included), not groups
// or placed content.
bool HasFrameData(host::Database* db, host::UID uid)
{
    // A null database or a UID that is not a page item gives false, so callers can pass whatever a
    // layer or a walk over children hands them.
    const auto* item = db ? db->Get<host::PageItem>(uid) : nullptr;
    return item && !item->IsGroup() && !item->IsPlacedContent();
}

// The bounding box of a spread's pages in spread coordinates.
host::PMRect SpreadBox(host::Database* db, const host::Spread& spread)
{
    // Stays a default-constructed rectangle when the spread has no page that can be read.
    host::PMRect box;
    // The first readable page replaces the default box instead of being merged with it; otherwise
    // the default rectangle would count as part of the spread. Pages at left 0, right 612 and left
    // 612, right 1224 give a box from 0 to 1224, so a width of 1224.
    bool first = true;
    for (host::UID uid : spread.Pages()) {
        const auto* page = db->Get<host::Page>(uid);
        if (!page)
            continue;
        // Inner bounds are in the page's own coordinates. Only after this transform can the edges
        // of different pages be compared.
        const host::PMRect r = page->InnerToParent().Transform(page->InnerBounds());
        if (first) {
            box = r;
            first = false;
        } else {
            box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
        }
    }
    return box;
}

} // namespace

// Points the generator at the document's database, then writes the stories. A null database leaves
// the earlier one in place, and the stories are written either way.
void COvLxXMLGenerator::CollectItems(const LxDocument& document)
{
    host::Database* db = document.GetUIDRef().db;
    // Reset only on a change of database, so further calls for the same one keep the written lists
    // as they are.
    if (db && db != mDb) {
        mDb = db;
        ResetWrittenLists();
        if (mTextStyle)
            mTextStyle->SetContextObject(host::TextModel::GetWorkspace(mDb));
    }
    WriteStories();
}

// Needs mDb, which CollectItems sets, and does nothing without it. The children are appended in
// call order, so moving a call also moves its element in the output.
void COvLxXMLGenerator::WriteLayout(const std::wstring& pdfFileName)
{
    const host::Document* doc = mDb ? host::GetDocument(mDb) : nullptr;
    if (!mDocument || !doc)
        return;
    BeginPart(kLayoutPart);
    DOMElement* layout = FindTopElement(u"LAYOUT");
    if (!layout)
        return;
    SetAttr(AppendElement(layout, u"PDFPREVIEW"), u"src", pdfFileName);
    WritePageSetting(layout);
    // A document without a workspace ends up with just the PDFPREVIEW and PAGESETTING elements.
    if (doc->Workspace() == host::kInvalidUID) // no story list
        return;
    WriteBaselineGrid(layout);
    WriteTextOptions(layout);
    WriteViews(layout);
    WriteSections(layout);
    WriteSpreads(layout);
    // WriteSpreads moves only its own copy of the pointer on as pieces are flushed, so the local
    // layout may be out of date by now and the element is looked up again.
    WriteFonts(FindTopElement(u"LAYOUT")); // a new piece when streaming
}

void COvLxXMLGenerator::WritePageSetting(DOMElement* layout)
{
    const host::Document* doc = host::GetDocument(mDb);
    if (!layout || !doc)
        return;
    const host::DocumentSetup& setup = doc->Setup();
    const host::DocumentPreferences prefs = host::DocumentPrefs::Get(mDb);
    // Created detached and attached by the appendChild at the end, unlike the other elements here,
    // which AppendElement attaches at once.
    DOMElement* e = mDocument->createElement(u"PAGESETTING");
    SetAttr(e, u"width", FormatLayoutReal(setup.pageWidth));
    SetAttr(e, u"height", FormatLayoutReal(setup.pageHeight));
    SetAttr(e, u"facingpages", Flag(setup.facingPages));
    SetIntAttr(e, u"columns", prefs.columns);
    SetAttr(e, u"gutter", FormatLayoutReal(prefs.gutter));
    SetAttr(e, u"topmargin", FormatLayoutReal(setup.margins.top));
    SetAttr(e, u"bottommargin", FormatLayoutReal(setup.margins.bottom));
    SetAttr(e, u"leftmargin", FormatLayoutReal(setup.margins.left));
    SetAttr(e, u"rightmargin", FormatLayoutReal(setup.margins.right));
    // Only the first spread is measured; later spreads of another size do not change spreadwidth
    // or spreadheight. Two pages of 612 by 792 side by side give 1224 by 792. With no spreads the
    // default box is written.
    host::PMRect box;
    if (!doc->Spreads().empty())
        if (const auto* spread = mDb->Get<host::Spread>(doc->Spreads().front()))
            box = SpreadBox(mDb, *spread);
    SetAttr(e, u"spreadwidth", FormatLayoutReal(box.Width()));
    SetAttr(e, u"spreadheight", FormatLayoutReal(box.Height()));
    SetIntAttr(e, u"spreadcount", static_cast<int64_t>(doc->Spreads().size()));
    SetAttr(e, u"shuffle", Flag(prefs.allowShuffle));
    layout->appendChild(e);
}

void COvLxXMLGenerator::WriteBaselineGrid(DOMElement* layout)
{
    const host::DocumentPreferences prefs = host::DocumentPrefs::Get(mDb);
    DOMElement* e = AppendElement(layout, u"BASELINEGRID");
    SetAttr(e, u"start", FormatLayoutReal(prefs.gridStart));
    // Written as the stored integer, with no mapping to a name.
    SetIntAttr(e, u"relativeto", prefs.gridRelativeTo);
    SetAttr(e, u"increament", FormatLayoutReal(prefs.gridIncrement));
}

void COvLxXMLGenerator::WriteTextOptions(DOMElement* layout)
{
    const host::DocumentPreferences prefs = host::DocumentPrefs::Get(mDb);
    DOMElement* e = AppendElement(layout, u"TEXTOPTIONS");
    SetAttr(e, u"scsize", FormatLayoutReal(prefs.smallCapsSize));
    SetAttr(e, u"supersize", FormatLayoutReal(prefs.superscriptSize));
    SetAttr(e, u"subsize", FormatLayoutReal(prefs.subscriptSize));
    SetAttr(e, u"subpos", FormatLayoutReal(prefs.subscriptPosition));
    SetAttr(e, u"superpos", FormatLayoutReal(prefs.superscriptPosition));
    SetAttr(e, u"JustifyTextWrap", Flag(prefs.justifyNextToWrap));
    SetAttr(e, u"ZOrderTextWrap", Flag(prefs.wrapBelowOnly));
    SetAttr(e, u"LeadingTextWrap", Flag(prefs.wrapByLeading));
    SetAttr(e, u"ppi", FormatLayoutReal(prefs.pointsPerInch));
    SetAttr(e, u"huom", host::DocumentPrefs::UnitName(prefs.horizontalUnit));
    SetAttr(e, u"vuom", host::DocumentPrefs::UnitName(prefs.verticalUnit));
}

void COvLxXMLGenerator::WriteViews(DOMElement* layout)
{
    const host::DocumentPreferences prefs = host::DocumentPrefs::Get(mDb);
    DOMElement* e = AppendElement(layout, u"VIEWS");
    SetAttr(e, u"baselinegrid", Flag(prefs.gridShown));
    // The test is inverted compared with the other view flags: a stored 0 is written as 1, and any
    // other value as 0.
    SetAttr(e, u"frameedges", Flag(prefs.frameEdges == 0));
    SetAttr(e, u"guide", Flag(prefs.guidesShown));
    SetAttr(e, u"documentgrid", Flag(prefs.documentGridShown));
    // A constant, with no document preference behind it.
    SetAttr(e, u"showpdfbackground", L"1");
}

void COvLxXMLGenerator::WriteSections(DOMElement* layout)
{
    if (!layout)
        return;
    for (const host::PageSection& section : host::PageSections::List(mDb)) {
        DOMElement* e = AppendElement(layout, u"SECTION");
        SetIntAttr(e, u"id", section.id);
        SetAttr(e, u"name", section.name);
        SetAttr(e, u"marker", section.marker);
        // A section without a first page gets -1 rather than the numeric value of the invalid UID.
        SetIntAttr(e, u"startpageid", section.firstPage == host::kInvalidUID ? -1 : static_cast<int64_t>(section.firstPage));
        SetIntAttr(e, u"startpagenumber", section.start);
        SetAttr(e, u"default", Flag(section.isDefault));
        SetAttr(e, u"continueprev", Flag(section.continuePrevious));
        SetAttr(e, u"pageincprefix", Flag(section.includePrefix));
    }
}

// Writes each spread with its pages first and then its layers. Items on visible layers become
// elements; for hidden layers only the frames are recorded. The flush and keep-open calls return
// the element to go on with, so their result must replace the old pointer each time.
void COvLxXMLGenerator::WriteSpreads(DOMElement* layout)
{
    const host::Document* doc = host::GetDocument(mDb);
    if (!layout || !doc)
        return;
    const std::vector<host::UID> spreads = doc->Spreads();
    const std::vector<host::UID> layers = doc->Layers();
    // While streaming, a spread's pages make a piece, and so does each item of a layer:
    // the spread and its layers stay open in the stream around their items.
    for (size_t b = 0; b < spreads.size(); ++b) {
        layout = FlushPiece(layout);
        const host::UIDRef spreadRef(mDb, spreads[b]);
        DOMElement* spreadElement = WriteSpread(layout, spreadRef, static_cast<int32_t>(b));
        const auto* spread = mDb->Get<host::Spread>(spreads[b]);
        // WriteSpread also returned null in this case, so nothing has been kept open and there is
        // nothing to close.
        if (!spread)
            continue;
        for (host::UID page : spread->Pages()) {
            const host::UIDRef pageRef(mDb, page);
            WalkChildren(WritePage(spreadElement, pageRef), pageRef, &COvLxXMLGenerator::WritePage);
        }
        // Without a spread element the layers have no parent. The pages have been walked by now,
        // and skipping ahead is possible because KeepOpen has not run yet.
        if (!spreadElement)
            continue;
        // Paired with the CloseKept at the end of the loop body. It comes after the pages, so they
        // belong to the piece that opens the spread.
        spreadElement = KeepOpen(spreadElement);
        // Every document layer: the host's pages layer is not among them.
        for (host::UID layer : layers) {
            const host::UID spreadLayer = spread->LayerFor(layer);
            const auto* documentLayer = mDb->Get<host::DocumentLayer>(layer);
            const auto* spreadLayerObject = mDb->Get<host::SpreadLayer>(spreadLayer);
            // A document layer with no counterpart on this spread gets no SPREADLAYER element.
            if (!documentLayer || !spreadLayerObject)
                continue;
            // Hidden layers get their element too; only their items are left out.
            DOMElement* layerElement = KeepOpen(WriteSpreadLayer(spreadElement, host::UIDRef(mDb, spreadLayer)));
            // The layer's items on this spread: those of both its spread layers, in order.
            std::vector<host::UID> items = spreadLayerObject->Children();
            // The comparison keeps items from being listed twice if both lookups give the same
            // spread layer. With children 5, 7 on the first and 9 on the second, the order is 5,
            // 7, 9.
            if (const auto* second = mDb->Get<host::SpreadLayer>(spread->LayerFor(layer, true));
                second && second != spreadLayerObject)
                items.insert(items.end(), second->Children().begin(), second->Children().end());
            for (host::UID item : items) {
                const host::UIDRef itemRef(mDb, item);
                if (documentLayer->IsVisible()) {
                    WalkChildren(WritePageItem(layerElement, itemRef), itemRef, &COvLxXMLGenerator::WritePageItem);
                } else {
                    // The item itself is tested here because the walk below starts at its
                    // children.
                    if (HasFrameData(mDb, item))
                        AddHiddenItem(item);
                    // The null parent fits a callback that builds no elements and ignores that
                    // argument.
                    WalkChildren(nullptr, itemRef, &COvLxXMLGenerator::CollectHiddenFrame);
                }
                layerElement = FlushPiece(layerElement);
            }
            // A null layer element means no layer was opened, so there is only the spread's piece
            // to flush. Otherwise the layer is closed and the spread becomes the current element
            // again.
            spreadElement = layerElement ? CloseKept(kLayoutPart, spreadElement) : FlushPiece(spreadElement);
        }
        // Ends the spread and gives back the layout element under which the next one is appended.
        layout = CloseKept(kLayoutPart, layout);
    }
    // Sends out what is still pending after the last spread, since the flush at the top of the
    // loop only covers the ones before it.
    FlushPiece();
}

DOMElement* COvLxXMLGenerator::WriteSpread(DOMElement* layout, const host::UIDRef& spread, int32_t index)
{
    const host::Document* doc = host::GetDocument(mDb);
    if (!layout || !doc || !mDb->Get<host::Spread>(spread.uid))
        return nullptr;
    DOMElement* e = AppendElement(layout, u"SPREAD");
    SetIntAttr(e, u"id", spread.uid);
    // New items go onto the first layer: the host's active layer.
    SetIntAttr(e, u"ActiveLayer", doc->Layers().empty() ? 0 : doc->Layers().front());
    // The position in the document's spread list, counted from 0.
    SetIntAttr(e, u"zorder", index);
    return e;
}

// Called directly for a spread's pages and also as the callback for walking their children, where
// a UID that is not a page yields null and no element.
DOMElement* COvLxXMLGenerator::WritePage(DOMElement* parent, const host::UIDRef& page)
{
    const auto* p = page.db ? page.db->Get<host::Page>(page.uid) : nullptr;
    if (!parent || !p)
        return nullptr;
    // The same transform as in SpreadBox, so x and y are the page's top left corner in spread
    // coordinates.
    const host::PMRect box = p->InnerToParent().Transform(p->InnerBounds());
    DOMElement* e = AppendElement(parent, u"PAGE");
    SetIntAttr(e, u"id", page.uid);
    SetAttr(e, u"x", FormatLayoutReal(box.left));
    SetAttr(e, u"y", FormatLayoutReal(box.top));
    SetIntAttr(e, u"spread", p->GetSpread());
    return e;
}

// The id comes from the spread layer, while the name and the flags come from the document layer it
// belongs to.
DOMElement* COvLxXMLGenerator::WriteSpreadLayer(DOMElement* spreadElement, const host::UIDRef& spreadLayer)
{
    const auto* layer = spreadLayer.db ? spreadLayer.db->Get<host::SpreadLayer>(spreadLayer.uid) : nullptr;
    // The database is used only once the layer has been found, which also covers a null database.
    // A spread layer whose document layer cannot be read gives no element.
    const auto* documentLayer = layer ? spreadLayer.db->Get<host::DocumentLayer>(layer->DocumentLayerUID()) : nullptr;
    if (!spreadElement || !documentLayer)
        return nullptr;
    DOMElement* e = AppendElement(spreadElement, u"SPREADLAYER");
    SetIntAttr(e, u"id", spreadLayer.uid);
    SetAttr(e, u"Name", documentLayer->GetName());
    SetAttr(e, u"Locked", Flag(documentLayer->IsLocked()));
    // The host's layers have no text-wrap switch, guide lock or own guide visibility:
    // wrap applies, guides are unlocked and shown with the layer.
    SetAttr(e, u"IgnoreTextWrap", L"0");
    SetAttr(e, u"PrintableLayer", Flag(documentLayer->IsPrintable()));
    SetAttr(e, u"GuideLockedLayer", L"0");
    SetAttr(e, u"GuideVisibleLayer", Flag(documentLayer->IsVisible()));
    SetIntAttr(e, u"DocLayer", layer->DocumentLayerUID());
    SetAttr(e, u"colour", L"#000000"); // the host's layers carry no colour swatch
    return e;
}

// Has the signature of the element writers so that the same walk can run it, but it only records
// frames and returns null every time.
DOMElement* COvLxXMLGenerator::CollectHiddenFrame(DOMElement*, const host::UIDRef& item)
{
    if (HasFrameData(item.db, item.uid))
        AddHiddenItem(item.uid);
    return nullptr;
}

void COvLxXMLGenerator::WriteFonts(DOMElement* layout)
{
    if (!layout)
        return;
    const std::vector<host::DocumentFonts::UsedFace> used = host::DocumentFonts::UsedFaces(mDb);
    // No used faces means no FONTS element. If faces are used but none can be found, an empty
    // FONTS element remains.
    if (used.empty())
        return;
    DOMElement* fonts = AppendElement(layout, u"FONTS");
    for (const host::DocumentFonts::UsedFace& font : used) {
        const host::FontFace* face = host::FontManager::Get().FindFace(font.family, font.face);
        if (!face)
            continue; // not installed
        DOMElement* e = AppendElement(fonts, u"FONT");
        // Names are taken from the face that was found, not from the names the document asked for.
        SetAttr(e, u"fontname", face->family);
        SetAttr(e, u"fontface", face->style);
        SetAttr(e, u"fontpsname", face->postScriptName);
    }
}
