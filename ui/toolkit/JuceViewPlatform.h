// The one way a JuceView reaches the platform: the native window that becomes its panel's
// parent, and putting the panel into it and taking it out. The installed platform uses
// the host's window service and JUCE's desktop; headless tests install a double. Main
// thread only.
#pragma once

#include "ui/Window.h"

namespace juce {
class Component;
}

class JuceViewPlatform {
public:
    virtual ~JuceViewPlatform() = default;
    // The native parent of a panel shown in `window`: the second child of the window's
    // platform window (its first child's next sibling); 0 when any step finds none.
    virtual host::NativeWindow NativeParent(const host::IWindow& window) = 0;
    // Puts `component` on the desktop as a child of `parent`, without window decorations.
    virtual void Attach(juce::Component& component, host::NativeWindow parent) = 0;
    // Takes `component` off the desktop when it is on it.
    virtual void Detach(juce::Component& component) = 0;
    // Gives `component` (attached) JUCE's keyboard focus, which goes on to its default
    // child when it takes none itself.
    virtual void Focus(juce::Component& component);
};

// The installed platform (JUCE's desktop over the host's window service unless another
// is installed).
JuceViewPlatform& GetJuceViewPlatform();
// Installs `platform` (kept by the caller, which must outlive its use; null restores the
// default) and returns the one it replaces (null for the default).
JuceViewPlatform* SetJuceViewPlatform(JuceViewPlatform* platform);
