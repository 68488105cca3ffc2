// A colour swatch of the toolkit's test palette: a press opens a TernColourSelector on
// its colour in a call-out box under it; Ok takes the picked colour, Cancel keeps the
// old one; either closes the box first. Each outcome says "colour AARRGGBB" with the
// swatch's colour after it.
#pragma once

#include "TernColourSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

class ToolkitColourSwatch : public juce::Component, public TernColourSelector::Listener {
public:
    ToolkitColourSwatch(juce::Colour colour, std::function<void(const std::string&)> say)
        : juce::Component("colourSwatch"), mColour(colour), mSay(std::move(say))
    {
    }

    juce::Colour GetColour() const { return mColour; }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(mColour);
        g.setColour(juce::Colours::black);
        g.drawRect(getLocalBounds(), 1);
    }

    void mouseDown(const juce::MouseEvent&) override
    {
        auto selector = std::make_unique<TernColourSelector>();
        selector->SetCurrentColour(mColour, juce::dontSendNotification);
        selector->setSize(300, 400);
        selector->AddListener(this);
        mBox = &juce::CallOutBox::launchAsynchronously(std::move(selector), getScreenBounds(), nullptr);
    }

    void ColourSelected(uint32_t argb) override
    {
        Close();
        mColour = juce::Colour(argb);
        repaint();
        Print();
    }

    void SelectionCancelled() override
    {
        Close();
        Print();
    }

private:
    void Close()
    {
        if (mBox != nullptr) mBox->dismiss();
        mBox = nullptr;
    }

    void Print() const { mSay("colour " + mColour.toDisplayString(true).toStdString()); }

    juce::Colour mColour;
    std::function<void(const std::string&)> mSay;
    juce::Component::SafePointer<juce::CallOutBox> mBox;
};
