/*
 * Ties the (object id, node id) tags found in a document's text and page items to the image map
 * elements of the EI content, and writes the measured frame geometry into those elements as
 * attributes. The constructor scans the document once into mNodes. Process then walks the
 * checked-out EIs and hands each image map to ProcessImageMap, which finds the frames through
 * FindItemForNode. Lookups read only mNodes, so a frame tagged after construction is not found,
 * while bounds are asked for during the call.
 */
#include "content/TernContentProcess.h"
#include "TernProtocol.h"

#include "content/COvLxTagIterator.h"
#include "ContentManager/LxXMLContent.h"
#include "ITernContentManager.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvNumberFormat.h"
#include "document/TernInlineItems.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/TextModel.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

using namespace xercesc;

namespace {


std::u16string Attr(const DOMElement* e, const char16_t* name)
{
    // Xerces gives an empty string for an absent attribute, so absent and empty look alike to the
    // callers.
    const XMLCh* v = e->getAttribute(name);
    return v ? std::u16string(v) : std::u16string();
}

// A whole decimal number (optional sign), else 0.
int32_t NodeIdOf(const DOMElement* element)
{
    const std::u16string text = Attr(element, u"nodeid");
    // Eleven characters hold a sign and the ten digits of the longest int32, and the cap keeps the
    // int64 sum below from overflowing. Leading zeros count too: twelve characters such as
    // "000000000012" give 0.
    if (text.empty() || text.size() > 11)
        return 0;
    size_t i = text[0] == u'-' || text[0] == u'+' ? 1 : 0;
    if (i == text.size())
        return 0;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
        value = value * 10 + (text[i] - u'0');
    }
    if (text[0] == u'-')
        value = -value;
    // The range is checked after the sign is applied, so "-2147483648" is kept while "2147483648"
    // gives 0, the same result as an absent id.
    return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

void SetReal(DOMElement* e, const char16_t* name, double value)
{
    const std::wstring text = FormatFixed6(value);
    // Copies one wchar_t to one char16_t, which is enough for the ASCII characters of a fixed
    // notation number.
    const std::u16string wide(text.begin(), text.end());
    e->setAttribute(name, wide.c_str());
}

} // namespace

TernContentProcess::TernContentProcess(const host::UIDRef& document, double scale, double resolution,
                                       int32_t targetWidth)
    : mDocument(document), mScale(scale), mResolution(resolution), mTargetWidth(targetWidth)
{
    host::Database* db = document.db;
    if (!db)
        return;
    // Text tags first: a text tag hides an item with the same key.
    const std::vector<host::UID> stories = host::TextModel::Stories(db);
    // try_emplace never overwrites, so the order of the scans sets the priority: tagged text, then
    // inline items with what lies below them, then items reached from the spreads.
    for (host::UID storyUid : stories) {
        host::Story* story = host::TextModel::GetStory(db, storyUid);
        if (!story)
            continue;
        const host::UIDRef storyRef(db, storyUid);
        const int32_t length = story->TextLength();
        COvLxTagIterator tags(host::TextRange(storyRef, 0, length));
        while (tags.Next())
            mNodes.try_emplace({tags.GetObjectId(), tags.GetNodeId()}, Entry{1, storyRef, tags.GetRange()});
    }
    for (host::UID storyUid : stories) {
        host::Story* story = host::TextModel::GetStory(db, storyUid);
        if (!story)
            continue;
        host::UIDList inlines(db);
        TernInlineSwitches sw;
        sw.anchoredObjects = true;
        TernCollectInlineItemsInRange(host::UIDRef(db, storyUid), 0, story->TextLength(), inlines, sw);
        for (host::UID item : inlines) {
            if (!db->Get<host::PageItem>(item))
                continue;
            // The item is added by itself because AddItemsBelow starts with the children of the
            // object it is given.
            AddTaggedItem(host::UIDRef(db, item));
            AddItemsBelow(host::UIDRef(db, item));
        }
    }
    if (host::Document* doc = host::GetDocument(db))
        for (host::UID spread : doc->Spreads())
            AddItemsBelow(host::UIDRef(db, spread));
}

void TernContentProcess::AddTaggedItem(const host::UIDRef& item)
{
    LxPageItem pageItem(item);
    const int32_t type = pageItem.GetTagObjectType(), id = pageItem.GetTagObjectId(), index = pageItem.GetTagIndex();
    // All three tag values must be set, but the type is only tested and not stored. An item with
    // id 40 and index 7 goes under {40, 7}; with index 0 it is left out.
    if (type != 0 && id != 0 && index != 0)
        mNodes.try_emplace({id, index}, Entry{2, item, {}});
}

void TernContentProcess::AddItemsBelow(const host::UIDRef& object)
{
    auto* node = object.db ? object.db->Get<host::ModelObject>(object.uid) : nullptr;
    if (!node)
        return;
    for (host::UID child : node->Children()) {
        const host::UIDRef ref(object.db, child);
        if (object.db->Get<host::PageItem>(child))
            AddTaggedItem(ref);
        // The descent also goes through children that are not page items, so tagged frames nested
        // under other model objects are found. It ends only because the hierarchy has no cycles.
        AddItemsBelow(ref);
    }
}

KdPageItem TernContentProcess::FindItemForNode(int32_t eiId, const DOMElement* element) const
{
    // A null element counts as id 0; ProcessImageMap relies on this when the map has no main
    // image.
    const int32_t nodeId = element ? NodeIdOf(element) : 0;
    if (nodeId == 0)
        return KdPageItem();
    const auto found = mNodes.find({eiId, nodeId});
    if (found == mNodes.end() || found->second.kind != 2)
        return KdPageItem();
    return KdPageItem(found->second.ref);
}

void TernContentProcess::WriteGeometry(DOMElement* element, const host::PMRect& box) const
{
    const double width = box.right - box.left;
    // A frame without width keeps the given resolution and scale.
    const bool byTarget = mTargetWidth != 0 && width != 0.0;
    // With a target width of 800, a frame 400 wide gets res 2 and scale 1. The width test above
    // also keeps this division from dividing by zero.
    SetReal(element, u"res", byTarget ? mTargetWidth / width : mResolution);
    SetReal(element, u"scale", byTarget ? 1.0 : mScale);
}

void TernContentProcess::ProcessImageMap(int32_t eiId, DOMElement* imageMap)
{
    if (!imageMap)
        return;
    DOMElement* main = nullptr;
    std::vector<DOMElement*> rects, circles;
    // Only direct child elements are looked at. If several are main images the last one counts,
    // while rectangles and circles are all kept.
    for (DOMElement* child = imageMap->getFirstElementChild(); child; child = child->getNextElementSibling()) {
        const std::u16string widget = Attr(child, u"ovwidget");
        if (widget == u"imagemap-mainimage")
            main = child;
        else if (widget == u"imagemap-rect")
            rects.push_back(child);
        else if (widget == u"imagemap-circle")
            circles.push_back(child);
    }
    const KdPageItem mainItem = FindItemForNode(eiId, main);
    // Shape positions are relative to the main image's frame, so without that frame nothing is
    // written, not even the sizes of the shapes.
    if (!main || !mainItem.GetUIDRef().db)
        return;
    const host::PMRect m = mainItem.GetSpreadBounds();
    SetReal(main, u"width", m.right - m.left);
    SetReal(main, u"height", m.bottom - m.top);
    WriteGeometry(main, m);
    for (DOMElement* rect : rects) {
        const KdPageItem item = FindItemForNode(eiId, rect);
        if (!item.GetUIDRef().db)
            continue;
        const host::PMRect r = item.GetSpreadBounds();
        SetReal(rect, u"width", r.right - r.left);
        SetReal(rect, u"height", r.bottom - r.top);
        // With the main frame's corner at left 100, top 50, a rectangle at left 130, top 70 gets x
        // 30 and y 20.
        SetReal(rect, u"x", r.left - m.left);
        SetReal(rect, u"y", r.top - m.top);
        WriteGeometry(rect, r);
    }
    for (DOMElement* circle : circles) {
        const KdPageItem item = FindItemForNode(eiId, circle);
        if (!item.GetUIDRef().db)
            continue;
        const host::PMRect c = item.GetSpreadBounds();
        // A circle is placed by its centre. With the main corner at (100, 50), a frame from 120 to
        // 160 across and 60 to 90 down gives x 40, y 25 and radius 15; half the shorter side keeps
        // the circle inside a frame that is not square.
        SetReal(circle, u"x", (c.left + c.right) * 0.5 - m.left);
        SetReal(circle, u"y", (c.top + c.bottom) * 0.5 - m.top);
        SetReal(circle, u"radius", std::min(c.right - c.left, c.bottom - c.top) * 0.5);
        WriteGeometry(circle, c);
    }
}

void TernContentProcess::Process()
{
    if (!mDocument.db)
        return;
    LxDocument document(mDocument);
    std::set<int32_t> eiIds;
    document.GetEiIds(eiIds);
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    if (!contents)
        return;
    for (int32_t eiId : eiIds) {
        // Starts as false, so an EI for which the call sets nothing is skipped.
        bool locked = false;
        document.GetEiLayoutCheckedOut(eiId, locked);
        if (!locked)
            continue;
        LxXMLContent* content = contents->GetContent(kObjEi, eiId, true, false);
        if (!content)
            continue;
        DOMDocument* dom = content->GetDocument();
        if (dom && dom->getDocumentElement()) {
            // Collected first: writing attributes leaves the element list as it is, but a
            // live list is not worth the risk.
            std::vector<DOMElement*> maps;
            // The list holds the elements below the root, not the root itself; it contains
            // elements only, which makes the static_cast valid.
            DOMNodeList* all = dom->getDocumentElement()->getElementsByTagName(u"*");
            for (XMLSize_t i = 0; i < all->getLength(); ++i) {
                auto* e = static_cast<DOMElement*>(all->item(i));
                if (Attr(e, u"ovwidget") == u"imagemap")
                    maps.push_back(e);
            }
            for (DOMElement* map : maps)
                ProcessImageMap(eiId, map);
        }
        // Pairs with GetContent and comes after the last use of the DOM, since the collected
        // elements belong to it. It also runs when the content has no document or root.
        content->Release();
    }
}
