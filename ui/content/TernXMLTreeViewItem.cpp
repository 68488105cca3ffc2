/*
 * Builds the items for an element's shown children, keeps their parent links, and draws the body
 * of one item's row. MakeSubItems has the view make each item, gives it its text and parent, and
 * appends it. Making, adding, removing, opening and closing items end with the tree's
 * ItemsChanged, so that the row list is made again. A selection goes to the tree first, which
 * answers through SelectionChanged. Apart from SetAttribute the code only reads the DOM: adding or
 * removing an item moves no element.
 */
#include "TernXMLTreeViewItem.h"

#include "ContentManager/LxContentTreeShape.h"
#include "ContentManager/LxXMLContent.h"
#include "ContentView.h"
#include "OvUTF8Conv.h"
#include "TernXMLTreeView.h"

using namespace xercesc;

namespace {

const DOMElement* FirstChildElement(const DOMElement* element)
{
    return element->getFirstElementChild();
}

} // namespace

TernXMLTreeViewItem::TernXMLTreeViewItem(DOMElement* element, ContentView& view)
    : mElement(element), mNodeId(LxContentNodeId(element)), mView(view)
{
    // Told last, when the element and node id are set; the item has no parent, text or sub-items
    // yet.
    mView.ItemCreated(*this);
}

void TernXMLTreeViewItem::Deleter::operator()(TernXMLTreeViewItem* item) const
{
    if (item)
        item->mView.DestroyItem(item);
}

TernXMLTreeViewItem::~TernXMLTreeViewItem()
{
    mSubItems.clear(); // the children go first, so that the view forgets them before this one
    mView.ItemDeleted(*this);
}

std::wstring TernXMLTreeViewItem::GetTagName() const
{
    return mElement ? Utf16ToWide(mElement->getTagName()) : std::wstring();
}

bool TernXMLTreeViewItem::IsShownChild(const DOMElement* child)
{
    return LxContentTreeShape::IsShownChild(child);
}

std::wstring TernXMLTreeViewItem::DisplayTextOf(const DOMElement* element)
{
    return LxContentTreeShape::DisplayTextOf(element);
}

void TernXMLTreeViewItem::RefreshText()
{
    mText = DisplayTextOf(mElement);
    if (mElement && mElement->hasChildNodes())
        Repaint();
}

void TernXMLTreeViewItem::SetCut(bool cut)
{
    mCut = cut ? 1 : 0;
    Repaint();
}

bool TernXMLTreeViewItem::HasContent(bool recursive) const
{
    // Looks at the texts last computed and at the items that exist: sub-items not made yet do not
    // count, even if their elements have text.
    if (!mText.empty())
        return true;
    if (recursive)
        for (const auto& sub : mSubItems)
            if (sub->HasContent(true))
                return true;
    return false;
}

void TernXMLTreeViewItem::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (mElement)
        mElement->setAttribute(WideToUtf16(name).c_str(), WideToUtf16(value).c_str());
}

bool TernXMLTreeViewItem::MightContainSubItems() const
{
    if (!mElement)
        return false;
    // Asks the DOM, not mSubItems, so the answer is also right before the sub-items are made.
    for (const DOMElement* child = FirstChildElement(mElement); child; child = child->getNextElementSibling())
        if (IsShownChild(child))
            return true;
    return false;
}

void TernXMLTreeViewItem::MakeSubItems(bool recursive)
{
    if (!mElement)
        return;
    // Existing sub-items are kept as they are; a recursive call only goes down through them to
    // fill the levels still empty.
    if (!mSubItems.empty()) {
        if (recursive)
            for (const auto& sub : mSubItems)
                sub->MakeSubItems(true);
        return;
    }
    // Counted first so that the vector grows once: five child elements with two GRAPHIC among them
    // reserve three places.
    size_t shown = 0;
    for (const DOMElement* child = mElement->getFirstElementChild(); child; child = child->getNextElementSibling())
        shown += IsShownChild(child) ? 1 : 0;
    mSubItems.reserve(shown);
    // Depth first, so that the view's index meets the items in document order.
    for (DOMElement* child = mElement->getFirstElementChild(); child; child = child->getNextElementSibling()) {
        if (!IsShownChild(child))
            continue;
        Ptr item = mView.MakeItem(child);
        item->RefreshText();
        item->mParent = this;
        if (recursive)
            item->MakeSubItems(true);
        mSubItems.push_back(std::move(item));
    }
    mView.GetTree().ItemsChanged();
}

void TernXMLTreeViewItem::BuildSubItems()
{
    MakeSubItems(true);
}

TernXMLTreeViewItem* TernXMLTreeViewItem::GetSubItem(int index) const
{
    return index >= 0 && index < GetNumSubItems() ? mSubItems[static_cast<size_t>(index)].get() : nullptr;
}

int TernXMLTreeViewItem::GetIndexInParent() const
{
    if (!mParent)
        return -1;
    // A linear search. The -1 after it is reached by an item that has its parent but is not in the
    // list yet, as inside MakeSubItems.
    const auto& siblings = mParent->mSubItems;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void TernXMLTreeViewItem::AddSubItem(Ptr item, int index)
{
    if (!item)
        return;
    item->mParent = this;
    // With three sub-items, index 1 inserts before the second; 3 or -1 appends.
    const auto at = index >= 0 && index < GetNumSubItems() ? mSubItems.begin() + index : mSubItems.end();
    mSubItems.insert(at, std::move(item));
    mView.GetTree().ItemsChanged();
}

TernXMLTreeViewItem::Ptr TernXMLTreeViewItem::RemoveSubItem(int index)
{
    if (index < 0 || index >= GetNumSubItems())
        return nullptr;
    // Moved out before the erase, which then destroys only an empty pointer. The item keeps its
    // own sub-items, and is deleted if the caller drops the result.
    Ptr item = std::move(mSubItems[static_cast<size_t>(index)]);
    mSubItems.erase(mSubItems.begin() + index);
    item->mParent = nullptr;
    mView.GetTree().ItemsChanged();
    return item;
}

void TernXMLTreeViewItem::SetOpen(bool open)
{
    if (open == mOpen)
        return;
    mOpen = open;
    if (open)
        MakeSubItems(false);
    // Needed although MakeSubItems reports too: that returns early when the sub-items exist, and
    // closing does not call it. Closing keeps the sub-items.
    mView.GetTree().ItemsChanged();
}

void TernXMLTreeViewItem::SetSelected(bool selected)
{
    TernXMLTreeView& tree = mView.GetTree();
    // Deselecting acts only when this item is the selected one, so it cannot clear another item's
    // selection.
    if (selected)
        tree.SetSelectedItem(this);
    else if (tree.GetSelectedItem() == this)
        tree.SetSelectedItem(nullptr);
}

void TernXMLTreeViewItem::Repaint()
{
    mView.GetTree().RepaintItem(this);
}

void TernXMLTreeViewItem::Paint(juce::Graphics& g, int width, int height) const
{
    if (mSelected)
        g.fillAll(juce::Colour(173, 216, 230));
    g.setFont(juce::Font(0.7f * static_cast<float>(height)));
    const juce::String tag = "<" + juce::String(GetTagName().c_str()) + "> ";
    g.setColour(mCut ? juce::Colour(128, 128, 128) : juce::Colour(0, 0, 139));
    g.drawText(tag, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
    const int tagWidth = g.getCurrentFont().getStringWidth(tag);
    // The text follows the tag only if room is left: at width 100 a tag of 90 pixels leaves the
    // text 6, a tag of 92 leaves it out.
    if (4 + tagWidth < width - 4) {
        g.setColour(juce::Colours::black);
        g.drawText(juce::String(mText.c_str()), tagWidth + 4, 0, width - tagWidth - 4, height,
                   juce::Justification::centredLeft, true);
    }
}

void TernXMLTreeViewItem::SelectionChanged(bool selected)
{
    mSelected = selected;
    Repaint();
    mView.ItemSelectionChanged(*this, selected);
}
