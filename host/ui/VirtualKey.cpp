/*
 * Translates JUCE key codes into the host's virtual keys and keeps one word of live key bits. The
 * queries each test a bit of that word; SetKeyStates replaces it whole, so a bit missing from the
 * new value counts as released.
 */
#include "ui/VirtualKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace host {

namespace {
uint32_t gKeyStates = 0;
}

// The table is searched first, so a named key whose JUCE code lies below 0x10000 gets its constant
// and is not passed through as a character.
VirtualKey VirtualKeyFromJuce(int keyCode)
{
    struct Pair {
        int juce;
        VirtualKey key;
    };
    const Pair pairs[] = {
        {juce::KeyPress::backspaceKey, kVirtualBackspaceKey}, {juce::KeyPress::tabKey, kVirtualTabKey},
        {juce::KeyPress::returnKey, kVirtualEnterKey},        {juce::KeyPress::escapeKey, kVirtualEscapeKey},
        {juce::KeyPress::deleteKey, kVirtualDeleteKey},       {juce::KeyPress::leftKey, kVirtualLeftArrowKey},
        {juce::KeyPress::upKey, kVirtualUpArrowKey},          {juce::KeyPress::rightKey, kVirtualRightArrowKey},
        {juce::KeyPress::downKey, kVirtualDownArrowKey},      {juce::KeyPress::homeKey, kVirtualHomeKey},
        {juce::KeyPress::endKey, kVirtualEndKey},             {juce::KeyPress::spaceKey, kVirtualSpaceKey},
    };
    for (const Pair& p : pairs)
        if (p.juce == keyCode) return p.key;
    // Letters fold to upper case: 'a' (0x61) becomes 0x41, the same key as 'A'.
    if (keyCode >= 'a' && keyCode <= 'z') return VirtualKey(static_cast<uint32_t>(keyCode - 'a' + 'A'));
    // The bound keeps plain codes clear of the constants, which start at 0x10008; zero, negative
    // and larger codes give the null key.
    if (keyCode > 0 && keyCode < 0x10000) return VirtualKey(static_cast<uint32_t>(keyCode));
    return kVirtualNullKey;
}

bool IsShiftKeyPressed() { return gKeyStates & kShiftModifier; }
bool IsOptionKeyPressed() { return gKeyStates & kOptionModifier; }
bool IsCommandKeyPressed() { return gKeyStates & kCommandModifier; }
bool IsSpaceKeyPressed() { return gKeyStates & kSpaceHeld; }
uint32_t CurrentKeyStates() { return gKeyStates; }
void SetKeyStates(uint32_t bits) { gKeyStates = bits; }

} // namespace host
