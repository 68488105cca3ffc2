// The widget of a colour parameter: a swatch showing the colour and its six hexadecimal
// digits. A press opens a colour selector (300 x 400) in a call-out box pointing at the
// swatch; Ok gives the parameter the picked colour, Cancel only closes the box. Message
// thread only.
#pragma once

#include "TernColourSelector.h"
#include "TernQueryParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TernQueryParameterColour::ColourPropertyComponent : public juce::Component,
                                                          public TernColourSelector::Listener {
public:
    ColourPropertyComponent(TernQueryParameterColour& parameter, juce::Colour colour);
    ~ColourPropertyComponent() override;

    juce::Colour GetColour() const { return mColour; }
    // The open call-out box, if any.
    juce::CallOutBox* GetCallOut() const { return mCallOut.getComponent(); }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    void ColourSelected(uint32_t argb) override;
    void SelectionCancelled() override;

private:
    void Dismiss();

    TernQueryParameterColour& mParameter;
    juce::Colour mColour;
    juce::Component::SafePointer<juce::CallOutBox> mCallOut;
};
