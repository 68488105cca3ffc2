/*
 * Paints a preview image; an invalid image leaves just the black background, which also keeps the
 * opaque promise made to JUCE.
 */
#include "OvImagePreviewComponent.h"

OvImagePreviewComponent::OvImagePreviewComponent(const juce::Image& image) : mImage(image)
{
    setOpaque(true);
    setSize(kSize, kSize);
}

void OvImagePreviewComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF000000u));
    if (mImage.isValid())
        g.drawImageWithin(mImage, 0, 0, getWidth(), getHeight(),
                          juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid, false);
}
