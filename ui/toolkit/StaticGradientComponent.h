// A separator line: a radial gradient from the colour (opaque black) at the centre to
// the same colour, transparent, at the top-left corner.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class StaticGradientComponent : public juce::Component {
public:
    explicit StaticGradientComponent(juce::Colour colour = juce::Colours::black);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Colour mColour;
    juce::ColourGradient mGradient;
};
