// Page-item elements of the content XML: groups, frame items, text boxes with their
// frame options, inline settings, transforms, entity entries and the GRAPHIC element.
#include "content/COvLxXMLGenerator.h"
#include "content/ContentXmlWriter.h"

#include "TernSafeXmlParser.h"

#include <memory>

#include "document/KdPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "OvDateUtils.h"
#include "OvNumberFormat.h"
#include "OvXmlHelpers.h"
#include "document/TernStoryLookup.h"

#include "model/Anchors.h"
#include "model/FrameOptions.h"
#include "model/ItemLocks.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "output/Place.h"
#include "OvPathConv.h"

#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <filesystem>

using namespace xercesc;

namespace h29items {

// A null database, or a UID that is no page item, gives null. The methods below use this as their
// check that the item exists.
host::PageItem* Item(const host::UIDRef& ref)
{
    return ref.db ? ref.db->Get<host::PageItem>(ref.uid) : nullptr;
}

// A null pointer is treated like empty text.
std::wstring FromXml(const XMLCh* s)
{
    std::wstring out;
    for (; s && *s; ++s) {
        const auto c = static_cast<uint32_t>(*s);
        // Two surrogates are joined into one character: D83D and DE00 give 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600. Looking at s[1] stays within the text because at worst it is the
        // closing zero. A surrogate without its partner is copied as it stands.
        if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(s[1]) - 0xDC00)));
            ++s;
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

// A kept preview name must stay a plain file name inside the package's folder.
bool IsPlainFileName(const std::wstring& name)
{
    // Two dots are refused anywhere in the name, so "a..b.png" is turned down too.
    if (name.empty() || name == L"." || name == L".." || name.find(L"..") != std::wstring::npos)
        return false;
    // Both kinds of slash and the colon are refused whatever the platform, along with control
    // characters.
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c == L':' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Releases a parsed document.
struct ReleaseDom {
    // Xerces documents are given back with release(), so a unique_ptr holding one needs this
    // deleter in place of the default delete.
    void operator()(DOMDocument* document) const { document->release(); }
};

} // namespace h29items

// An item that does not exist or is on no spread gets a default matrix, so callers cannot tell
// that case from the result.
host::PMMatrix COvLxXMLGenerator::GetItemMatrix(const host::UIDRef& item)
{
    if (!h29items::Item(item) || !host::Geometry::SpreadOf(item.db, item.uid))
        return {};
    return host::Geometry::InnerToSpread(item.db, item.uid);
}

// The inner bounds are mapped to the spread, the same space as in GetItemMatrix. An item without a
// spread gives a default rectangle.
host::PMRect COvLxXMLGenerator::GetItemBounds(const host::UIDRef& item)
{
    host::PageItem* pi = h29items::Item(item);
    if (!pi || !host::Geometry::SpreadOf(item.db, item.uid))
        return {};
    return GetItemMatrix(item).Transform(pi->InnerBounds());
}

// An item without a frame type is mapped to -1 and so shares the default name with unknown types.
// The database is used without a test, so the caller must have checked the item.
const char16_t* COvLxXMLGenerator::GetFrameElementName(const host::UIDRef& item)
{
    switch (host::FrameOptionsOf::Type(item.db, item.uid).value_or(-1)) {
    case 0: return u"PAGEITEMBOX";
    case 1: return u"GRAPHICITEMBOX";
    case 2: return u"FRAMEITEMBOX";
    case 3: return u"GRAPHICFRAMEITEM";
    default: return u"TEXTBOX";
    }
}

// The order of the tests decides the element: group first, then text frame, then anything else
// that has a frame type. A null result does not prove that nothing was written, because
// WriteTextBox also returns null after putting the box straight into the bytes of a part.
DOMElement* COvLxXMLGenerator::WritePageItem(DOMElement* parent, const host::UIDRef& item)
{
    host::PageItem* pi = h29items::Item(item);
    if (!parent || !pi)
        return nullptr;
    if (pi->IsGroup())
        return WriteGroupBox(parent, item);
    if (pi->IsTextFrame())
        return WriteTextBox(parent, item);
    // This asks whether a type is present and not what it is, so type 0 passes as well.
    if (host::FrameOptionsOf::Type(item.db, item.uid))
        return WriteFrameItem(parent, item);
    return nullptr;
}

namespace h29items {

// uuid, id, height, width, x, y, ownerpage, drawingpage of a group or frame item.
void SetBoxAttributes(DOMElement* e, const host::UIDRef& item, const host::PMRect& bounds,
                      void (*setAttr)(DOMElement*, const char16_t*, const std::wstring&),
                      std::wstring (*real)(double))
{
    // The owner page is looked up once and written twice, as drawingpage gets the same value.
    const std::wstring ownerPage = FormatInteger(host::Geometry::OwnerPage(item.db, item.uid));
    setAttr(e, u"uuid", LxPageItem(item).GetUuid());
    setAttr(e, u"id", FormatInteger(item.uid));
    setAttr(e, u"height", real(bounds.Height()));
    setAttr(e, u"width", real(bounds.Width()));
    setAttr(e, u"x", real(bounds.left));
    setAttr(e, u"y", real(bounds.top));
    setAttr(e, u"ownerpage", ownerPage);
    setAttr(e, u"drawingpage", ownerPage);
}

} // namespace h29items

// The element is filled while it is still detached and is added to the parent afterwards. The
// entity entry goes elsewhere, under the top ENTITY element, and not into this one.
DOMElement* COvLxXMLGenerator::WriteFrameItem(DOMElement* parent, const host::UIDRef& item)
{
    host::PageItem* pi = h29items::Item(item);
    if (!parent || !pi || !mDocument)
        return nullptr;
    DOMElement* e = nullptr;
    try {
        e = mDocument->createElement(GetFrameElementName(item));
    } catch (const DOMException&) {
        return nullptr;
    }
    h29items::SetBoxAttributes(e, item, GetItemBounds(item), &SetAttr, &FormatLayoutReal);
    // Placed graphics stay out of the PDF preview: the server shows its own previews.
    if (pi->IsPlacedContent() || host::Place::ContentOf(item.db, item.uid))
        AddHiddenItem(item.uid);
    // The order of these calls is the order of the children in the XML. The group and text box
    // writers keep the same sequence for the parts they share.
    WriteTextWrap(item, e, u"TEXTWRAP");
    WriteItemPath(e, item);
    WriteTransform(e, item);
    WriteGraphicsAttr(e, item);
    WriteInline(item, e);
    parent->appendChild(e);
    WriteEntityItem(item);
    return e;
}

// A group is written much like a frame item, but it gets no entity entry and is not put on the
// list of hidden items.
DOMElement* COvLxXMLGenerator::WriteGroupBox(DOMElement* parent, const host::UIDRef& item)
{
    if (!parent || !h29items::Item(item) || !mDocument)
        return nullptr;
    DOMElement* e = nullptr;
    try {
        e = mDocument->createElement(u"GROUPBOX");
    } catch (const DOMException&) {
        return nullptr;
    }
    h29items::SetBoxAttributes(e, item, GetItemBounds(item), &SetAttr, &FormatLayoutReal);
    WriteTextWrap(item, e, u"TEXTWRAP");
    WriteItemPath(e, item);
    WriteTransform(e, item);
    WriteGraphicsAttr(e, item);
    WriteInline(item, e);
    parent->appendChild(e);
    return e;
}

// The story has to be written before its frames: a frame whose story is missing or not yet written
// gets no box. The box is first built under a detached element e and may end up in one of three
// forms: bytes in a part, an element written ahead, or e itself with its nodes. A null return can
// therefore mean success.
DOMElement* COvLxXMLGenerator::WriteTextBox(DOMElement* parent, const host::UIDRef& frame)
{
    // The stand-in's text frame is its own column frame and multi-column item.
    host::PageItem* pi = h29items::Item(frame);
    if (!parent || !pi || !pi->IsTextFrame() || !mDocument)
        return nullptr;
    const host::UID storyUid = host::TextModel::StoryOfFrame(frame.db, frame.uid);
    const host::Story* story = storyUid ? host::TextModel::GetStory(frame.db, storyUid) : nullptr;
    if (!story || !WasStoryWritten(storyUid))
        return nullptr;
    DOMElement* e = nullptr;
    try {
        e = mDocument->createElement(u"TEXTBOX");
    } catch (const DOMException&) {
        return nullptr;
    }
    // This is done whichever of the three forms the box takes later.
    AddHiddenItem(frame.uid);

    const std::vector<host::UID>& frames = story->Frames();
    // For a story with frames 11, 12 and 13, frame 12 gets prevbox 11 and nextbox 13, and frame 11
    // gets 0 and 12. A frame that is missing from the list has 0 for both.
    const auto at = std::find(frames.begin(), frames.end(), frame.uid);
    host::UID prev = 0, next = 0;
    if (at != frames.end()) {
        const size_t index = static_cast<size_t>(at - frames.begin());
        if (index > 0)
            prev = frames[index - 1];
        if (index + 1 < frames.size())
            next = frames[index + 1];
    }
    const host::PMRect bounds = GetItemBounds(frame);
    const std::wstring ownerPage = IntText(host::Geometry::OwnerPage(frame.db, frame.uid));
    const host::UIDRef storyRef(frame.db, storyUid);
    // The item's record, read once for the uuid and the entity entry.
    std::wstring uuid;
    EntityEntry entry;
    {
        // The block ends the record's life before any writing starts; just the copied uuid and
        // entry are used from here on.
        const OvKdItemData record(frame);
        uuid = record.GetUuid();
        entry = EntityEntryOf(frame, record);
    }
    // The values are collected and not set on e right away, because they may go into bytes instead
    // of a node. Both locks are read from the story and not from the frame, so the frames of one
    // story share them.
    const LeafAttributes attributes = {
        {"uuid", uuid},
        {"id", IntText(frame.uid)},
        {"prevbox", IntText(prev)},
        {"nextbox", IntText(next)},
        {"height", FormatLayoutReal(bounds.Height())},
        {"width", FormatLayoutReal(bounds.Width())},
        {"x", FormatLayoutReal(bounds.left)},
        {"y", FormatLayoutReal(bounds.top)},
        {"ownerpage", ownerPage},
        {"drawingpage", ownerPage},
        {"InsertLock", host::ItemLocks::IsLocked(storyRef) ? L"1" : L"0"},
        {"AttributeLock", host::ItemLocks::IsPositionOrAttributeLocked(storyRef) ? L"1" : L"0"},
    };

    // While streaming, the children are written as bytes into the box's; a box that gets
    // only such children is written ahead whole, unless items of its own follow (they are
    // written under the element returned).
    BoxChildren outer;
    if (mStream) {
        // The state of whatever box was being collected is put aside and a fresh one starts for e.
        // It is swapped back after the box is finished, so there must be no return between the two
        // swaps, or the outer box would lose its children.
        std::swap(outer, mBoxChildren);
        mBoxChildren.box = e;
    }
    WriteTextWrap(frame, e, u"TEXTWRAP");
    WriteColumns(frame, e);
    WriteInset(frame, e);
    WriteBaseline(frame, e);
    WriteVerticalAlignment(frame, e);
    WriteInline(frame, e);
    WriteItemPath(e, frame);
    WriteTransform(e, frame);
    WriteGraphicsAttr(e, frame);
    DOMElement* written = nullptr;
    bool intoPart = false;
    // Both tests are needed. A child that became a node would be missing from the bytes, and items
    // below this frame need a real element to be written under.
    if (mStream && !e->getFirstChild() && !HasChildItems(frame)) {
        ContentXmlElementBytes out;
        out.Open("TEXTBOX");
        // The attributes go out first, as they belong in the opening tag, and the collected
        // children follow.
        for (const auto& [attribute, value] : attributes)
            out.Attr(attribute, value);
        out.Children(mBoxChildren.bytes);
        out.Close();
        // Straight into the part's bytes when nothing of nodes comes before it there.
        const int part = PartIndexOf(parent);
        // PartIndexOf gives a negative value when the parent has no part bytes. If the parent
        // already has nodes, bytes put into the part now would come ahead of them and change the
        // order, so the box is handed to WrittenAhead instead.
        intoPart = part >= 0 && !out.Failed() && !parent->hasChildNodes();
        if (intoPart)
            mPartBytes[static_cast<size_t>(part)] += out.Take();
        else
            written = WrittenAhead(u"TEXTBOX", out);
    }
    if (intoPart || written) {
        // The element was not attached to anything, so it has to be released here. After the
        // direct route e becomes null, and the append below is skipped.
        e->release();
        e = written;
    } else {
        // The children collected as bytes are flushed while mBoxChildren still belongs to this
        // box, which means before the swap that follows.
        FlushBoxChildren();
        SetAttrs(e, attributes);
    }
    if (mStream)
        std::swap(outer, mBoxChildren);
    if (e)
        parent->appendChild(e);
    WriteEntityItem(frame, entry);
    // Inline items are written after the box and under the same parent, as its siblings and not as
    // its children.
    WriteStoryInlines(parent, frame);
    return e;
}

// The item's own link wins over one on its child. The child is considered just when it is the sole
// one, as with several there would be no clear choice.
host::UIDRef COvLxXMLGenerator::FindLinkedItem(const host::UIDRef& item)
{
    host::PageItem* pi = h29items::Item(item);
    if (!pi)
        return {};
    if (!host::Links::LinksOf(item.db, item.uid).empty())
        return item;
    if (pi->ChildCount() == 1) {
        const host::UIDRef child(item.db, pi->ChildUID(0));
        if (!host::Links::LinksOf(child.db, child.uid).empty())
            return child;
    }
    return {};
}

namespace h29items {

// The item whose wrap settings stand for `item`: a graphic frame's linked content when
// there is one.
host::UIDRef WrapItem(const host::UIDRef& item)
{
    // Text frames and groups keep their own settings, and so does a graphic frame without linked
    // content.
    host::PageItem* pi = Item(item);
    if (pi && !pi->IsTextFrame() && !pi->IsGroup() && (pi->IsGraphicFrame() || pi->IsPlacedContent())) {
        host::UIDRef linked = COvLxXMLGenerator::FindLinkedItem(item);
        if (!linked.IsNull())
            return linked;
    }
    return item;
}

} // namespace h29items

// Two items are involved here: the wrap type, offsets, side and contour come from the item that
// WrapItem picks, while "ignore" is a frame option and is read from the item itself.
void COvLxXMLGenerator::WriteTextWrap(const host::UIDRef& item, DOMElement* parent, const char16_t* name)
{
    host::PageItem* pi = h29items::Item(item);
    if (!parent || !pi)
        return;
    const host::UIDRef wrapItem = h29items::WrapItem(item);
    const host::GraphicAttributes a = host::GraphicAttrs::Of(wrapItem.db, wrapItem.uid);
    LeafAttributes attributes = {
        {"type", IntText(static_cast<int32_t>(a.wrap))},
        {"topoffset", FormatLayoutReal(a.wrapOffset.top)},
        {"bottomoffset", FormatLayoutReal(a.wrapOffset.bottom)},
        {"leftoffset", FormatLayoutReal(a.wrapOffset.left)},
        {"rightoffset", FormatLayoutReal(a.wrapOffset.right)},
        {"side", IntText(a.wrapSide)},
        {"invert", a.wrapInvert ? L"1" : L"0"},
    };
    // Frames (items that can hold text or graphics) tell whether they ignore text wrap.
    if (!pi->IsGroup() && !pi->IsPlacedContent())
        attributes.emplace_back("ignore", host::FrameOptionsOf::Get(item.db, item.uid).text.ignoreWrap ? L"1" : L"0");
    // Without a contour the element has no children.
    if (host::GraphicAttrs::WrapContour(wrapItem.db, wrapItem.uid).empty()) {
        // Without children the element can be written as a leaf. With a contour a real element is
        // needed, since the geometry is added below it.
        AppendLeaf(parent, name, attributes);
        return;
    }
    DOMElement* e = AppendElement(parent, name);
    if (!e)
        return;
    SetAttrs(e, attributes);
    // The original item is passed on and not wrapItem, because the contour is measured from the
    // centre of the frame.
    WriteWrapContour(e, item);
}

// WrapItem is applied again to find the contour. Its points are in the coordinates of the linked
// content, so that item goes in first, with the frame as the centre item.
void COvLxXMLGenerator::WriteWrapContour(DOMElement* textWrap, const host::UIDRef& item)
{
    if (!textWrap)
        return;
    const host::UIDRef wrapItem = h29items::WrapItem(item);
    const std::vector<host::ItemPath> contour = host::GraphicAttrs::WrapContour(wrapItem.db, wrapItem.uid);
    if (contour.empty())
        return;
    WritePathGeometry(textWrap, wrapItem, item, contour,
                      static_cast<int32_t>(host::GraphicAttrs::Kind(wrapItem.db, wrapItem.uid)));
}

// The column width is asked from FrameOptionsOf and not taken from the options record as the other
// values are. Items other than text frames get no element.
void COvLxXMLGenerator::WriteColumns(const host::UIDRef& multiColumn, DOMElement* parent)
{
    host::PageItem* pi = h29items::Item(multiColumn);
    if (!parent || !pi || !pi->IsTextFrame())
        return;
    const host::TextFrameOptions t = host::FrameOptionsOf::Get(multiColumn.db, multiColumn.uid).text;
    AppendLeaf(parent, u"COLUMNS",
               {{"fixed", t.fixedColumnWidth ? L"1" : L"0"},
                {"number", IntText(t.columns)},
                {"gutter", FormatLayoutReal(t.gutter)},
                {"width", FormatLayoutReal(host::FrameOptionsOf::ColumnWidth(multiColumn.db, multiColumn.uid))}});
}

// The inset is that of the text frame; other items are passed over silently.
void COvLxXMLGenerator::WriteInset(const host::UIDRef& frame, DOMElement* parent)
{
    host::PageItem* pi = h29items::Item(frame);
    if (!parent || !pi || !pi->IsTextFrame())
        return;
    const host::Margins inset = host::FrameOptionsOf::Get(frame.db, frame.uid).text.inset;
    AppendLeaf(parent, u"INSET",
               {{"bottominset", FormatLayoutReal(inset.bottom)},
                {"leftinset", FormatLayoutReal(inset.left)},
                {"rightinset", FormatLayoutReal(inset.right)},
                {"topinset", FormatLayoutReal(inset.top)}});
}

// First-baseline settings and the baseline grid are written together in one element. The grid
// values go out even when "use" is 0.
void COvLxXMLGenerator::WriteBaseline(const host::UIDRef& multiColumn, DOMElement* parent)
{
    host::PageItem* pi = h29items::Item(multiColumn);
    if (!parent || !pi || !pi->IsTextFrame())
        return;
    const host::TextFrameOptions t = host::FrameOptionsOf::Get(multiColumn.db, multiColumn.uid).text;
    AppendLeaf(parent, u"BASELINE",
               {{"offset", IntText(t.firstBaseline)},
                {"minimum", FormatLayoutReal(t.minFirstBaseline)},
                {"start", FormatLayoutReal(t.grid.start)},
                {"relativeto", IntText(t.grid.relativeTo)},
                {"increament", FormatLayoutReal(t.grid.increment)}, // the format's spelling
                {"use", t.grid.use ? L"1" : L"0"}});
}

void COvLxXMLGenerator::WriteVerticalAlignment(const host::UIDRef& multiColumn, DOMElement* parent)
{
    host::PageItem* pi = h29items::Item(multiColumn);
    if (!parent || !pi || !pi->IsTextFrame())
        return;
    const host::TextFrameOptions t = host::FrameOptionsOf::Get(multiColumn.db, multiColumn.uid).text;
    // Value 0 and any value without a case of its own are written as "top".
    const wchar_t* valign = L"top";
    switch (static_cast<int32_t>(t.verticalJustification)) {
    case 1: valign = L"center"; break;
    case 2: valign = L"bottom"; break;
    case 3: valign = L"justify"; break;
    default: break;
    }
    AppendLeaf(parent, u"VALIGNMENT", {{"paraspacing", FormatLayoutReal(t.paragraphSpacingLimit)}, {"valign", valign}});
}

// An item that is not inline, or whose anchor place cannot be found, gets no element, so its
// presence alone marks a box as inline.
void COvLxXMLGenerator::WriteInline(const host::UIDRef& item, DOMElement* parent)
{
    if (!parent || !h29items::Item(item) || !KdPageItem(item).IsInline())
        return;
    // The place supplies just the owner and the text index at the end. The other values are the
    // anchored-object settings stored with the item.
    host::AnchorPlace place;
    if (!host::Anchors::Place(item.db, item.uid, &place))
        return;
    const host::AnchoredSettings s = host::FrameOptionsOf::Get(item.db, item.uid).anchored;
    AppendLeaf(parent, u"INLINE",
               {{"position", IntText(s.position)},
                {"xoffset", FormatLayoutReal(s.xOffset)},
                {"yoffset", FormatLayoutReal(s.yOffset)},
                {"yabove", FormatLayoutReal(s.spaceAbove)},
                {"spine", IntText(s.spine)},
                {"typehor", IntText(s.horizontalReference)},
                {"typever", IntText(s.verticalReference)},
                {"objhor", IntText(s.objectPointH)},
                {"objver", IntText(s.objectPointV)},
                {"pthor", IntText(s.anchorPointH)},
                {"ptver", IntText(s.anchorPointV)},
                {"pin", IntText(s.pin)},
                {"lock", IntText(s.lock)},
                // The frame that shows the anchor is its own multi-column item (0 when overset).
                {"owner", IntText(place.frame)},
                {"textindex", IntText(place.anchor)}});
}

// The decomposition uses the matrix to the pasteboard, whereas bounds and path points are given in
// spread coordinates.
void COvLxXMLGenerator::WriteTransform(DOMElement* parent, const host::UIDRef& item)
{
    if (!parent || !h29items::Item(item))
        return;
    double scaleX = 1, scaleY = 1, skew = 0, rotation = 0;
    host::Geometry::InnerToPasteboard(item.db, item.uid).Decompose(&scaleX, &scaleY, &skew, &rotation);
    AppendLeaf(parent, u"TRANSFORM",
               {{"ItemScaleX", FormatLayoutReal(scaleX)},
                {"ItemScaleY", FormatLayoutReal(scaleY)},
                {"ItemSkewAngle", FormatLayoutReal(skew)},
                {"ItemRotationAngle", FormatLayoutReal(rotation)}});
}

// The stored entity id is not written as it is but passes through EiIdFromStored, so both callers
// get it converted the same way.
COvLxXMLGenerator::EntityEntry COvLxXMLGenerator::EntityEntryOf(const host::UIDRef& item, const OvKdItemData& record)
{
    return {LxPageItem(item).EiIdFromStored(record.GetEiId()), record.GetEiType(), record.IsAutomaticEi()};
}

// Used where the caller has not read the record yet. WriteTextBox already holds an entry and calls
// the other overload, which saves a second reading.
void COvLxXMLGenerator::WriteEntityItem(const host::UIDRef& item)
{
    if (!h29items::Item(item))
        return;
    EntityEntry entry;
    {
        const OvKdItemData record(item);
        entry = EntityEntryOf(item, record);
    }
    WriteEntityItem(item, entry);
}

// Nothing is written when the document has no ENTITY element at the top. The item's UID goes out
// twice, as "id" and as "box".
void COvLxXMLGenerator::WriteEntityItem(const host::UIDRef& item, const EntityEntry& entry)
{
    DOMElement* entity = FindTopElement(u"ENTITY");
    if (!entity || !h29items::Item(item))
        return;
    AppendLeaf(entity, u"EIITEM",
               {{"id", IntText(item.uid)},
                {"ei", IntText(entry.eiId)},
                {"box", IntText(item.uid)},
                {"automatic", entry.automatic ? L"1" : L"0"},
                {"type", IntText(entry.eiType)}});
}

// The result is null in every case, so it says nothing about whether items were written.
DOMElement* COvLxXMLGenerator::WriteStoryInlines(DOMElement* parent, const host::UIDRef& frame)
{
    const host::UID storyUid = host::TextModel::StoryOfFrame(frame.db, frame.uid);
    const host::Story* story = storyUid ? host::TextModel::GetStory(frame.db, storyUid) : nullptr;
    if (!parent || !story)
        return nullptr;
    std::vector<host::UID> inlines; // the walk may write; take the list first
    for (const auto& [index, owned] : story->OwnedItems())
        if (owned.cls == host::kInlineBoss)
            inlines.push_back(owned.uid);
    for (host::UID uid : inlines) {
        // The stand-in anchors the page item itself, not an inline object holding it.
        const host::UIDRef item(frame.db, uid);
        // An inline text frame comes back through WriteTextBox to this method for its own story,
        // so inlines nested in inlines are reached as well. The element handed to the walk can be
        // null, for instance when the item was skipped.
        WalkChildren(WritePageItem(parent, item), item, &COvLxXMLGenerator::WritePageItem);
    }
    return nullptr;
}

// The element is built and placed first, and the item's record is updated afterwards. A return
// before that point leaves the stored preview name and tag untouched.
DOMElement* COvLxXMLGenerator::WriteGraphic(const host::UIDRef& item, DOMElement* parent, int32_t docId,
                                            int32_t tagObjectType, int32_t tagObjectId, bool insertFirst)
{
    host::PageItem* pi = h29items::Item(item);
    if (!parent || !pi || !mDocument)
        return nullptr;
    if (insertFirst)
        WriteInlineRef(parent, item);

    std::wstring src;
    // The source path is taken from the link of a sole child. With no child, several children or
    // no linked file it stays empty, and the attribute is still set.
    if (pi->ChildCount() == 1) {
        const std::filesystem::path file = host::Links::FileOf(item.db, pi->ChildUID(0));
        if (!file.empty())
            src = L"file://" + OvFsPathToWide(file);
    }

    DOMElement* graphic = NewGraphicElement();
    if (!graphic)
        return nullptr;
    LxPageItem pageItem(item);
    std::wstring preview = pageItem.GetPreviewName();
    const bool isInline = pageItem.IsInline();
    if (isInline) {
        // An inline item keeps its stored name across runs if it starts with "inl_" and passes the
        // file name test. Otherwise it gets a new one, which is stored in the record further down.
        if (preview.rfind(L"inl_", 0) != 0 || !h29items::IsPlainFileName(preview))
            preview = L"inl_" + NewUuidString() + L".png";
    } else {
        // Tag object 12 under a parent with nodeid 3 gives "prev_12_3.png"; a parent without that
        // attribute counts as node 0.
        const int nodeId = GetAttributeInt(parent, u"nodeid", 0);
        preview = L"prev_" + std::to_wstring(tagObjectId) + L"_" + std::to_wstring(nodeId) + L".png";
        // Another item's GRAPHIC may carry the name already (same tag and node), in the
        // document, in a piece already streamed, or in the not yet inserted tree that
        // `parent` belongs to.
        DOMNode* top = parent;
        // The climb stops at the outermost element, so the cast to DOMElement below holds. If that
        // element still has a parent, it belongs to a tree the first search can cover.
        while (top->getParentNode() && top->getParentNode()->getNodeType() == DOMNode::ELEMENT_NODE)
            top = top->getParentNode();
        const std::wstring ownId = std::to_wstring(item.uid);
        bool clash = WrittenGraphicClashes(preview, ownId);
        // The second search runs just for a detached tree, which getElementsByTagName on the
        // document does not reach. For an attached one the entry is null and the loop skips it.
        for (DOMNodeList* graphics : {mDocument->getElementsByTagName(u"GRAPHIC"),
                                      top->getParentNode() ? nullptr : static_cast<DOMElement*>(top)->getElementsByTagName(u"GRAPHIC")}) {
            for (XMLSize_t i = 0; graphics && !clash && i < graphics->getLength(); ++i) {
                auto* other = static_cast<DOMElement*>(graphics->item(i));
                // The same name with the same box id is no clash, so writing an item a second time
                // gives it the same preview name again.
                clash = h29items::FromXml(other->getAttribute(u"preview")) == preview &&
                        h29items::FromXml(other->getAttribute(u"boxid")) != ownId;
            }
        }
        // The 4 is the length of ".png", so item 45 turns "prev_12_3.png" into "prev_12_3_45.png".
        if (clash)
            preview.insert(preview.size() - 4, L"_" + ownId);
    }

    // Both stay 0 when the item is on no page, and the width is then written as zero.
    double pageWidth = 0, pageHeight = 0;
    KdPage page;
    if (pageItem.GetPage(page))
        page.GetSize(pageWidth, pageHeight);

    if (isInline)
        SetAttr(graphic, u"isinline", L"true");
    SetAttr(graphic, u"src", src);
    SetAttr(graphic, u"preview", preview);
    SetIntAttr(graphic, u"docid", docId);
    SetIntAttr(graphic, u"boxid", item.uid);
    SetAttr(graphic, u"pagewidth", FormatReal6(pageWidth));
    SetAttr(graphic, u"backgroundcolor", TernSwatchToHex(pageItem.GetFillSwatch(), pageItem.GetDocumentRef()));
    SetIntAttr(graphic, u"binaryId", pageItem.GetBinaryId());
    const std::wstring url = pageItem.GetHyperlinkUrl();
    if (!url.empty())
        SetAttr(graphic, u"HYPERLINK", url);
    const bool isMath = pageItem.IsMath();
    SetAttr(graphic, u"ismath", isMath ? L"true" : L"false");

    // An empty parent has no first child to insert before, so the element is appended even when
    // insertFirst is set.
    if (insertFirst && parent->getFirstChild())
        parent->insertBefore(graphic, parent->getFirstChild());
    else
        parent->appendChild(graphic);

    // From here on the record matches the element just written: a later run reads this preview
    // name back for inline items.
    pageItem.SetHasPreview(true);
    pageItem.SetPreviewName(preview);
    pageItem.SetTagObjectType(tagObjectType);
    pageItem.SetTagObjectId(tagObjectId);
    pageItem.SetPreviewPending(true);

    // Listeners are told last, when the element is in place and the record is up to date.
    NotifyGraphicListeners(item, graphic);
    // The math goes into the parent beside the GRAPHIC element and not inside it.
    if (isMath)
        WriteMathML(item, parent);
    return graphic;
}

void COvLxXMLGenerator::WriteMathML(const host::UIDRef& item, DOMElement* parent)
{
    if (!parent || !mDocument || !h29items::Item(item))
        return;
    const std::string math = LxPageItem(item).GetMathData();
    if (math.empty())
        return;
    // A record's MathML is outside input: a refused or broken parse writes no math.
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(math.data()), math.size(), "math");
    // The input source reads from the buffer of math without owning it, so the string has to
    // outlive the parse. The holder releases the parsed document on every way out.
    std::unique_ptr<DOMDocument, h29items::ReleaseDom> parsed(TernSafeXmlParser::Parse(source));
    if (!parsed)
        return;
    try {
        // A node belongs to the document that created it, so a deep copy is imported before the
        // parsed document is released. If the DOM refuses, the GRAPHIC written earlier stays
        // without math.
        parent->appendChild(mDocument->importNode(parsed->getDocumentElement(), true));
        mPieceMayHoldGraphic = true; // its elements may have any name
    } catch (const DOMException&) {
    }
}
