/*
 * Gives dialog contents an opaque light grey background that fills the whole component.
 */
#include "OvJuceDialogComponent.h"

OvJuceDialogComponent::OvJuceDialogComponent()
{
    setOpaque(true);
}

OvJuceDialogComponent::~OvJuceDialogComponent() = default;

void OvJuceDialogComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(240, 240, 240));
}
