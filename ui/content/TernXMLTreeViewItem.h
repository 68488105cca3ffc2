// One element of an EI content in the content tree view. The item shows "<tag> " and a
// short display text: "[file name]" when the element's first child is a GRAPHIC (the
// last component of its "src", after '/' or '\'), else the element's leading text, cut to
// 19 characters. Its sub-items are the child elements except GRAPHIC, TABLEGRAPHIC and
// math, made the first time the item opens (or all at once by BuildSubItems); an item owns
// its sub-items and is open until closed. The item keeps its view's node-id index up to
// date, tells it when it is selected, and tells the view's tree (TernXMLTreeView) when the
// tree's shape changes. Items are made by their view (ContentView::MakeItem), in its item
// store, and owned through Ptr, which gives them back to it. Main thread only; the element
// belongs to the content, which outlives the item.
#pragma once

#include "ContentManager/LxContentTreeShape.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <xercesc/dom/DOMElement.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ContentView;

class TernXMLTreeViewItem {
public:
    static constexpr size_t kDisplayTextLength = LxContentTreeShape::kDisplayTextLength;
    static constexpr int kHeight = 20;

    // Deletes an item through its view.
    struct Deleter {
        void operator()(TernXMLTreeViewItem* item) const;
    };
    using Ptr = std::unique_ptr<TernXMLTreeViewItem, Deleter>;

    TernXMLTreeViewItem(xercesc::DOMElement* element, ContentView& view);
    ~TernXMLTreeViewItem();
    TernXMLTreeViewItem(const TernXMLTreeViewItem&) = delete;
    TernXMLTreeViewItem& operator=(const TernXMLTreeViewItem&) = delete;

    xercesc::DOMElement* GetElement() const { return mElement; }
    // The element's node id when the item was made (0: none).
    int32_t GetNodeId() const { return mNodeId; }
    std::wstring GetTagName() const;
    // The text shown after the tag (empty until RefreshText).
    const std::wstring& GetText() const { return mText; }
    // Recomputes the display text; repaints when the element has children.
    void RefreshText();
    void SetCut(bool cut);
    bool IsCut() const { return mCut != 0; }
    // The display text is not empty; with `recursive`, also when any sub-item's is.
    bool HasContent(bool recursive) const;
    void SetAttribute(const std::wstring& name, const std::wstring& value);
    // Makes the sub-items of every shown child element, recursively, with their texts,
    // where none exist yet.
    void BuildSubItems();

    // The display text of an element, as RefreshText computes it.
    static std::wstring DisplayTextOf(const xercesc::DOMElement* element);
    // Whether a child element gets an item (not GRAPHIC, TABLEGRAPHIC or math).
    static bool IsShownChild(const xercesc::DOMElement* child);

    // The tree: parent (null for a root or an item not added yet), sub-items in order.
    TernXMLTreeViewItem* GetParent() const { return mParent; }
    int GetNumSubItems() const { return static_cast<int>(mSubItems.size()); }
    TernXMLTreeViewItem* GetSubItem(int index) const;
    // The index among the parent's sub-items; -1 without a parent.
    int GetIndexInParent() const;
    // Takes `item` as a sub-item before `index` (out of range: at the end).
    void AddSubItem(Ptr item, int index = -1);
    // Hands over the sub-item at `index` (null when out of range); it has no parent then.
    Ptr RemoveSubItem(int index);

    bool IsOpen() const { return mOpen; }
    // Opening makes the sub-items when there are none yet.
    void SetOpen(bool open);
    bool IsSelected() const { return mSelected; }
    // Through the view's tree, which keeps one selected item.
    void SetSelected(bool selected);
    void Repaint();

    // Whether the element has a child element that gets an item.
    bool MightContainSubItems() const;
    // Paints the body of the item's row: `width` from its indent to the right edge.
    void Paint(juce::Graphics& g, int width, int height) const;

private:
    friend class TernXMLTreeView;

    void MakeSubItems(bool recursive);
    // Told by the tree when the selection changes.
    void SelectionChanged(bool selected);

    xercesc::DOMElement* mElement;
    int32_t mNodeId;
    ContentView& mView;
    std::wstring mText;
    int mCut = 0;
    TernXMLTreeViewItem* mParent = nullptr;
    std::vector<Ptr> mSubItems;
    bool mOpen = true;
    bool mSelected = false;
    // The row the tree last gave the item, valid while mRowStamp is the tree's stamp.
    int mRow = -1;
    uint64_t mRowStamp = 0;
};
