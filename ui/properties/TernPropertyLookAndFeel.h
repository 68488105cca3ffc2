// The one look and feel of the property rows' choice editors and operator combos,
// created on first use and destroyed at exit: a flat combo (its background and two
// small triangles, no outline, no button). Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TernPropertyLookAndFeel : public juce::LookAndFeel_V4 {
public:
    static TernPropertyLookAndFeel& Get();
    ~TernPropertyLookAndFeel() override;

    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;

private:
    TernPropertyLookAndFeel();
};
