/*
 * Draws a separator as a plain filled rectangle, dimmed to half opacity while disabled.
 */
#include "OvStaticLineComponent.h"

OvStaticLineComponent::OvStaticLineComponent(const juce::String& name, juce::Point<int> size,
                                             int32_t style)
    : juce::Component(name), mStyle(style)
{
    setWantsKeyboardFocus(false);
    int width = size.x;
    int height = size.y;
    // Only a thickness of exactly 0 is replaced: size (0, 0) with style 4 is horizontal and
    // becomes 0 x 2.
    if (IsVertical()) {
        if (width == 0)
            width = 2;
    } else if (height == 0) {
        height = 2;
    }
    setSize(width, height);
}

void OvStaticLineComponent::paint(juce::Graphics& g)
{
    juce::Colour colour = findColour(juce::ResizableWindow::backgroundColourId);
    if (!isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);
    g.fillAll(colour);
}
