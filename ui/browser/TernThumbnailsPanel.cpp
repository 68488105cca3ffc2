/*
 * Keeps one owned tile per added item in a vector whose order is both the grid order and the index
 * order, and shows the tiles as children of the viewport's holder. Clicks come in from the tiles
 * through TileClicked, which changes the selected flags, moves the anchor and then tells the
 * panel's own listeners. The selection lives only in the tiles' flags, so each query walks the
 * vector. Removing a tile leaves its place empty until resized runs again.
 */
#include "TernThumbnailsPanel.h"

#include "TernItem.h"

#include <algorithm>

TernThumbnailsPanel::TernThumbnailsPanel()
    : mViewport(std::make_unique<TernThumbnailsViewport>())
{
    addAndMakeVisible(*mViewport);
    setWantsKeyboardFocus(true);
}

TernThumbnailsPanel::~TernThumbnailsPanel()
{
    // mViewport is declared after mTiles and so is destroyed first; clearing here detaches the
    // tiles while their holder still exists.
    Clear();
}

void TernThumbnailsPanel::AddItem(TernItem* item)
{
    if (!item)
        return;
    mTiles.push_back(std::make_unique<TernThumbnailViewComp>(item));
    TernThumbnailViewComp& tile = *mTiles.back();
    tile.AddListener(this);
    mViewport->GetTileHolder().addAndMakeVisible(tile);
}

void TernThumbnailsPanel::RemoveItem(TernItem* item)
{
    if (!item)
        return;
    // Matches by id, not by pointer, so another object for the same item also finds the tile.
    auto it = std::find_if(mTiles.begin(), mTiles.end(),
                           [&](const std::unique_ptr<TernThumbnailViewComp>& t) { return t->GetItem()->GetId() == item->GetId(); });
    if (it == mTiles.end())
        return;
    // The anchor is a raw pointer into mTiles and must be dropped before the tile is deleted.
    if (mAnchor == it->get())
        mAnchor = nullptr;
    mViewport->GetTileHolder().removeChildComponent(it->get());
    mTiles.erase(it);
}

void TernThumbnailsPanel::Clear()
{
    mAnchor = nullptr;
    // This only detaches the tiles; the vector owns them and deletes them in the next step.
    mViewport->GetTileHolder().removeAllChildren();
    mTiles.clear();
}

void TernThumbnailsPanel::DeselectAll()
{
    for (auto& tile : mTiles)
        tile->SetSelected(false);
}

void TernThumbnailsPanel::SelectIndex(int index)
{
    if (TernThumbnailViewComp* tile = GetTile(index))
        tile->SetSelected(true);
}

void TernThumbnailsPanel::GetSelectedItems(std::vector<TernItem*>& items) const
{
    for (const auto& tile : mTiles)
        if (tile->IsSelected())
            items.push_back(tile->GetItem());
}

void TernThumbnailsPanel::GetSelectedTiles(std::vector<TernThumbnailViewComp*>& tiles) const
{
    for (const auto& tile : mTiles)
        if (tile->IsSelected())
            tiles.push_back(tile.get());
}

TernItem* TernThumbnailsPanel::GetCurrentItem() const
{
    return mAnchor ? mAnchor->GetItem() : nullptr;
}

TernThumbnailViewComp* TernThumbnailsPanel::GetTile(int index) const
{
    return index >= 0 && index < GetTileCount() ? mTiles[static_cast<size_t>(index)].get() : nullptr;
}

void TernThumbnailsPanel::AddListener(TernThumbnailsPanelListener* listener)
{
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

int TernThumbnailsPanel::IndexOf(const TernThumbnailViewComp* tile) const
{
    for (size_t i = 0; i < mTiles.size(); ++i)
        if (mTiles[i].get() == tile)
            return static_cast<int>(i);
    return -1;
}

void TernThumbnailsPanel::resized()
{
    mViewport->setBounds(getLocalBounds());
    const int width = getWidth();
    int x = 0, y = 0, bottom = 0;
    for (auto& tile : mTiles) {
        tile->setBounds(x, y, kTileWidth, kTileHeight);
        bottom = std::max(bottom, tile->getBottom());
        // Wraps when the next tile would not fit whole. At width 300 the first tile stays in the
        // row (300 >= 272) and the second ends it (300 < 408), giving two columns; below 272 there
        // is one column.
        if (width < x + 2 * kTileWidth) {
            y += kTileHeight;
            x = 0;
        } else {
            x += kTileWidth;
        }
    }
    mViewport->GetTileHolder().setSize(width, bottom);
}

void TernThumbnailsPanel::paintOverChildren(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xFF000000));
    g.drawRect(getLocalBounds(), 1);
}

void TernThumbnailsPanel::TileClicked(TernThumbnailViewComp* tile, const juce::MouseEvent& event)
{
    const int clicked = IndexOf(tile);
    if (clicked < 0)
        return;
    if (event.mods.isCtrlDown()) {
        tile->SetSelected(!tile->IsSelected());
    } else if (event.mods.isShiftDown()) {
        DeselectAll();
        // No tile is null, so a missing anchor gives -1 here.
        const int anchor = IndexOf(mAnchor);
        if (anchor < 0) {
            tile->SetSelected(true);
        } else {
            // The range runs either way: anchor 5 and a click on 2 select 2 to 5.
            for (int i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
                SelectIndex(i);
        }
    } else if (!(event.mods.isRightButtonDown() && tile->IsSelected())) {
        DeselectAll();
        tile->SetSelected(true);
    }
    // Shift clicks move the anchor too, so the next range starts from this tile.
    mAnchor = tile;

    // A listener may delete the panel (the items list switching its view).
    juce::Component::SafePointer<TernThumbnailsPanel> alive(this);
    // The loops run over a copy, so a listener added during a call cannot invalidate the
    // iterators.
    const std::vector<TernThumbnailsPanelListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        (*it)->ThumbnailSelectionChanged();
        if (!alive)
            return;
    }
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        (*it)->ThumbnailClicked(tile, event);
        if (!alive)
            return;
    }
}
