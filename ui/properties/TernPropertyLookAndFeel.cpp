/*
 * Draws the combo boxes of the property rows flat, with one shared instance and fixed colours for
 * field, text and arrows.
 */
#include "TernPropertyLookAndFeel.h"

#include <memory>

TernPropertyLookAndFeel& TernPropertyLookAndFeel::Get()
{
    // Built with new because std::make_unique cannot reach the private constructor.
    static const std::unique_ptr<TernPropertyLookAndFeel> instance(new TernPropertyLookAndFeel());
    return *instance;
}

TernPropertyLookAndFeel::TernPropertyLookAndFeel()
{
    // Rows sit on the dialogs' light grey: dark text on white fields.
    setColour(juce::ComboBox::backgroundColourId, juce::Colours::white);
    setColour(juce::ComboBox::textColourId, juce::Colours::black);
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff8c8c8c));
    setColour(juce::ComboBox::arrowColourId, juce::Colours::black);
    // The lists keep the scheme's popup colours, as every other list of the palettes.
}

TernPropertyLookAndFeel::~TernPropertyLookAndFeel() = default;

void TernPropertyLookAndFeel::drawComboBox(juce::Graphics& g, int, int, bool, int buttonX, int buttonY, int buttonW,
                                           int buttonH, juce::ComboBox& box)
{
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));
    const float x = static_cast<float>(buttonX);
    const float y = static_cast<float>(buttonY);
    const float w = static_cast<float>(buttonW);
    const float h = static_cast<float>(buttonH);
    juce::Path arrows;
    // The tips point up and down with a gap between the bases. For a 20 by 20 button at 0, 0 the
    // upper tip is at 10, 5 with its base at y = 9, and the lower tip is at 10, 15 with its base
    // at y = 11, both bases running from x = 6 to 14.
    arrows.addTriangle(x + 0.5f * w, y + 0.25f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    arrows.addTriangle(x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);
    const juce::Colour arrow = box.findColour(juce::ComboBox::arrowColourId);
    g.setColour(arrow.withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath(arrows);
}
