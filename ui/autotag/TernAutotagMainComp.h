// The autotag palette's content. The type combo shows and sets the autotag type of the
// selected page items (a group's children first, nested groups too); its items are
// "none" (id 1) and the server's autotag types (id = type id + 1), loaded after start-up
// unless the session is offline. The "Region" group edits the selected regions of one
// layer (orientation, cell count, order, colour), each change redrawn, the front
// document marked modified and the layer saved to its spread; with no region selected it
// shows and edits the defaults of new regions, saved at once. Values that differ among
// the regions show as: both toggles off, 0 cells on a grey box, a transparent swatch, a
// disabled order spinner. The layer and regions are borrowed. Main thread only.
#pragma once

#include "OvPostInit.h"
#include "document/LxPageItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class TernAutotagDefaultValues;
class TernAutotagLayer;
class TernAutotagRegionShape;

class TernAutotagMainComp : public juce::Component,
                            public juce::ComboBox::Listener,
                            public juce::Button::Listener,
                            public juce::Slider::Listener,
                            public OvPostInit {
public:
    static constexpr uint32_t kGreyBox = 0xFFD3D3D3u, kGreyText = 0xFF555555u;

    // Over the process's defaults unless `defaults` is given (kept by the caller).
    explicit TernAutotagMainComp(TernAutotagDefaultValues* defaults = nullptr);
    ~TernAutotagMainComp() override;

    // "none", then the server's types (command 131, errors reported); only "none" when it
    // fails.
    void LoadTypes();
    void SetSelectedItems(const std::vector<LxPageItem>& items);
    // The regions selected in `layer` (none without a layer); none selected: the defaults.
    void SetRegionSelection(TernAutotagLayer* layer);
    // Forgets the items and the layer of document `db` (it closes).
    void ForgetDocument(const host::Database* db);
    void ShowItemTypes();
    void ShowDefaults();
    void ShowRegions();
    // Sets `type` on `item`, after its children when it is a group.
    static void ApplyItemType(const LxPageItem& item, int32_t type);

    bool IsEditingDefaults() const { return mEditingDefaults; }
    juce::ComboBox& GetTypeCombo() { return mTypeCombo; }
    juce::ToggleButton& GetHorizontal() { return mHorizontal; }
    juce::ToggleButton& GetVertical() { return mVertical; }
    juce::Slider& GetCells() { return mCells; }
    juce::Slider& GetOrder() { return mOrder; }
    juce::Label& GetCellsLabel() { return mCellsLabel; }
    juce::Label& GetSwatch() { return mSwatch; }
    juce::Button& GetColourButton() { return mColourButton; }
    uint32_t GetCurrentColour() const { return mColour; }

    // Loads the types unless offline.
    void PostInit() override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void resized() override;

private:
    void SetCellsBox(uint32_t background, uint32_t text);
    void ShowColour(uint32_t argb);
    // Redraws the selected regions in the front document and marks it modified, then
    // saves the current layer.
    void RegionsChanged();
    void SetVerticalFromButton(bool vertical);

    TernAutotagDefaultValues& mDefaults;
    juce::Label mTypeLabel;
    juce::ComboBox mTypeCombo;
    juce::GroupComponent mGroup;
    juce::ToggleButton mHorizontal, mVertical;
    juce::Label mCellsLabel, mOrderLabel, mColourLabel, mSwatch;
    juce::Slider mCells, mOrder;
    juce::TextButton mColourButton;
    uint32_t mColour = 0;
    std::vector<LxPageItem> mItems;
    std::vector<TernAutotagRegionShape*> mRegions;
    bool mEditingDefaults = true;
    TernAutotagLayer* mLayer = nullptr;
};
