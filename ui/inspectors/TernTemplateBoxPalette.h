// The template-box palette: the "Template box" and "Replace tags" flags of the boxes
// selected in the layout, shown and written as two toggles. The selection observer calls
// SelectionChanged on every selection change, and with no selection manager when no
// document is in front, so that the list never holds boxes of a document that left the
// front. A toggle whose boxes disagree shows red, unticked; a click writes its tick into
// every listed box. Both toggles are disabled while no box is listed. The palette starts
// disabled and is enabled after start-up unless the session is offline. One palette at
// most is open (GetInstance). Main thread only.
#pragma once

#include "JuceIDPanel.h"
#include "TernSingleInstancePalette.h"
#include "document/LxPageItem.h"

#include <vector>

namespace host {
class SelectionManager;
}

class TernTemplateBoxPalette : public JuceIDPanel,
                               public TernSingleInstancePalette<TernTemplateBoxPalette>,
                               private juce::Button::Listener {
public:
    static constexpr int kMinWidth = 140, kMinHeight = 50;
    // The mixed state's colour of a toggle (ARGB), under juce::TextButton::buttonColourId.
    static constexpr juce::uint32 kMixedColour = 0xFFFF0000;

    TernTemplateBoxPalette();

    // The boxes the layout selection of `selection` holds; none when it is null, has no
    // item suite or selects nothing.
    void SelectionChanged(host::SelectionManager* selection);
    // Enabled unless the session is offline.
    void UpdateEnabledState();

    const std::vector<LxPageItem>& GetBoxes() const { return mBoxes; }
    juce::ToggleButton& GetTemplateToggle() { return mTemplate; }
    juce::ToggleButton& GetReplaceTagsToggle() { return mReplaceTags; }

    // At least 140 wide and 50 high.
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override;
    // OvPostInit and JuceIDPanel: UpdateEnabledState.
    void PostInit() override;
    void paint(juce::Graphics& g) override;

private:
    // A toggle that fills its background with the button colour while one is set on it
    // (the mixed state), so that the red shows with any look and feel.
    class Toggle : public juce::ToggleButton {
    public:
        using juce::ToggleButton::ToggleButton;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    void buttonClicked(juce::Button* button) override;
    // Shows `mixed` or the tick `on` on `toggle`, without notification.
    static void Show(juce::ToggleButton& toggle, bool mixed, bool on);

    Toggle mTemplate, mReplaceTags;
    std::vector<LxPageItem> mBoxes;
};
