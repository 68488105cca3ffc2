/*
 * Creates the holder component at construction, so that the panel can add tiles to it straight
 * away.
 */
#include "TernThumbnailsViewport.h"

TernThumbnailsViewport::TernThumbnailsViewport()
{
    setOpaque(true);
    setViewedComponent(new juce::Component(), true);
    setScrollBarsShown(true, false);
}

TernThumbnailsViewport::~TernThumbnailsViewport() = default;

void TernThumbnailsViewport::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFFFFFFFF));
}
