// Virtual keys: keys named apart from the characters they type, and the live state of
// the keys trackers ask about while the mouse is held (shift, option, command, space).
// JUCE and scripted key events both arrive as HostEvent (EventHandler.h) and update the
// states through the same call. Main thread only.
#pragma once

#include <cstdint>

namespace host {

// A key: 0 for none, the character's code for printing keys, the constants below for
// the others.
class VirtualKey {
public:
    constexpr VirtualKey() = default;
    constexpr explicit VirtualKey(uint32_t code) : mCode(code) {}
    constexpr uint32_t Get() const { return mCode; }
    constexpr bool operator==(const VirtualKey&) const = default;

private:
    uint32_t mCode = 0;
};

constexpr VirtualKey kVirtualNullKey{0};
constexpr VirtualKey kVirtualSpaceKey{0x20};
constexpr VirtualKey kVirtualBackspaceKey{0x10008};
constexpr VirtualKey kVirtualTabKey{0x10009};
constexpr VirtualKey kVirtualEnterKey{0x1000D};
constexpr VirtualKey kVirtualEscapeKey{0x1001B};
constexpr VirtualKey kVirtualDeleteKey{0x1007F};
constexpr VirtualKey kVirtualLeftArrowKey{0x10025};
constexpr VirtualKey kVirtualUpArrowKey{0x10026};
constexpr VirtualKey kVirtualRightArrowKey{0x10027};
constexpr VirtualKey kVirtualDownArrowKey{0x10028};
constexpr VirtualKey kVirtualHomeKey{0x10024};
constexpr VirtualKey kVirtualEndKey{0x10023};

// Modifier bits of an event.
constexpr uint32_t kShiftModifier = 1;
constexpr uint32_t kOptionModifier = 2;  // Alt
constexpr uint32_t kCommandModifier = 4; // Ctrl
constexpr uint32_t kSpaceHeld = 8;       // not a modifier key: the space bar is down

// The key of a JUCE key code (juce::KeyPress::getKeyCode()); printing keys keep their
// code, letters upper case.
VirtualKey VirtualKeyFromJuce(int keyCode);

// Live key states, as the last event left them.
bool IsShiftKeyPressed();
bool IsOptionKeyPressed();
bool IsCommandKeyPressed();
bool IsSpaceKeyPressed();
// The states as modifier bits (kSpaceHeld included).
uint32_t CurrentKeyStates();
// Sets the states from an event's modifier bits (kSpaceHeld included).
void SetKeyStates(uint32_t bits);

} // namespace host
