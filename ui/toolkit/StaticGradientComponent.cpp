/*
 * Paints a radial fade from the full colour at the centre to transparent at the corner's distance.
 */
#include "StaticGradientComponent.h"

StaticGradientComponent::StaticGradientComponent(juce::Colour colour) : mColour(colour) {}

void StaticGradientComponent::resized()
{
    // Depends on the size, so it is rebuilt here and paint only reuses it.
    mGradient = juce::ColourGradient(mColour, getWidth() / 2.0f, getHeight() / 2.0f, mColour.withAlpha(0.0f), 0.0f,
                                     0.0f, true);
}

void StaticGradientComponent::paint(juce::Graphics& g)
{
    g.setGradientFill(mGradient);
    g.fillAll();
}
