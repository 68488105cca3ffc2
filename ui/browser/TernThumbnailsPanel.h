// A grid of thumbnail tiles, one per item in item order, in rows of 136 x 102 tiles inside
// a vertically scrolling viewport; the items list shows it instead of its table. Clicks
// select as usual: control toggles the clicked tile, shift selects from the anchor (the
// tile clicked last) to the clicked tile, or the clicked tile alone without an anchor, a
// right click on a selected tile keeps the selection, any other click selects the clicked
// tile alone; the clicked tile becomes the anchor. The anchor goes with its tile. Then the
// listeners, the last added first, hear of the selection and after that of the click.
// AddItem does not lay out: the owner lays the panel out afterwards. Message thread only.
#pragma once

#include "TernThumbnailViewComp.h"
#include "TernThumbnailsViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class TernItem;

class TernThumbnailsPanel : public juce::Component, public TernThumbnailViewComp::TernThumbnailViewCompListener {
public:
    class TernThumbnailsPanelListener {
    public:
        virtual ~TernThumbnailsPanelListener() = default;
        virtual void ThumbnailSelectionChanged() = 0;
        virtual void ThumbnailClicked(TernThumbnailViewComp* tile, const juce::MouseEvent& event) = 0;
    };

    static constexpr int kTileWidth = 136;
    static constexpr int kTileHeight = 102;

    TernThumbnailsPanel();
    ~TernThumbnailsPanel() override;

    // A new tile for `item` (retained by the tile), appended; no layout.
    void AddItem(TernItem* item);
    // Deletes the tile of the item with `item`'s id, if any.
    void RemoveItem(TernItem* item);
    // Deletes every tile.
    void Clear();
    void DeselectAll();
    // Selects the tile at `index`, the others unchanged; an index outside does nothing.
    void SelectIndex(int index);
    // Append in tile order.
    void GetSelectedItems(std::vector<TernItem*>& items) const;
    void GetSelectedTiles(std::vector<TernThumbnailViewComp*>& tiles) const;
    // The anchor's item; null without an anchor.
    TernItem* GetCurrentItem() const;
    int GetTileCount() const { return static_cast<int>(mTiles.size()); }
    // Null outside the tiles.
    TernThumbnailViewComp* GetTile(int index) const;
    TernThumbnailsViewport& GetViewport() { return *mViewport; }
    // Listeners are not owned; null and duplicates are ignored.
    void AddListener(TernThumbnailsPanelListener* listener);

    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;
    void TileClicked(TernThumbnailViewComp* tile, const juce::MouseEvent& event) override;

private:
    int IndexOf(const TernThumbnailViewComp* tile) const;

    std::vector<std::unique_ptr<TernThumbnailViewComp>> mTiles;
    TernThumbnailViewComp* mAnchor = nullptr;
    std::vector<TernThumbnailsPanelListener*> mListeners;
    std::unique_ptr<TernThumbnailsViewport> mViewport;
};
