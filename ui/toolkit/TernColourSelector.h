// A colour picker (colour at the top, sliders, colour space; no alpha) with Ok and
// Cancel buttons, shown by its callers in a call-out box. Ok tells the listeners the
// picked colour (always opaque), Cancel that the choice was abandoned. Message thread
// only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdint>

class TernColourSelector : public juce::Component, public juce::Button::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Ok was pressed; `argb` is the picked colour, packed ARGB with alpha 0xFF.
        virtual void ColourSelected(uint32_t argb) = 0;
        // Cancel was pressed.
        virtual void SelectionCancelled() = 0;
    };

    TernColourSelector();
    ~TernColourSelector() override;

    // The picker's colour (its alpha is dropped); callers pass no notification.
    void SetCurrentColour(juce::Colour colour,
                          juce::NotificationType notification = juce::dontSendNotification);

    // A null listener or one already added is ignored. Listeners are not owned and are
    // told from the last added to the first; the walk stops if one deletes the selector.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::ColourSelector mSelector;
    juce::TextButton mOk;
    juce::TextButton mCancel;
    juce::Array<Listener*> mListeners;
};
