// Events and event handlers. An event handler receives keys when it has the key focus
// (KeyFocus.h) or sits on the event dispatcher's stack (EventHandlerStack.h), and mouse
// events when the host routes them to it. JUCE and scripted events are the same
// HostEvent and enter through the same calls.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"
#include "ui/VirtualKey.h"

namespace host {

constexpr InterfaceID IID_IEVENTHANDLER{0x0108};

struct HostEvent {
    enum Type { kKeyDown, kKeyUp, kLButtonDown, kMouseDrag, kLButtonUp, kMouseMove };
    Type type = kKeyDown;
    VirtualKey key;        // key events
    wchar_t character = 0; // key events: the character typed, 0 for none
    uint32_t modifiers = 0; // VirtualKey.h's bits, as they are with this event
    PMPoint global;        // mouse events: global coordinates
};

// Each event operation answers whether the handler consumed the event (true stops it).
class IEventHandler : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IEVENTHANDLER;
    // The handler starts or stops receiving events (pushed or popped, focus in or out).
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual bool KeyDown(const HostEvent& e) = 0;
    virtual bool KeyUp(const HostEvent& e) = 0;
    // A key with the command modifier held.
    virtual bool KeyCmd(const HostEvent& e) = 0;
    virtual bool LButtonDn(const HostEvent& e) = 0;
    virtual bool MouseDrag(const HostEvent& e) = 0;
    virtual bool LButtonUp(const HostEvent& e) = 0;
};

// The base of event handlers: consumes nothing.
class CEventHandler : public CPMUnknown<IEventHandler> {
public:
    using CPMUnknown::CPMUnknown;
    void Activate() override {}
    void Deactivate() override {}
    bool KeyDown(const HostEvent&) override { return false; }
    bool KeyUp(const HostEvent&) override { return false; }
    bool KeyCmd(const HostEvent&) override { return false; }
    bool LButtonDn(const HostEvent&) override { return false; }
    bool MouseDrag(const HostEvent&) override { return false; }
    bool LButtonUp(const HostEvent&) override { return false; }
};

} // namespace host
