/*
 * Shows a tree of items as a flat list of rows of equal height in a scrolling viewport. Changes to
 * the items only mark the list as dirty; EnsureRows builds it again when a row is next needed or
 * when the asynchronous update runs. Row numbers, painting, scrolling and mouse hits are all
 * worked out from that list and the fixed row height. The inner rows component holds no state and
 * passes its painting and mouse events to the tree.
 */
#include "TernXMLTreeView.h"

#include "TernXMLTreeViewItem.h"

#include <algorithm>

namespace {

constexpr int kRowHeight = TernXMLTreeViewItem::kHeight;

} // namespace

// The viewed component: as high as all rows, painting and hitting only what is asked.
class TernXMLTreeView::Rows : public juce::Component {
public:
    explicit Rows(TernXMLTreeView& tree) : mTree(tree)
    {
        // The tree itself takes the keyboard focus; the rows and the viewport stay out of it.
        setWantsKeyboardFocus(false);
    }

    void paint(juce::Graphics& g) override { mTree.PaintRows(g, getWidth()); }
    void mouseDown(const juce::MouseEvent& event) override { mTree.MouseDown(event); }
    void mouseDoubleClick(const juce::MouseEvent& event) override { mTree.MouseDoubleClick(event); }

private:
    TernXMLTreeView& mTree;
};

TernXMLTreeView::TernXMLTreeView() : mRows(std::make_unique<Rows>(*this))
{
    setOpaque(true);
    setWantsKeyboardFocus(true);
    mViewport.setWantsKeyboardFocus(false);
    // False: the viewport does not own the rows, mRows does.
    mViewport.setViewedComponent(mRows.get(), false);
    addAndMakeVisible(mViewport);
}

TernXMLTreeView::~TernXMLTreeView()
{
    cancelPendingUpdate();
    SetRootItem(nullptr);
    // Detached while the rows still exist, so the viewport is not left with a pointer to a deleted
    // component.
    mViewport.setViewedComponent(nullptr, false);
}

void TernXMLTreeView::SetRootItem(TernXMLTreeViewItem::Ptr root)
{
    // The old root is held until selection and rows are cleared, so nothing in this tree points at
    // its items when they are deleted.
    TernXMLTreeViewItem::Ptr old = std::move(mRoot);
    mSelected = nullptr;
    mRowList.clear();
    ++mStamp;
    mRoot = std::move(root);
    if (mRoot)
        mRoot->mParent = nullptr;
    old.reset(); // its items tell their view they go, while this tree no longer shows them
    mDirty = true;
    EnsureRows();
    UpdateSize();
    mRows->repaint();
}

void TernXMLTreeView::SetSelectedItem(TernXMLTreeViewItem* item)
{
    // An item of another tree, or one already taken out of this one, is ignored; null clears the
    // selection.
    if (item == mSelected || (item && !IsInTree(item)))
        return;
    TernXMLTreeViewItem* old = mSelected;
    mSelected = item;
    if (old)
        old->SelectionChanged(false);
    // The old item's handler may have changed the selection again or had the new item deleted, so
    // the new item is told only if it is still the selected one.
    if (item && mSelected == item)
        item->SelectionChanged(true);
}

void TernXMLTreeView::ItemsChanged()
{
    // A dirty list means the change is already noted, so many changes in a row cause one update.
    if (!mDirty) {
        mDirty = true;
        triggerAsyncUpdate();
    }
}

void TernXMLTreeView::ItemDeleted(const TernXMLTreeViewItem& item)
{
    // Only the address is compared, as the item is on its way out. No handler is called for the
    // lost selection.
    if (mSelected == &item)
        mSelected = nullptr;
    ItemsChanged();
}

void TernXMLTreeView::handleAsyncUpdate()
{
    // A getter may have rebuilt the rows since the update was requested. The size and the painting
    // are still behind then, so both are done in any case.
    EnsureRows();
    UpdateSize();
    mRows->repaint();
}

void TernXMLTreeView::EnsureRows()
{
    if (!mDirty)
        return;
    mDirty = false;
    // A new stamp makes the row numbers of all items invalid at once. Only items reached below get
    // the new one, so an item inside a closed parent counts as having no row.
    ++mStamp;
    mRowList.clear();
    if (!mRoot)
        return;
    // Depth first with an explicit stack: open items' sub-items follow them in order.
    std::vector<std::pair<TernXMLTreeViewItem*, int>> stack{{mRoot.get(), 0}};
    while (!stack.empty()) {
        // Taken as a copy, since pop_back destroys the stack's element. Sub-items are pushed last
        // to first so that the first is popped next: an open root with A (open, holding A1) and B
        // gives root, A, A1, B with depths 0, 1, 2, 1.
        const auto [item, depth] = stack.back();
        stack.pop_back();
        item->mRow = static_cast<int>(mRowList.size());
        item->mRowStamp = mStamp;
        mRowList.push_back({item, depth});
        if (item->IsOpen())
            for (int i = item->GetNumSubItems(); --i >= 0;)
                stack.emplace_back(item->GetSubItem(i), depth + 1);
    }
}

void TernXMLTreeView::UpdateSize()
{
    const int height = static_cast<int>(mRowList.size()) * kRowHeight;
    mRows->setSize(std::max(0, mViewport.getMaximumVisibleWidth()), height);
    // The visible width depends on whether the vertical scroll bar shows.
    mRows->setSize(std::max(0, mViewport.getMaximumVisibleWidth()), height);
}

bool TernXMLTreeView::IsInTree(const TernXMLTreeViewItem* item) const
{
    // Climbs to the topmost parent instead of searching the rows, so items hidden in closed
    // parents are found too.
    const TernXMLTreeViewItem* top = item;
    while (top && top->GetParent())
        top = top->GetParent();
    return top && top == mRoot.get();
}

int TernXMLTreeView::GetNumRows()
{
    EnsureRows();
    return static_cast<int>(mRowList.size());
}

int TernXMLTreeView::GetRowOf(const TernXMLTreeViewItem* item)
{
    EnsureRows();
    // An old stamp means the item was not listed in the last build; its mRow is then a leftover
    // and must not be used.
    if (!item || item->mRowStamp != mStamp)
        return -1;
    return item->mRow;
}

TernXMLTreeViewItem* TernXMLTreeView::GetItemOnRow(int row)
{
    EnsureRows();
    return row >= 0 && row < static_cast<int>(mRowList.size()) ? mRowList[static_cast<size_t>(row)].item : nullptr;
}

TernXMLTreeViewItem* TernXMLTreeView::GetItemAt(int y)
{
    // From this component's coordinates to those of the rows: the scrolled distance is added.
    // Negative values are caught before the division, which would round a small one to row 0.
    const int inRows = y - mViewport.getY() + mViewport.getViewPositionY();
    return inRows < 0 ? nullptr : GetItemOnRow(inRows / kRowHeight);
}

int TernXMLTreeView::GetDepthOf(const TernXMLTreeViewItem* item)
{
    const int row = GetRowOf(item);
    return row < 0 ? -1 : mRowList[static_cast<size_t>(row)].depth;
}

void TernXMLTreeView::ScrollToKeepItemVisible(const TernXMLTreeViewItem* item)
{
    // Read before EnsureRows clears it. The rows component needs its new height first, because the
    // viewport limits the scroll position to the size of its content.
    const bool changed = mDirty;
    EnsureRows();
    if (changed)
        UpdateSize();
    const int row = GetRowOf(item);
    if (row < 0)
        return;
    const int top = row * kRowHeight;
    const int viewTop = mViewport.getViewPositionY();
    // Scrolls no further than needed: a row above the view becomes the top one, a row below it the
    // bottom one. With room for 4 rows, row 10 puts row 7 at the top.
    if (top < viewTop)
        mViewport.setViewPosition(mViewport.getViewPositionX(), top);
    else if (top + kRowHeight > viewTop + mViewport.getViewHeight())
        mViewport.setViewPosition(mViewport.getViewPositionX(), top + kRowHeight - mViewport.getViewHeight());
}

void TernXMLTreeView::RepaintItem(const TernXMLTreeViewItem* item)
{
    if (!item || !mRoot)
        return;
    if (mDirty) { // the whole list is painted anew once made again
        mRows->repaint();
        return;
    }
    const int row = GetRowOf(item);
    if (row >= 0)
        mRows->repaint(0, row * kRowHeight, mRows->getWidth(), kRowHeight);
}

void TernXMLTreeView::resized()
{
    mViewport.setBounds(getLocalBounds());
    // The width of the rows follows the viewport, so the size is set again even when the list has
    // not changed.
    EnsureRows();
    UpdateSize();
}

void TernXMLTreeView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void TernXMLTreeView::PaintRows(juce::Graphics& g, int width)
{
    EnsureRows();
    g.fillAll(juce::Colours::white);
    const juce::Rectangle<int> clip = g.getClipBounds();
    const int first = std::max(0, clip.getY() / kRowHeight);
    // The clip's bottom edge is exclusive, hence the - 1: a clip from the top of row 2 to the top
    // of row 4 paints rows 2 and 3. An empty list gives -1 and the loop does not run.
    const int last = std::min(static_cast<int>(mRowList.size()) - 1, (clip.getBottom() - 1) / kRowHeight);
    for (int row = first; row <= last; ++row) {
        const Row& shown = mRowList[static_cast<size_t>(row)];
        // A root item has indent kIndent, which leaves one column on its left for the plus/minus
        // box; at depth 2 the box fills the third column and the content starts at 3 * kIndent.
        const int indent = (shown.depth + 1) * kIndent;
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(0, row * kRowHeight);
        if (shown.item->MightContainSubItems())
            getLookAndFeel().drawTreeviewPlusMinusBox(
                g,
                juce::Rectangle<float>(static_cast<float>(indent - kIndent), 0.0f, static_cast<float>(kIndent),
                                       static_cast<float>(kRowHeight)),
                juce::Colours::white, shown.item->IsOpen(), false);
        // Relative to the origin set for this row, so the item paints from its own (0, 0). The
        // saved state restores origin and clip for the next row.
        g.setOrigin(indent, 0);
        // False when nothing of the item's area is left to paint, as in a view narrower than the
        // indent.
        if (g.reduceClipRegion(0, 0, std::max(0, width - indent), kRowHeight))
            shown.item->Paint(g, width - indent, kRowHeight);
    }
}

void TernXMLTreeView::MouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const juce::MouseEvent inRows = event.getEventRelativeTo(mRows.get());
    TernXMLTreeViewItem* item = GetItemOnRow(inRows.getPosition().getY() / kRowHeight);
    // A y just above the rows also divides to row 0, so it is turned away here.
    if (!item || inRows.getPosition().getY() < 0)
        return;
    const int indent = (GetDepthOf(item) + 1) * kIndent;
    const int x = inRows.getPosition().getX();
    // Three zones, the same as in PaintRows: at depth 1 the item starts at 2 * kIndent and its
    // button at kIndent.
    if (x >= indent)
        SetSelectedItem(item);
    else if (x >= indent - kIndent && item->MightContainSubItems())
        item->SetOpen(!item->IsOpen()); // left of the button: nothing
}

void TernXMLTreeView::MouseDoubleClick(const juce::MouseEvent& event)
{
    // The third click of a quick series is left out, so that it does not act as another double
    // click.
    if (!isEnabled() || event.getNumberOfClicks() == 3)
        return;
    const juce::MouseEvent inRows = event.getEventRelativeTo(mRows.get());
    TernXMLTreeViewItem* item = GetItemOnRow(inRows.getPosition().getY() / kRowHeight);
    // Only the item's own area counts: on the button, each mouse press has already toggled the
    // item in MouseDown.
    if (item && inRows.getPosition().getX() >= (GetDepthOf(item) + 1) * kIndent && item->MightContainSubItems())
        item->SetOpen(!item->IsOpen());
}
