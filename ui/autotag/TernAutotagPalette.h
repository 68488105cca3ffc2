// The autotag palette's panel: one TernAutotagMainComp filling it. It follows the page
// items of the layout selection (the selection observer calls SelectionChanged) and the
// region selection (the region trackers and the autotag document call
// RegionSelectionChanged). It starts disabled and is enabled after start-up unless the
// session is offline. One palette at most is open (GetInstance). Main thread only.
#pragma once

#include "JuceIDPanel.h"
#include "TernAutotagMainComp.h"
#include "TernSingleInstancePalette.h"

namespace host {
class LayoutSelection;
}

class TernAutotagPalette : public JuceIDPanel, public TernSingleInstancePalette<TernAutotagPalette> {
public:
    static constexpr int kMinWidth = 250, kMinHeight = 225;

    // Over the process's region defaults unless `defaults` is given.
    explicit TernAutotagPalette(TernAutotagDefaultValues* defaults = nullptr);

    // The page items selected in `selection` (none when it is null, has no item suite or
    // selects nothing).
    void SelectionChanged(const host::LayoutSelection* selection);
    // The selected regions of `layer`; null: none.
    void RegionSelectionChanged(TernAutotagLayer* layer);
    // Document `db` closes: forgets its items and layer.
    void DocumentClosing(const host::Database* db);
    // Enabled unless the session is offline.
    void UpdateEnabledState();
    TernAutotagMainComp& GetContent() { return mContent; }

    // At least 250 wide and 225 high.
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override;
    // OvPostInit and JuceIDPanel: UpdateEnabledState.
    void PostInit() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    TernAutotagMainComp mContent;
};
