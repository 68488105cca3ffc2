// The thumbnails panel: rows by width, the tiles' images from their kind's display, and
// selection by plain, shift, control and right clicks with the anchor they leave, also
// when the anchor's tile goes; the listeners' order.
#include "TernItem.h"
#include "TernItemDisplay.h"
#include "TernThumbnailsPanel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace thumbnailspaneltest {

// A binary from its record: id and name.
TernItemRef MakeBinary(int id, const std::wstring& name)
{
    SOBase record(16, nullptr, 16);
    record.SetInt(1, id);
    record.SetString(3, name);
    return TernItemRef(record.GetItem());
}

// Files `display` (null: none) for kind 16 while it lives.
struct FiledDisplay {
    explicit FiledDisplay(TernItemDisplay* display) : previous(TernItemDisplay::FileDisplay(16, display)) {}
    ~FiledDisplay() { static_cast<void>(TernItemDisplay::FileDisplay(16, previous)); }
    TernItemDisplay* previous;
};

struct ImageDisplay : TernItemDisplay {
    juce::Image GetSmallImage(TernItem*) const override { return juce::Image(juce::Image::RGB, 30, 20, true); }
};

// Records what the panel tells, as "selection" and "click <id>" words, with a tag.
struct Recorder : TernThumbnailsPanel::TernThumbnailsPanelListener {
    Recorder(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
    void ThumbnailSelectionChanged() override { log.push_back(tag + " selection"); }
    void ThumbnailClicked(TernThumbnailViewComp* tile, const juce::MouseEvent&) override
    {
        log.push_back(tag + " click " + std::to_string(tile->GetItem()->GetId()));
    }
    std::vector<std::string>& log;
    std::string tag;
};

enum Click { kPlain, kShift, kControl, kRight };

juce::MouseEvent EventOn(juce::Component& c, Click click, bool dragged = false)
{
    juce::ModifierKeys mods(click == kRight ? juce::ModifierKeys::rightButtonModifier
                                            : juce::ModifierKeys::leftButtonModifier);
    if (click == kShift)
        mods = mods.withFlags(juce::ModifierKeys::shiftModifier);
    if (click == kControl)
        mods = mods.withFlags(juce::ModifierKeys::ctrlModifier);
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {}, now, 1,
                            dragged);
}

// A press and a release on the tile at `index`, as the mouse gives them.
void Press(TernThumbnailsPanel& panel, int index, Click click)
{
    TernThumbnailViewComp* tile = panel.GetTile(index);
    ASSERT_NE(tile, nullptr) << index;
    tile->mouseDown(EventOn(*tile, click));
    tile->mouseUp(EventOn(*tile, click));
}

std::vector<int> SelectedIds(const TernThumbnailsPanel& panel)
{
    std::vector<TernItem*> items;
    panel.GetSelectedItems(items);
    std::vector<int> ids;
    for (TernItem* item : items)
        ids.push_back(item->GetId());
    return ids;
}

int CurrentId(const TernThumbnailsPanel& panel)
{
    return panel.GetCurrentItem() ? panel.GetCurrentItem()->GetId() : 0;
}

class ThumbnailsPanel : public ::testing::Test {
protected:
    ThumbnailsPanel()
    {
        for (int id = 1; id <= 5; ++id) {
            items.push_back(MakeBinary(id, L"Binary " + std::to_wstring(id)));
            panel.AddItem(items.back().Get());
        }
        panel.setSize(700, 300);
    }
    juce::ScopedJuceInitialiser_GUI juce;
    ImageDisplay display;
    FiledDisplay filed{&display};
    std::vector<TernItemRef> items;
    TernThumbnailsPanel panel;
};

// A row holds the panel's width divided by 136 tiles, at least one; the tiles' holder is as
// wide as the panel and as high as the rows.
TEST_F(ThumbnailsPanel, RowsFollowTheWidth)
{
    const struct {
        int width;
        std::vector<juce::Point<int>> places;
        int height;
    } cases[] = {
        {100, {{0, 0}, {0, 102}, {0, 204}, {0, 306}, {0, 408}}, 510},
        {271, {{0, 0}, {0, 102}, {0, 204}, {0, 306}, {0, 408}}, 510},
        {272, {{0, 0}, {136, 0}, {0, 102}, {136, 102}, {0, 204}}, 306},
        {700, {{0, 0}, {136, 0}, {272, 0}, {408, 0}, {544, 0}}, 102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        panel.setSize(c.width, 200);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(panel.GetTile(i)->getPosition(), c.places[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(panel.GetTile(i)->getBounds().getWidth(), 136);
            EXPECT_EQ(panel.GetTile(i)->getBounds().getHeight(), 102);
        }
        EXPECT_EQ(panel.GetViewport().GetTileHolder().getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height));
        EXPECT_EQ(panel.GetViewport().getBounds(), panel.getLocalBounds());
    }
    panel.Clear();
    panel.resized();
    EXPECT_EQ(panel.GetViewport().GetTileHolder().getHeight(), 0);
}

// Each line clicks one tile with its modifiers, then checks the selection and the anchor.
TEST_F(ThumbnailsPanel, ClicksSelectFromTheAnchor)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, Click>> clicks;
        std::vector<int> selected;
        int anchor;
    } cases[] = {
        {"shift without anchor", {{2, kShift}}, {3}, 3},
        {"plain", {{0, kPlain}, {3, kPlain}}, {4}, 4},
        {"shift from the anchor", {{1, kPlain}, {3, kShift}}, {2, 3, 4}, 4},
        {"shift backwards, the shift-clicked tile the anchor", {{1, kPlain}, {3, kShift}, {0, kShift}}, {1, 2, 3, 4}, 1},
        {"control adds", {{0, kPlain}, {2, kControl}}, {1, 3}, 3},
        {"control on a selected tile unselects it and anchors", {{1, kPlain}, {1, kControl}}, {}, 2},
        {"... and a shift-click then reaches from it", {{1, kPlain}, {1, kControl}, {3, kShift}}, {2, 3, 4}, 4},
        {"right on a selected tile keeps them all", {{0, kPlain}, {2, kControl}, {2, kRight}}, {1, 3}, 3},
        {"right on an unselected tile selects it alone", {{0, kPlain}, {2, kControl}, {4, kRight}}, {5}, 5},
        {"plain on a selected tile of several", {{0, kPlain}, {2, kControl}, {0, kPlain}}, {1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel.DeselectAll();
        panel.Clear();
        for (const TernItemRef& item : items)
            panel.AddItem(item.Get());
        for (const auto& [index, click] : c.clicks)
            Press(panel, index, click);
        EXPECT_EQ(SelectedIds(panel), c.selected);
        EXPECT_EQ(CurrentId(panel), c.anchor);
    }
}

// The anchor goes with its tile: removed alone or with the others, it leaves no current
// item, and a shift-click then selects the clicked tile alone.
TEST_F(ThumbnailsPanel, TheAnchorGoesWithItsTile)
{
    Press(panel, 1, kPlain);
    ASSERT_EQ(CurrentId(panel), 2);
    panel.RemoveItem(items[1].Get());
    EXPECT_EQ(panel.GetTileCount(), 4);
    EXPECT_EQ(panel.GetCurrentItem(), nullptr);
    Press(panel, 3, kShift); // binary 5
    EXPECT_EQ(SelectedIds(panel), std::vector<int>{5});

    panel.RemoveItem(items[0].Get()); // another tile: the anchor stays
    EXPECT_EQ(CurrentId(panel), 5);
    panel.Clear();
    EXPECT_EQ(panel.GetCurrentItem(), nullptr);
    panel.AddItem(items[2].Get());
    panel.AddItem(items[3].Get());
    Press(panel, 1, kShift);
    EXPECT_EQ(SelectedIds(panel), std::vector<int>{4});
}

// A press on a selected tile clicks at the release, unless the mouse dragged or left
// first, so that a selection of several survives the start of a drag.
TEST_F(ThumbnailsPanel, APressOnASelectedTileWaitsForTheRelease)
{
    Press(panel, 0, kPlain);
    Press(panel, 2, kControl);
    TernThumbnailViewComp& tile = *panel.GetTile(0);
    for (int interrupt = 0; interrupt < 2; ++interrupt) {
        tile.mouseDown(EventOn(tile, kPlain));
        EXPECT_EQ(SelectedIds(panel), (std::vector<int>{1, 3}));
        if (interrupt == 0)
            tile.mouseDrag(EventOn(tile, kPlain, true));
        else
            tile.mouseExit(EventOn(tile, kPlain));
        tile.mouseUp(EventOn(tile, kPlain));
        EXPECT_EQ(SelectedIds(panel), (std::vector<int>{1, 3})) << interrupt;
    }
    tile.mouseDown(EventOn(tile, kPlain));
    tile.mouseUp(EventOn(tile, kPlain));
    EXPECT_EQ(SelectedIds(panel), std::vector<int>{1});
}

// Every listener hears of the selection before any hears of the click, the last added first.
TEST_F(ThumbnailsPanel, ListenersHearSelectionThenClickLastAddedFirst)
{
    std::vector<std::string> log;
    Recorder first(log, "first"), second(log, "second");
    panel.AddListener(&first);
    panel.AddListener(&second);
    panel.AddListener(&first);
    panel.AddListener(nullptr);
    Press(panel, 4, kPlain);
    EXPECT_EQ(log, (std::vector<std::string>{"second selection", "first selection", "second click 5", "first click 5"}));
}

// Tiles take their image from the kind's display when they are made; a kind without a
// display gives tiles without images, still named.
TEST(ThumbnailTiles, ImageFromTheDisplayAtCreation)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TernItemRef binary = MakeBinary(7, L"Harbour");
    ImageDisplay display;
    {
        FiledDisplay filed(&display);
        TernThumbnailViewComp tile(binary.Get());
        EXPECT_EQ(tile.GetImage().getBounds(), juce::Rectangle<int>(0, 0, 30, 20));
    }
    FiledDisplay none(nullptr);
    TernThumbnailsPanel panel;
    panel.AddItem(binary.Get());
    panel.setSize(300, 200);
    ASSERT_EQ(panel.GetTileCount(), 1);
    EXPECT_FALSE(panel.GetTile(0)->GetImage().isValid());
    // It paints without one.
    const juce::Image picture = panel.createComponentSnapshot(panel.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(10, 10), juce::Colour(0xFFD3D3D3));
    EXPECT_EQ(picture.getPixelAt(0, 50), juce::Colour(0xFF000000)) << "the outline";
    EXPECT_EQ(picture.getPixelAt(200, 50), juce::Colour(0xFFFFFFFF));
}

// The tile holds its item for its lifetime.
TEST(ThumbnailTiles, RetainTheirItem)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TernItemRef binary = MakeBinary(8, L"Map");
    const int before = binary->GetRefCount();
    {
        TernThumbnailViewComp tile(binary.Get());
        EXPECT_EQ(binary->GetRefCount(), before + 1);
    }
    EXPECT_EQ(binary->GetRefCount(), before);
}

} // namespace thumbnailspaneltest
