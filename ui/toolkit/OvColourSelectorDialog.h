// The content of a modal colour dialog (picker with alpha, Ok, Cancel), 300 x 400, run
// through RunModalDialog. The dialog ends with 1 on Ok and 0 on Cancel; Escape or the
// close button end it with 0 too, so a caller applies GetColour only on 1.
#pragma once

#include "OvJuceDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdint>
#include <memory>

class OvColourSelectorDialog : public OvJuceDialogComponent, public juce::Button::Listener {
public:
    enum Result : int32_t { kCancelled = 0, kAccepted = 1 };

    explicit OvColourSelectorDialog(juce::Colour initial);
    ~OvColourSelectorDialog() override;

    // The picker's colour, alpha included.
    juce::Colour GetColour() const;

    void resized() override;
    // Ok and Cancel end the running dialog; with none running nothing happens.
    void buttonClicked(juce::Button* button) override;

private:
    std::unique_ptr<juce::ColourSelector> mSelector;
    juce::TextButton mOk;
    juce::TextButton mCancel;
};
