#include "TernPropertyLookAndFeel.h"

#include <memory>

TernPropertyLookAndFeel& TernPropertyLookAndFeel::Get()
{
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
    setColour(juce::PopupMenu::backgroundColourId, juce::Colours::white);
    setColour(juce::PopupMenu::textColourId, juce::Colours::black);
}

TernPropertyLookAndFeel::~TernPropertyLookAndFeel() = default;
