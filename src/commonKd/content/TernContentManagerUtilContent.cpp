// The EI content trees and the content files of the EI package.
#include "content/TernContentManagerUtil.h"
#include "content/TernEiPackageXml.h"

#include "content/COvLxTagIterator.h"
#include "ContentManager/LxXMLContent.h"
#include "ITernContentManager.h"
#include "document/LxDocument.h"
#include "document/TernStoryLookup.h"

#include "OvUTF8Conv.h"
#include "TernCompression.h"
#include "TernLog/TernLog.h"

#include "app/Session.h"
#include "core/Geometry.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "OvPathConv.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/NumberFormatException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

using namespace xercesc;
namespace fs = std::filesystem;

namespace eicontent {


// The XML library's integer parse (white space around, optional sign); false when invalid.
bool ParseXmlInt(const XMLCh* text, int32_t& out)
{
    if (!text || !*text)
        return false;
    try {
        // The assignment happens only when parseInt returns, so a value that throws leaves out as
        // the caller set it. Build and ReadNode both start from a known value for that reason.
        out = XMLString::parseInt(text);
        return true;
    } catch (const NumberFormatException&) {
        return false;
    } catch (const XMLException&) {
        return false;
    }
}

// Node id and kind of an element: both 0 when "nodeid" is present but invalid.
void ReadNode(const DOMElement* element, int32_t& nodeId, int32_t& kind, std::wstring& text)
{
    nodeId = 0;
    kind = 0;
    text.clear();
    const XMLCh* id = element->getAttribute(u"nodeid");
    // A missing or empty nodeid is not an error: the id stays 0 and the kind is still read. With
    // nodeid "12" and nodeType "text" the result is 12 and 2; with nodeid "x" the method stops
    // here and both are 0, whatever nodeType says.
    if (id && *id && !ParseXmlInt(id, nodeId)) {
        nodeId = 0;
        return;
    }
    const XMLCh* type = element->getAttribute(u"nodeType");
    if (type && *type)
        kind = TernContentManagerUtil::ParseNodeType(type);
    // getTextContent joins the text of the element and its descendants. For the other kinds no
    // text is stored, because WriteEiContent either takes it afresh from the layout or writes
    // none.
    if (kind == 6 || kind == 7) {
        const XMLCh* content = element->getTextContent();
        text = content ? Utf16ToWide(content) : std::wstring();
    }
}




} // namespace eicontent


int32_t TernContentManagerUtil::ParseNodeType(const XMLCh* value)
{
    if (!value)
        return 0;
    static const struct {
        const XMLCh* name;
        int32_t kind;
    } kKinds[] = {{u"structure", 1}, {u"text", 2},     {u"image", 3},  {u"table", 4},
                  {u"math", 5},      {u"external", 6}, {u"manual", 7}, {u"geometry", 8}};
    // The comparison is case-sensitive and takes the whole string, so "text" gives 2 but "Text" or
    // "text " falls through to 0.
    for (const auto& k : kKinds)
        if (XMLString::equals(value, k.name))
            return k.kind;
    return 0;
}

// ---- the tree ----

TernContentManagerUtil::EITreeItem::~EITreeItem()
{
    // Deleting an item deletes its whole subtree, last child first. No child may be deleted
    // elsewhere while it is still in this vector, or it would be freed twice.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->parent = nullptr;
        delete *it;
    }
}

// Deleting the root frees each item linked below it. The pointers in items only borrow from that
// tree and must not be deleted on their own.
TernContentManagerUtil::EITree::~EITree() { delete root; }

void TernContentManagerUtil::EITree::Build(EITree& tree, DOMDocument* document)
{
    DOMElement* rootElement = document ? document->getDocumentElement() : nullptr;
    if (!rootElement)
        return;
    // This check comes before the tree is touched, so a document element without a usable lastid
    // creates no items. WriteEiContent needs a root to start from, so its caller has to allow for
    // root being null.
    if (!eicontent::ParseXmlInt(rootElement->getAttribute(u"lastid"), tree.lastId)) {
        tree.lastId = 0;
        return;
    }
    int32_t nodeId = 0, kind = 0;
    std::wstring text;
    eicontent::ReadNode(rootElement, nodeId, kind, text);
    // A second Build on the same tree replaces the first. The index is cleared along with the root
    // because its pointers refer to items that have just been freed.
    delete tree.root;
    tree.items.clear();
    // The root takes only id, kind, tag name and text; attributes are collected in BuildChildren,
    // for the elements below it.
    tree.root = new EITreeItem(nodeId, kind, Utf16ToWide(rootElement->getTagName()), text);
    tree.items[nodeId] = tree.root;
    BuildChildren(tree, tree.root, rootElement);
}

// Walks the element depth first and mirrors it as items, keeping document order among siblings.
// Text and comment nodes are passed over; the text of kinds 6 and 7 has already been gathered by
// ReadNode.
void TernContentManagerUtil::EITree::BuildChildren(EITree& tree, EITreeItem* parent, DOMElement* element)
{
    for (DOMNode* node = element->getFirstChild(); node; node = node->getNextSibling()) {
        if (node->getNodeType() != DOMNode::ELEMENT_NODE)
            continue;
        auto* child = static_cast<DOMElement*>(node);
        // The whole subtree of these elements is left out, not just the element. WriteItemGraphic
        // generates graphics anew from the page items, so keeping the old ones would put stale
        // copies beside them.
        if (XMLString::equals(child->getTagName(), u"GRAPHIC") ||
            XMLString::equals(child->getTagName(), u"TABLEGRAPHIC"))
            continue;
        int32_t nodeId = 0, kind = 0;
        std::wstring text;
        eicontent::ReadNode(child, nodeId, kind, text);
        auto* item = new EITreeItem(nodeId, kind, Utf16ToWide(child->getTagName()), text);
        DOMNamedNodeMap* attributes = child->getAttributes();
        for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
            DOMNode* attribute = attributes->item(i);
            const XMLCh* name = attribute->getNodeName();
            if (XMLString::equals(name, u"nodeid") || XMLString::equals(name, u"nodeType") ||
                XMLString::equals(name, u"lastid"))
                continue;
            item->attributes[Utf16ToUtf8(name)] = Utf16ToWide(attribute->getNodeValue());
        }
        // Elements without a nodeid all share key 0, so the index holds just the last of them,
        // while each one is still reachable through its parent's children. Use children, not
        // items, to visit every node.
        tree.items[nodeId] = item;
        BuildChildren(tree, item, child);
        item->parent = parent;
        parent->children.push_back(item);
    }
}

// The order matters, since setAttribute replaces an existing value: schema defaults go first, the
// values kept from the content override them, and nodeid is set last from the item. The new
// element is not attached; the caller must append it.
DOMElement* TernContentManagerUtil::EITree::CreateElement(DOMDocument* document, const EITreeItem& item) const
{
    DOMElement* element = document->createElement(WideToUtf16(item.name).c_str());
    schema.ApplyAttributeDefaults(element);
    for (const auto& [name, value] : item.attributes)
        element->setAttribute(Utf8ToUtf16(name).c_str(), WideToUtf16(value).c_str());
    ternei::SetInt(element, u"nodeid", item.nodeId);
    return element;
}

TernContentManagerUtil::EITree* TernContentManagerUtil::GetEITree(int32_t eiId)
{
    auto it = mTrees.find(eiId);
    if (it != mTrees.end())
        return it->second;
    auto* tree = new EITree;
    // The tree enters the cache before anything is loaded, so an EI whose content cannot be
    // fetched gets an empty tree that later calls return without trying again. The map owns it;
    // callers must not delete it.
    mTrees[eiId] = tree;
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    LxXMLContent* content = contents ? contents->GetContent(6, eiId, true, false) : nullptr;
    if (content) {
        // A schema that fails to load is only logged. The tree is still built, and its elements
        // then depend on the attributes kept from the content.
        if (!tree->schema.Load(content->GetSchema()))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"EI " << eiId << L": schema not loaded";
        EITree::Build(*tree, content->GetDocument());
        tree->contentKind = content->GetEiRecordValue();
        tree->objectId = content->GetObjectId();
        // The content is released only after Build has copied names, attributes and text into
        // strings of its own, so the tree holds no pointer into the XML document.
        content->Release();
    }
    return tree;
}

// ---- content files ----

void TernContentManagerUtil::WriteEiContent(EITree& tree, DOMElement* parent, const EITreeItem& item)
{
    // Writes the children of item, not item itself, so a call with the root expects parent to
    // stand for the root already. Each element is appended first, then filled by kind, then its
    // own children follow. Kinds 0, 1 and 8 get no content here, only their attributes and child
    // elements.
    for (const EITreeItem* child : item.children) {
        DOMElement* element = tree.CreateElement(parent->getOwnerDocument(), *child);
        parent->appendChild(element);
        switch (child->kind) {
        case 2:
        case 4:
            WriteTextNode(element, tree.objectId, child->nodeId);
            break;
        case 3:
            WriteImageNode(element, tree.objectId, child->nodeId);
            break;
        case 5:
            WriteMathNode(element, tree.objectId, child->nodeId);
            break;
        case 6:
        case 7:
            element->appendChild(parent->getOwnerDocument()->createTextNode(WideToUtf16(child->text).c_str()));
            break;
        default:
            break;
        }
        WriteEiContent(tree, element, *child);
    }
}

void TernContentManagerUtil::WriteTextNode(DOMElement* element, int32_t eiObjectId, int32_t nodeId)
{
    std::vector<LxPageItem> items;
    mDocument->GetPageItemsOfEis({eiObjectId}, items, true, false);
    host::UIDList handled;
    for (const LxPageItem& item : items) {
        if (!item.IsTextFrame())
            continue;
        const host::UIDRef story = TernGetStoryOfFrame(item.GetUIDRef());
        host::Story* s = story.db ? host::TextModel::GetStory(story.db, story.uid) : nullptr;
        // Several frames can show one story, and each would lead to the same tagged text.
        // Remembering the story uid makes the first frame stand for all: with frames A and B
        // threaded on one story, the text is written once, through A.
        if (!s || std::find(handled.begin(), handled.end(), story.uid) != handled.end())
            continue;
        handled.push_back(story.uid);
        COvLxTagIterator tags(host::TextRange(story, 0, s->Length()));
        while (tags.Next()) {
            if (tags.GetNodeId() != nodeId)
                continue;
            WriteTaggedText(item, element, tags.GetRange(), tags.GetObjectType(), tags.GetObjectId());
            // Leaves only the tag loop: the first range tagged with this node id is taken per
            // story, and the search goes on in the EI's other stories. If two stories both carry
            // node 12, both ranges are appended to the element.
            break;
        }
    }
}

void TernContentManagerUtil::WriteTaggedText(const LxPageItem& frame, DOMElement* parent,
                                             const host::RangeData& range, int32_t objectType, int32_t objectId)
{
    COvLxXMLGenerator generator(parent->getOwnerDocument());
    // Registering this object as listener brings the GRAPHIC elements written inside the text to
    // OnXMLNode, which adds their previews to the package.
    generator.AddListener(this);
    generator.WriteTextRange(TernGetStoryOfFrame(frame.GetUIDRef()), range.start, range.end, parent, objectType,
                             objectId);
}

void TernContentManagerUtil::WriteImageNode(DOMElement* element, int32_t eiObjectId, int32_t nodeId)
{
    const int32_t objectId = GetEITree(eiObjectId)->objectId;
    std::vector<LxPageItem> items;
    mDocument->GetPageItemsOfEis({eiObjectId}, items, true, true);
    // The loop does not stop at the first match, so each item tagged with this node id adds its
    // graphic to the same element.
    for (const LxPageItem& item : items)
        if (item.GetTagIndex() == nodeId)
            WriteItemGraphic(item, element, 6, objectId);
}

void TernContentManagerUtil::WriteMathNode(DOMElement* element, int32_t eiObjectId, int32_t nodeId)
{
    const int32_t objectId = GetEITree(eiObjectId)->objectId;
    std::vector<LxPageItem> items;
    mDocument->GetPageItemsOfEis({eiObjectId}, items, true, false);
    // Unlike WriteImageNode, this takes only graphic frames; another item with the same tag index
    // is skipped.
    for (const LxPageItem& item : items)
        if (item.IsGraphicFrame() && item.GetTagIndex() == nodeId)
            WriteItemGraphic(item, element, 6, objectId);
}

void TernContentManagerUtil::WriteImageEiContent(int32_t eiId, DOMElement* content, int32_t objectType,
                                                 int32_t objectId)
{
    std::vector<LxPageItem> items;
    mDocument->GetPageItemsOfEis({eiId}, items, true, true);
    for (const LxPageItem& item : items) {
        if (!item.IsGraphicFrame())
            continue;
        DOMElement* image = content->getOwnerDocument()->createElement(u"ovimage");
        WriteItemGraphic(item, image, objectType, objectId);
        content->appendChild(image);
    }
}

void TernContentManagerUtil::WriteItemGraphic(const LxPageItem& item, DOMElement* parent, int32_t objectType,
                                              int32_t objectId)
{
    // An item that is not inline goes straight to the generator, and its preview is made during
    // that call. Inline items take the path below, which has to add attributes before the preview.
    // An inline item that neither is nor starts with a graphic frame writes nothing.
    if (!item.IsInline()) {
        COvLxXMLGenerator generator(parent->getOwnerDocument());
        generator.AddListener(this);
        (void)generator.WriteGraphic(item.GetUIDRef(), parent, mDocument->GetDocumentId(), objectType, objectId, true);
        return;
    }
    // The host keeps no wrapper around an inline item: the owned item is the frame, or
    // holds it as its first child.
    if (item.IsGraphicFrame()) {
        WriteInlineItemGraphic(item, parent, objectType, objectId);
        return;
    }
    const LxPageItem child(item.GetFirstChild());
    if (!child.GetUIDRef().IsNull() && child.IsGraphicFrame())
        WriteInlineItemGraphic(child, parent, objectType, objectId);
}

void TernContentManagerUtil::WriteInlineItemGraphic(const LxPageItem& frame, DOMElement* parent, int32_t objectType,
                                                    int32_t objectId)
{
    if (!frame.IsGraphicFrame())
        return;
    COvLxXMLGenerator generator(parent->getOwnerDocument());
    generator.AddListener(this);
    // WriteGraphic reports to OnXMLNode while it runs. With this flag set, the reports are queued
    // instead of handled, so the size and id attributes below are in place before any preview is
    // made.
    mHoldPreviews = true;
    mHeldPreviews.clear();
    DOMElement* graphic =
        generator.WriteGraphic(frame.GetUIDRef(), parent, mDocument->GetDocumentId(), objectType, objectId, true);
    // Must be reset before the queue is replayed, or OnXMLNode would only queue the same entries
    // again.
    mHoldPreviews = false;
    if (graphic) {
        double width = 0, height = 0;
        if (!frame.GetSize(width, height))
            width = height = 0;
        ternei::SetReal(graphic, u"height", height);
        ternei::SetReal(graphic, u"width", width);
        ternei::SetInt(graphic, u"itemid", frame.GetUIDRef().uid);
        if (frame.IsInInlineObject()) {
            ternei::SetInt(graphic, u"inlineid", frame.GetInlineObjectUid());
            ternei::SetInt(graphic, u"INDDinlineUID", frame.GetInlineObjectUid());
            if (frame.GetTagIndex() != 0)
                ternei::SetInt(graphic, u"nodeid", frame.GetTagIndex());
        }
    }
    // The queue is moved to a local so the loop does not iterate over a member that OnXMLNode can
    // append to. It is replayed even when WriteGraphic returned null, as reports may have arrived
    // by then.
    auto held = std::move(mHeldPreviews);
    mHeldPreviews.clear();
    for (const auto& [item, element] : held)
        OnXMLNode(item, element);
}

void TernContentManagerUtil::OnXMLNode(const host::UIDRef& item, DOMElement* graphic)
{
    if (mHoldPreviews) {
        mHeldPreviews.emplace_back(item, graphic);
        return;
    }
    LxPageItem pageItem(item);
    const std::wstring name = pageItem.GetPreviewName();
    auto noPreview = [&] {
        if (graphic)
            graphic->setAttribute(u"preview", u"");
    };
    // Only a plain file name may become a file in the temporary folder and an entry name.
    if (!ternei::IsPlainFileName(name) || !mArchive) {
        // Outside WriteEiPackage there is no archive to put an image in, so the element just gets
        // an empty preview and no file is created.
        noPreview();
        return;
    }
    const fs::path file = OvWideToFsPath(TempFolder()) / OvWideToFsPath(name);
    host::PMMatrix matrix; // identity
    bool made = false;
    if (pageItem.IsGraphicFrame()) {
        int32_t width = 0, height = 0;
        double xResolution = 72, yResolution = 72;
        made = pageItem.RenderImagePreview(OvFsPathToWide(file), &width, &height, &xResolution, &yResolution);
        host::PageItem* frame = item.db->Get<host::PageItem>(item.uid);
        if (made && graphic) {
            if (!frame) {
                made = false;
            } else if (host::PageItem* image = frame->ChildCount() > 0
                                                   ? item.db->Get<host::PageItem>(frame->ChildUID(0))
                                                   : nullptr) {
                host::PMMatrix toSpread = host::Geometry::InnerToSpread(item.db, item.uid);
                // Only the linear part of the frame's transform, such as rotation and scale, is
                // kept. Its position on the spread is dropped because the matrix describes the
                // image relative to the frame.
                toSpread.tx = toSpread.ty = 0;
                const host::PMRect bounds = frame->InnerBounds();
                // Converts image pixels to points at 72 per inch: a resolution of 144 gives 0.5,
                // so 200 pixels become 100 points. A resolution of zero or less falls back to 1
                // and avoids the division.
                const double sx = xResolution > 0 ? 72.0 / xResolution : 1.0;
                const double sy = yResolution > 0 ? 72.0 / yResolution : 1.0;
                // Read from left to right: pixels to points, image to frame coordinates, the
                // frame's top left corner to the origin, then the frame's linear transform. For
                // bounds starting at (10, 20) the shift is (-10, -20).
                matrix = host::PMMatrix::Scale(sx, sy) *
                         (image->InnerToParent() * host::PMMatrix::Translation(-bounds.left, -bounds.top) * toSpread);
            }
        }
    } else {
        // Items that are not graphic frames are drawn as a snapshot at 72 per inch, and the matrix
        // stays the identity, so mat00 and mat11 are written as 1 and the rest as 0.
        made = pageItem.WriteSnapshotPng(OvFsPathToWide(file), 1, 1, 72, 72);
    }
    std::vector<uint8_t> bytes;
    std::error_code ec;
    if (!made || !ternei::ReadRegularFile(file, bytes)) {
        fs::remove(file, ec);
        noPreview();
        return;
    }
    int32_t width = 0, height = 0;
    if (!ternei::PngSize(bytes, width, height))
        width = height = 0;
    AddEntry(L"previews\\" + name, bytes);
    // The bytes are already in memory, so the temporary file can go. The error_code overload keeps
    // a failed delete from throwing and ending the package.
    fs::remove(file, ec);
    if (!graphic)
        return;
    ternei::SetText(graphic, u"preview", name);
    ternei::SetReal(graphic, u"mat00", matrix.a);
    // The digits are row, then column: b belongs in row 1, column 0 and c in row 0, column 1,
    // while the translation fills column 2. Swapping mat10 and mat01 would turn rotated images the
    // wrong way.
    ternei::SetReal(graphic, u"mat10", matrix.b);
    ternei::SetReal(graphic, u"mat01", matrix.c);
    ternei::SetReal(graphic, u"mat11", matrix.d);
    ternei::SetReal(graphic, u"mat02", matrix.tx);
    ternei::SetReal(graphic, u"mat12", matrix.ty);
    ternei::SetInt(graphic, u"previewwidth", width);
    ternei::SetInt(graphic, u"previewheight", height);
}
