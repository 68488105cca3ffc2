/*
 * Writes a document's EI data into an archive in the temp folder: document.xml with spreads, pages
 * and a file list, then a layout and a content file for the EI ids, plus previews of graphic table
 * cells. WriteEiPackage drives the work and shares the open archive, the failure flag and the
 * counters with the other methods through members. WriteLayoutFile leads to WriteItem and
 * WriteStoryOwnedItems, which call each other for inline items, and to WriteTextFlow for nodes and
 * tables. One failed entry spoils the whole package, whose file is then removed.
 */
#include "content/TernContentManagerUtil.h"
#include "content/TernEiPackageXml.h"

#include "document/LxDocument.h"
#include "content/MlMemBufFormatTarget.h"
#include "document/TernStoryLookup.h"
#include "content/TernTextModel.h"
#include "content/COvLxTagIterator.h"

#include "LxRepositorioLocal.h"
#include "OvDateUtils.h"
#include "OvUTF8Conv.h"
#include "TernCompression.h"
#include "TernLog/TernLog.h"
#include "TernUserRepositoryPath.h"

#include "core/Geometry.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "output/Place.h"
#include "OvPathConv.h"

#include <boost/uuid/random_generator.hpp>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLException.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

using namespace xercesc;
namespace fs = std::filesystem;

namespace eipackage {

// Xerces documents are given back with release(), not delete. A unique_ptr calls its deleter only
// for a non-null pointer, so no check is needed here.
template <class T>
struct ReleaseXml {
    void operator()(T* p) const { p->release(); }
};

// The new element belongs to the owner document of `parent` and goes away with it; callers must
// not release it.
DOMElement* Append(DOMElement* parent, const XMLCh* name)
{
    DOMElement* e = parent->getOwnerDocument()->createElement(name);
    parent->appendChild(e);
    return e;
}

// The root gets no namespace and the document no document type. The caller owns the result and
// must release it; null when no DOM implementation is found.
DOMDocument* NewDocument(const XMLCh* root)
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    return impl ? impl->createDocument(nullptr, root, nullptr) : nullptr;
}




// The pixel size in a PNG's header; false when the bytes are no PNG.

host::PageItem* Item(const host::UIDRef& ref)
{
    return ref.db ? ref.db->Get<host::PageItem>(ref.uid) : nullptr;
}

} // namespace eipackage


TernContentManagerUtil::TernContentManagerUtil(LxDocument* document, int32_t relatedDocumentId)
    : mDocument(document), mRelatedDocumentId(relatedDocumentId)
{
}

// `mTrees` owns its trees through raw pointers, so a tree may stand in the map only once, and
// pointers to it must not be used after this object is gone.
TernContentManagerUtil::~TernContentManagerUtil()
{
    for (auto& entry : mTrees)
        delete entry.second;
}

std::wstring TernContentManagerUtil::TempFolder()
{
    return LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath();
}

// The sixteen '%' places are filled with hex digits from the first eight bytes of a random UUID,
// high half first. For nibble 5 the byte is 5 / 2 = 2 and the odd index picks its low half; a byte
// 0xA3 gives "a3". Only the name is made here, not the file.
std::wstring TernContentManagerUtil::MakeTempPackageName()
{
    static const wchar_t kHex[] = L"0123456789abcdef";
    boost::uuids::random_generator random;
    const boost::uuids::uuid bits = random();
    std::wstring name = L"%%%%-%%%%-%%%%-%%%%";
    size_t nibble = 0;
    for (wchar_t& c : name)
        if (c == L'%') {
            const uint8_t byte = bits.data[nibble / 2];
            c = kHex[nibble % 2 ? byte & 0xF : byte >> 4];
            ++nibble;
        }
    return OvFsPathToWide(OvWideToFsPath(TempFolder()) / OvWideToFsPath(name + L".terne"));
}

// Without an open archive this does nothing and reports no failure. A failed write is remembered
// in `mArchiveFailed`, which WriteEiPackage reads at the end, so callers need not check each
// entry.
void TernContentManagerUtil::AddEntry(const std::wstring& name, const std::vector<uint8_t>& bytes)
{
    if (!mArchive)
        return;
    if (!mArchive->AddEntry(name, bytes.data(), bytes.size())) {
        mArchiveFailed = true;
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"EI package: entry " << name << L" not written";
    }
}

bool TernContentManagerUtil::WriteEiPackage()
{
    mPackagePath = MakeTempPackageName();
    TernCompression archive(mPackagePath);
    mArchiveFailed = !archive.OpenForWrite();
    if (mArchiveFailed) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"EI package: cannot open " << mPackagePath;
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing; the outcome of the removal
        // is ignored.
        fs::remove(OvWideToFsPath(mPackagePath), ec);
        return false;
    }
    // The member points at a local object, so it is valid only during this call. `clearArchive` is
    // declared after `archive` and is therefore destroyed first, which resets the member before
    // the archive goes, also when an exception passes through.
    mArchive = &archive;
    bool result = false;
    // The archive member is cleared however the writing ends.
    struct ClearArchive {
        TernCompression*& member;
        ~ClearArchive() { member = nullptr; }
    } clearArchive{mArchive};

    if (DOMDocument* doc = eipackage::NewDocument(u"TernEiDoc")) {
        std::unique_ptr<DOMDocument, eipackage::ReleaseXml<DOMDocument>> owner(doc);
        mNextTextFlow = static_cast<uint32_t>(mDocument->GetNextCellNumber());
        mLastBoxId = static_cast<uint32_t>(mDocument->GetLastBoxId());
        // These start from zero for each package, so a second call on the same object does not
        // carry over the values of the first.
        mAuxId = 0;
        mFirstPageId = 0;
        DOMElement* root = doc->getDocumentElement();
        ternei::SetInt(root, u"docid", mRelatedDocumentId);
        // Must run before the attributes below are set: it fills `mFirstPageId`, and "firstpageid"
        // would be 0 if it were written earlier.
        WriteEiLayout(root);
        ternei::SetInt(root, u"LastTextFlowId", mNextTextFlow);
        ternei::SetInt(root, u"lastid", mLastBoxId);
        ternei::SetInt(root, u"auxid", mAuxId);
        ternei::SetInt(root, u"firstpageid", mFirstPageId);
        ternei::SetInt(root, u"ceid", mDocument->GetCeId());
        ternei::SetInt(root, u"instpupid", mDocument->GetPubInstanceId());
        ternei::SetInt(root, u"relateddocid", mDocument->GetDocumentId());
        ternei::SetInt(root, u"version", mDocument->GetDocumentVersion());
        std::vector<uint8_t> bytes;
        if (TernSerializeDom(doc, false, bytes)) {
            AddEntry(L"document.xml", bytes);
            // Only document.xml sets the result. Without it the package counts as not written,
            // whatever happens to the entries of the EI ids.
            result = true;
        }
    }

    std::set<int32_t> eiIds;
    mDocument->GetEiIds(eiIds);
    for (int32_t e : eiIds) {
        // The original id, not `e`, goes into the entry names. WriteEiLayout builds the names in
        // its file list from the same id, so both places must change together: an original id of
        // 12 gives LAY-12.xml and EI-12.xml.
        const int32_t n = mDocument->GetEiOriginalId(e);
        EITree* tree = GetEITree(e);
        if (DOMDocument* doc = eipackage::NewDocument(u"LAYOUT")) {
            std::unique_ptr<DOMDocument, eipackage::ReleaseXml<DOMDocument>> owner(doc);
            WriteLayoutFile(doc->getDocumentElement(), e, n, 6, tree->objectId);
            std::vector<uint8_t> bytes;
            if (TernSerializeDom(doc, false, bytes))
                AddEntry(L"LAY-" + std::to_wstring(n) + L".xml", bytes);
            else
                mArchiveFailed = true;
        }
        if (DOMDocument* doc = eipackage::NewDocument(u"CONTENT")) {
            std::unique_ptr<DOMDocument, eipackage::ReleaseXml<DOMDocument>> owner(doc);
            DOMElement* content = doc->getDocumentElement();
            // Kind 1 is image content with a writer of its own. Any other kind is written from its
            // tree, and a tree without a root leaves a CONTENT element that carries only "lastid".
            if (tree->contentKind == 1) {
                WriteImageEiContent(e, content, 6, tree->objectId);
            } else {
                ternei::SetInt(content, u"lastid", tree->lastId);
                if (tree->root)
                    WriteEiContent(*tree, content, *tree->root);
            }
            std::vector<uint8_t> bytes;
            // Content is serialised escaped, unlike the layout and document.xml, because its text
            // may hold tabs and line breaks that a parser would otherwise normalise.
            if (TernSerializeDom(doc, true, bytes))
                AddEntry(L"EI-" + std::to_wstring(n) + L".xml", bytes);
            else
                mArchiveFailed = true;
        }
    }

    // Closed before the failure check, so that an error while finishing the archive also discards
    // the package, and before the removal, so that the file is no longer being written.
    if (!archive.Close())
        mArchiveFailed = true;
    // The maximum keeps the document's counter from going back. With a counter of 50 and a highest
    // story id of 57 met on the way, `mNextTextFlow` is 58 and so is the new counter. This happens
    // even when the package itself fails.
    mDocument->SetNextCellNumber(std::max<int64_t>(mDocument->GetNextCellNumber(), mNextTextFlow));
    if (mArchiveFailed || !result) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"EI package: " << mPackagePath << L" not written";
        std::error_code ec;
        fs::remove(OvWideToFsPath(mPackagePath), ec);
        return false;
    }
    return true;
}

// ---- document.xml ----

void TernContentManagerUtil::WriteEiLayout(DOMElement* root)
{
    DOMElement* layout = eipackage::Append(root, u"LAYOUT");
    DOMElement* eiFiles = eipackage::Append(root, u"EIFILES");
    const host::UIDRef docRef = mDocument->GetUIDRef();
    host::Document* hostDoc = docRef.db ? host::GetDocument(docRef.db) : nullptr;
    if (!hostDoc)
        return;

    std::map<int32_t, LxPage> eiPages;
    // Filled from the page items first. In the loop below a page that names an EI id itself
    // replaces the page found through the items, so the order of the two steps matters.
    MapEiFirstPages(eiPages);
    for (host::UID spreadUid : hostDoc->Spreads()) {
        auto* spread = docRef.db->Get<host::Spread>(spreadUid);
        if (!spread)
            break;
        DOMElement* spreadElement = eipackage::Append(layout, u"spread");
        for (size_t p = 0; p < spread->Pages().size(); ++p) {
            const LxPage page(host::UIDRef(docRef.db, spread->Pages()[p]));
            // Page positions are in spread coordinates, as are the item bounds in WriteItem, so
            // the two can be compared directly.
            const host::PMRect bounds = host::Geometry::SpreadBounds(docRef.db, page.GetUIDRef().uid);
            DOMElement* pageElement = eipackage::Append(spreadElement, u"PAGE");
            ternei::SetReal(pageElement, u"x", bounds.left);
            ternei::SetReal(pageElement, u"y", bounds.top);
            ternei::SetReal(pageElement, u"width", bounds.Width());
            ternei::SetReal(pageElement, u"height", bounds.Height());
            ternei::SetInt(pageElement, u"id", page.GetPageId());
            ternei::SetInt(pageElement, u"idei", mDocument->GetEiOriginalId(page.GetExtraEiId()));
            eiPages[page.GetExtraEiId()] = page;
            if (p == 0)
                mFirstPageId = page.GetPageId();
        }
    }

    std::set<int32_t> eiIds;
    mDocument->GetEiIds(eiIds);
    for (int32_t e : eiIds) {
        const int32_t n = mDocument->GetEiOriginalId(e);
        DOMElement* file = eipackage::Append(eiFiles, u"EIFILE");
        ternei::SetInt(file, u"idei", n);
        ternei::SetText(file, u"CONTENT", L"EI-" + std::to_wstring(n) + L".xml");
        ternei::SetText(file, u"LAYOUT", L"LAY-" + std::to_wstring(n) + L".xml");
        auto it = eiPages.find(e);
        // An EI with neither a page of its own nor an item on a page gets page id 0.
        ternei::SetInt(file, u"pageid", it != eiPages.end() ? it->second.GetPageId() : 0);
        ternei::SetInt(file, u"contentid", 0);
        ternei::SetInt(file, u"type", GetEITree(e)->contentKind);
    }
}

// For each EI id, keeps the page with the lowest order among the pages its items lie on. Items on
// pages of order 4, 2 and 3 leave the page of order 2; on a tie the page found first stays. Items
// that lie on no page are passed over.
void TernContentManagerUtil::MapEiFirstPages(std::map<int32_t, LxPage>& pages) const
{
    std::vector<LxPageItem> items;
    mDocument->GetPageItems(items, true, false, true, false);
    for (const LxPageItem& item : items) {
        LxPage page;
        if (!item.GetPage(page))
            continue;
        const int32_t e = item.GetEiId();
        auto it = pages.find(e);
        if (it == pages.end())
            pages.emplace(e, page);
        else if (page.GetOrder() < it->second.GetOrder())
            it->second = page;
    }
}

// ---- layout files ----

void TernContentManagerUtil::WriteLayoutFile(DOMElement* root, int32_t eiId, int32_t originalId, int32_t objectType,
                                             int32_t objectId)
{
    ternei::SetInt(root, u"idei", originalId);
    // Image content has no layout of its own: its file holds the root with "idei" and nothing
    // else.
    if (GetEITree(eiId)->contentKind == 1)
        return;
    std::vector<LxPageItem> items;
    mDocument->GetPageItemsOfEis({eiId}, items, true, false);
    DOMElement* itemsElement = nullptr;
    DOMElement* textFlows = nullptr;
    for (const LxPageItem& item : items) {
        bool skip = false;
        LxPageItem current = item, ancestor;
        // Climbs through all ancestors, not just the parent. An item inside a tagged one, at
        // whatever depth, is left out.
        while (current.FindAncestor(&ancestor, false)) {
            if (ancestor.GetTagIndex() != 0) {
                skip = true;
                break;
            }
            current = ancestor;
        }
        if (skip || item.GetEiId() != eiId)
            continue;
        // Both containers are made with the first item that is kept, so a layout without such
        // items has neither ITEMS nor TEXTFLOWS.
        if (!itemsElement) {
            itemsElement = eipackage::Append(root, u"ITEMS");
            textFlows = eipackage::Append(root, u"TEXTFLOWS");
        }
        WriteItem(item, itemsElement, objectType, objectId);
        // A story can run through several linked frames. Testing for the first one writes its text
        // flow once and not once per frame.
        if (item.IsTextFrame() && item.GetFirstStoryFrame() == item)
            WriteTextFlow(item, textFlows);
    }
}

// Zero-based position of the item's spread in the document. 0 also stands for an item without a
// page or a spread that is not found, so a caller cannot tell these from the first spread.
int32_t TernContentManagerUtil::GetSpreadIndex(const LxPageItem& item) const
{
    KdPage page;
    if (!item.GetPage(page))
        return 0;
    const host::UIDRef spread = page.GetSpreadRef();
    host::Document* hostDoc = spread.db ? host::GetDocument(spread.db) : nullptr;
    if (!hostDoc)
        return 0;
    const auto& spreads = hostDoc->Spreads();
    auto it = std::find(spreads.begin(), spreads.end(), spread.uid);
    return it == spreads.end() ? 0 : static_cast<int32_t>(it - spreads.begin());
}

// Chooses the element by a fixed order of tests: a graphic frame or any tagged item becomes an
// IMAGEBOX, even when it is a text frame; an untagged text frame becomes a TEXTBOX only when it is
// the first of its story. Anything else, such as a later linked frame, writes nothing.
void TernContentManagerUtil::WriteItem(const LxPageItem& item, DOMElement* parent, int32_t objectType,
                                       int32_t objectId)
{
    // The host keeps no wrapper around an inline item: the owned item is the frame itself.
    if (!eipackage::Item(item.GetUIDRef()))
        return;
    const host::PMRect bounds = item.GetSpreadBounds();
    DOMElement* element = nullptr;
    if (item.IsGraphicFrame() || item.GetTagIndex() != 0) {
        element = parent->getOwnerDocument()->createElement(u"IMAGEBOX");
        ternei::SetInt(element, u"nodeid", item.GetTagIndex());
        ternei::SetText(element, u"ismath", L"false");
        ternei::SetText(element, u"fitimage", L"false");
    } else if (item.IsTextFrame() && item.GetFirstStoryFrame() == item) {
        element = parent->getOwnerDocument()->createElement(u"TEXTBOX");
        ternei::SetInt(element, u"TextFlowId", GetTextFlowId(item));
        // Runs before the box itself is appended at the end, so the inline items of a story stand
        // in front of their TEXTBOX, as siblings and not as children.
        WriteStoryOwnedItems(item, parent, objectType, objectId);
    } else {
        return;
    }
    ternei::SetReal(element, u"x", bounds.left);
    ternei::SetReal(element, u"y", bounds.top);
    ternei::SetReal(element, u"width", bounds.Width());
    ternei::SetReal(element, u"height", bounds.Height());
    ternei::SetInt(element, u"id", item.GetUIDRef().uid);
    ternei::SetInt(element, u"spread", GetSpreadIndex(item));
    int32_t zOrder = 0;
    if (!item.GetStackingPosition(zOrder))
        zOrder = 0;
    ternei::SetInt(element, u"zorder", zOrder);
    parent->appendChild(element);
}

// Keeps a stored name that is a plain file name, otherwise makes a new one and stores it on the
// item. Storing it is what ties the outputs together: WriteStoryOwnedItems names the preview file
// with it, and WriteRangeTables later reads the same name back for the cell's "preview" attribute.
std::wstring TernContentManagerUtil::EnsurePreviewName(LxPageItem& item)
{
    std::wstring name = item.GetPreviewName();
    if (!ternei::IsPlainFileName(name)) {
        name = L"inl_" + NewUuidString() + L".png";
        item.SetPreviewName(name);
    }
    return name;
}

// Moves a rendered preview from the temp folder into the archive; the temp file is deleted even
// when it could not be read. The result tells only whether the file was read, since a failed
// archive entry is recorded by AddEntry.
bool TernContentManagerUtil::AddPreviewFile(const std::wstring& name)
{
    const fs::path file = OvWideToFsPath(TempFolder()) / OvWideToFsPath(name);
    std::vector<uint8_t> bytes;
    const bool read = ternei::ReadRegularFile(file, bytes);
    if (read)
        AddEntry(L"previews\\" + name, bytes);
    std::error_code ec;
    fs::remove(file, ec);
    return read;
}

// Walks what is anchored in the frame's story. Inline items go back through WriteItem, so an
// inline text frame brings in the items of its own story. For a table, a text cell is searched for
// inline items, and a graphic cell gets a rendered preview in place of an element.
void TernContentManagerUtil::WriteStoryOwnedItems(const LxPageItem& frame, DOMElement* parent, int32_t objectType,
                                                  int32_t objectId)
{
    const host::UIDRef story = TernGetStoryOfFrame(frame.GetUIDRef());
    host::Story* s = story.db ? host::TextModel::GetStory(story.db, story.uid) : nullptr;
    if (!s)
        return;
    const auto owned = s->OwnedItems(); // a copy: previews may touch the story's records
    for (const auto& [anchor, entry] : owned) {
        (void)anchor;
        if (entry.cls != host::kTableModelBoss) {
            if (eipackage::Item(host::UIDRef(story.db, entry.uid)))
                WriteItem(LxPageItem(host::UIDRef(story.db, entry.uid)), parent, objectType, objectId);
            continue;
        }
        auto* table = story.db->Get<host::Table>(entry.uid);
        if (!table)
            continue;
        for (const host::GridAddress cell : table->Cells()) {
            const host::UID graphic = table->CellGraphic(cell);
            if (graphic == host::kInvalidUID) {
                int32_t start = 0, length = 0;
                if (!table->CellRange(cell, &start, &length))
                    continue;
                for (const auto& [at, inner] : s->OwnedItemsIn(start, length)) {
                    (void)at;
                    // Tables anchored inside the cell are skipped here; only page items are
                    // written.
                    if (inner.cls != host::kTableModelBoss && eipackage::Item(host::UIDRef(story.db, inner.uid)))
                        WriteItem(LxPageItem(host::UIDRef(story.db, inner.uid)), parent, objectType, objectId);
                }
                continue;
            }
            LxPageItem item(host::UIDRef(story.db, graphic));
            if (!eipackage::Item(item.GetUIDRef()))
                continue;
            const std::wstring name = EnsurePreviewName(item);
            const fs::path file = OvWideToFsPath(TempFolder()) / OvWideToFsPath(name);
            // A preview that cannot be rendered or read is left out without failing the package.
            if (item.RenderImagePreview(OvFsPathToWide(file), nullptr, nullptr, nullptr, nullptr))
                (void)AddPreviewFile(name);
        }
    }
}

// Writes one NODE for each tag found from the start to the end of the story, also when its range
// holds no table. The flow's id comes from GetTextFlowId, as does the "TextFlowId" of the TEXTBOX,
// and that number links the two.
void TernContentManagerUtil::WriteTextFlow(const LxPageItem& frame, DOMElement* textFlows)
{
    const host::UIDRef story = TernGetStoryOfFrame(frame.GetUIDRef());
    host::Story* s = story.db ? host::TextModel::GetStory(story.db, story.uid) : nullptr;
    if (!s)
        return;
    DOMElement* flow = textFlows->getOwnerDocument()->createElement(u"TEXTFLOW");
    ternei::SetInt(flow, u"id", GetTextFlowId(frame));
    COvLxTagIterator tags(host::TextRange(story, 0, s->Length()));
    while (tags.Next()) {
        DOMElement* node = flow->getOwnerDocument()->createElement(u"NODE");
        ternei::SetInt(node, u"id", tags.GetNodeId());
        WriteRangeTables(frame, tags.GetRange(), node);
        flow->appendChild(node);
    }
    textFlows->appendChild(flow);
}

void TernContentManagerUtil::WriteRangeTables(const LxPageItem& frame, const host::RangeData& range,
                                              DOMElement* node)
{
    const host::UIDRef story = TernGetStoryOfFrame(frame.GetUIDRef());
    host::Story* s = story.db ? host::TextModel::GetStory(story.db, story.uid) : nullptr;
    if (!s)
        return;
    for (const auto& [anchor, entry] : s->OwnedItemsIn(range.start, range.Length())) {
        (void)anchor;
        auto* table = entry.cls == host::kTableModelBoss ? story.db->Get<host::Table>(entry.uid) : nullptr;
        if (!table)
            continue;
        DOMElement* tableElement = eipackage::Append(node, u"TABLE");
        ternei::SetInt(tableElement, u"id", entry.uid);
        for (const host::GridAddress cell : table->Cells()) {
            DOMElement* cellElement = eipackage::Append(tableElement, u"CELLTEXTFLOW");
            const host::UID graphic = table->CellGraphic(cell);
            // A graphic cell has no text of its own, so no number.
            ternei::SetInt(cellElement, u"id",
                   graphic == host::kInvalidUID ? TernTextModel(story).GetCellId(entry.uid, cell.row, cell.col) : 0);
            ternei::SetInt(cellElement, u"column", cell.col);
            ternei::SetInt(cellElement, u"row", cell.row);
            // May be built on an invalid id for a text cell; the next line sets `pi` to null in
            // that case, so the item is not used further.
            LxPageItem item(host::UIDRef(story.db, graphic));
            host::PageItem* pi = graphic == host::kInvalidUID ? nullptr : eipackage::Item(item.GetUIDRef());
            if (!pi)
                continue;
            ternei::SetText(cellElement, u"preview", EnsurePreviewName(item));
            std::wstring path;
            // A path is given only when the graphic has exactly one child and that child has a
            // linked file; otherwise PATH is written empty.
            if (pi->ChildCount() == 1) {
                const fs::path file = host::Links::FileOf(story.db, pi->ChildUID(0));
                if (!file.empty())
                    path = L"file://" + OvFsPathToWide(file);
            }
            ternei::SetText(cellElement, u"PATH", path);
            ternei::SetInt(cellElement, u"virtualpathid", item.GetVirtualPathId());
            ternei::SetText(cellElement, u"relativevirtualpath", item.GetTagRegistration());
        }
    }
}

// Returns the story's id and raises `mNextTextFlow` above it: id 41 makes it at least 42. Asking
// again for the same frame changes nothing, so WriteItem and WriteTextFlow can both call it. A
// frame without a story gives 0 and leaves the counter alone.
uint32_t TernContentManagerUtil::GetTextFlowId(const LxPageItem& frame)
{
    const host::UIDRef story = TernGetStoryOfFrame(frame.GetUIDRef());
    if (story.IsNull())
        return 0;
    const uint32_t id = static_cast<uint32_t>(TernTextModel(story).GetStoryId());
    mNextTextFlow = std::max(mNextTextFlow, id + 1);
    return id;
}
