// The display of the content tree: the shown items of a TernXMLTreeViewItem tree (the
// root and every item whose ancestors are all open) as rows of 20 pixels on a white
// ground, in a viewport. The rows are kept in display order in one list, made again
// only after the tree's shape changed (an item added, removed, opened or closed), so
// that the row of an item, the item on a row, scrolling to an item and painting cost
// the same whatever the tree's size; only the rows in sight are painted.
//
// An item's body is indented by (depth + 1) × 24 pixels; an item that may have
// sub-items has its open/close button in the 24 pixels left of its body. A mouse down
// on the button opens or closes the item; on the body it selects the item (one
// selected item at most); a double click on the body opens or closes it. The view
// wants the keyboard focus; its key listeners get the keys. Main thread only.
#pragma once

#include "TernXMLTreeViewItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class TernXMLTreeView : public juce::Component, private juce::AsyncUpdater {
public:
    static constexpr int kIndent = 24;

    TernXMLTreeView();
    ~TernXMLTreeView() override;

    // Takes the tree (null: none); the previous tree is deleted, its items first.
    void SetRootItem(TernXMLTreeViewItem::Ptr root);
    TernXMLTreeViewItem* GetRootItem() const { return mRoot.get(); }

    // The selected item, or null. Selecting deselects the one selected before; each
    // item whose selection changes is repainted and told.
    TernXMLTreeViewItem* GetSelectedItem() const { return mSelected; }
    void SetSelectedItem(TernXMLTreeViewItem* item);

    // Told by the items: the tree's shape changed; an item goes (it is forgotten).
    void ItemsChanged();
    void ItemDeleted(const TernXMLTreeViewItem& item);

    int GetNumRows();
    // The row showing `item`; -1 when it is not in this tree or an ancestor is closed.
    int GetRowOf(const TernXMLTreeViewItem* item);
    TernXMLTreeViewItem* GetItemOnRow(int row);
    // The item shown at `y` (in this component's coordinates, scrolling counted), or null.
    TernXMLTreeViewItem* GetItemAt(int y);
    // The depth of the shown item (root 0); -1 when not shown.
    int GetDepthOf(const TernXMLTreeViewItem* item);
    // Scrolls the least that shows the whole row of `item` (nothing when not shown).
    void ScrollToKeepItemVisible(const TernXMLTreeViewItem* item);
    // Repaints the row of `item` when it is shown in this tree.
    void RepaintItem(const TernXMLTreeViewItem* item);
    juce::Viewport& GetViewport() { return mViewport; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    class Rows;

    struct Row {
        TernXMLTreeViewItem* item;
        int depth;
    };

    void handleAsyncUpdate() override;
    // Makes the row list again when the tree changed since it was last made.
    void EnsureRows();
    // The rows' component takes the height of the rows and the viewport's width.
    void UpdateSize();
    bool IsInTree(const TernXMLTreeViewItem* item) const;
    void PaintRows(juce::Graphics& g, int width);
    void MouseDown(const juce::MouseEvent& event);
    void MouseDoubleClick(const juce::MouseEvent& event);

    juce::Viewport mViewport;
    std::unique_ptr<Rows> mRows;
    TernXMLTreeViewItem::Ptr mRoot;
    TernXMLTreeViewItem* mSelected = nullptr;
    std::vector<Row> mRowList;
    // An item's row is valid while its stamp equals the list's; a new list takes a new stamp.
    uint64_t mStamp = 1;
    bool mDirty = false;
};
