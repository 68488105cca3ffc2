// The tool-info palette: a read-only text of what is selected. Selected text shows its tag
// information; selected boxes their item records, one block each, and the box tag of a
// single tagged box; nothing selected the page the front layout view shows. The selection
// observer calls SelectionChanged on every selection change and ClearText when no document
// is in front. The palette starts disabled and is enabled after start-up unless the
// session is offline. One palette at most is open (GetInstance). Main thread only.
#pragma once

#include "JuceIDPanel.h"
#include "TernSingleInstancePalette.h"

#include "core/HostIds.h"

#include <string>

namespace host {
class SelectionManager;
}

class TernToolInfoPalette : public JuceIDPanel, public TernSingleInstancePalette<TernToolInfoPalette> {
public:
    static constexpr int kMinWidth = 140, kMinHeight = 50;

    TernToolInfoPalette();

    // Empties the open palette's text; nothing without one.
    static void ClearText();

    // The text of `selection` (null: none) in document `front`.
    void SelectionChanged(const host::UIDRef& front, host::SelectionManager* selection);
    // The text SelectionChanged shows.
    static std::wstring Describe(const host::UIDRef& front, host::SelectionManager* selection);
    // Enabled, with its text editor, unless the session is offline.
    void UpdateEnabledState();

    juce::TextEditor& GetEditor() { return mText; }

    // At least 140 wide and 50 high.
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override;
    // OvPostInit and JuceIDPanel: UpdateEnabledState.
    void PostInit() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::TextEditor mText{"Text Info"};
};
