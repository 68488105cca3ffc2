// The event handler of a JuceView's widget (implementation 0x1862FB, beside the view on its
// object): when the widget gets the host's key focus its JUCE panel gets the keyboard focus
// (JuceView::TakeKeyFocus), and loses it with the host's. Keys themselves reach the panel
// through JUCE: the handler consumes none. Main thread only.
#pragma once

#include "ui/EventHandler.h"

class JuceViewEventHandler : public host::CEventHandler {
public:
    using CEventHandler::CEventHandler;
    void Activate() override;
    void Deactivate() override;
};
