// The one look and feel of the property rows' choice editors and operator combos,
// created on first use and destroyed at exit. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TernPropertyLookAndFeel : public juce::LookAndFeel_V4 {
public:
    static TernPropertyLookAndFeel& Get();
    ~TernPropertyLookAndFeel() override;

private:
    TernPropertyLookAndFeel();
};
