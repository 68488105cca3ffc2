/*
 * Paints a colour with its hexadecimal digits and lets the user replace it through a selector in a
 * call-out box. A press opens the box with this component as listener, and either answer of the
 * selector closes it. Destruction closes it too, since the selector refers back to this component.
 */
#include "TernQueryColourSwatch.h"

#include <cstdio>

TernQueryParameterColour::ColourPropertyComponent::ColourPropertyComponent(TernQueryParameterColour& parameter,
                                                                           juce::Colour colour)
    : mParameter(parameter), mColour(colour)
{
}

TernQueryParameterColour::ColourPropertyComponent::~ColourPropertyComponent() { Dismiss(); }

void TernQueryParameterColour::ColourPropertyComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(128, 128, 128));
    const auto area = getLocalBounds().reduced(2);
    g.fillCheckerBoard(area.toFloat(), 10.0f, 10.0f, juce::Colour(221, 221, 221).overlaidWith(mColour),
                       juce::Colours::white.overlaidWith(mColour));
    char text[8];
    // The mask drops alpha, so 0xFF0A0B0C shows as "0A0B0C"; six digits and the terminator fit the
    // eight characters.
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(mColour.getARGB() & 0xFFFFFF));
    g.setColour(juce::Colours::white.overlaidWith(mColour).contrasting());
    g.setFont(juce::Font(static_cast<float>(getHeight()) * 0.6f, juce::Font::bold));
    g.drawText(text, juce::Rectangle<int>(2, 1, getWidth() - 4, getHeight() - 1), juce::Justification::centred, true);
}

void TernQueryParameterColour::ColourPropertyComponent::mouseDown(const juce::MouseEvent& /*e*/)
{
    auto selector = std::make_unique<TernColourSelector>();
    selector->setSize(300, 400);
    selector->SetCurrentColour(mColour);
    selector->AddListener(this);
    // The box deletes itself when dismissed, so it is held by a safe pointer, which turns null by
    // then.
    mCallOut = &juce::CallOutBox::launchAsynchronously(std::move(selector), getScreenBounds(), nullptr);
}

void TernQueryParameterColour::ColourPropertyComponent::ColourSelected(uint32_t argb)
{
    Dismiss();
    mColour = juce::Colour(argb);
    // The parameter gets red, green and blue only, while mColour keeps the alpha for painting.
    mParameter.SetColour(static_cast<int64_t>(argb & 0xFFFFFF));
    repaint();
}

void TernQueryParameterColour::ColourPropertyComponent::SelectionCancelled() { Dismiss(); }

void TernQueryParameterColour::ColourPropertyComponent::Dismiss()
{
    if (juce::CallOutBox* box = mCallOut.getComponent())
        box->dismiss();
    mCallOut = nullptr;
}
