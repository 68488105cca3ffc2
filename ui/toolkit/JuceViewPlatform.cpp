/*
 * Holds the default platform and the pointer to the one in use, which starts at the default.
 * JuceView gets it through GetJuceViewPlatform on each use, so a replacement takes effect at the
 * next call.
 */
#include "JuceViewPlatform.h"

#include "ui/WindowService.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

class DesktopPlatform : public JuceViewPlatform {
public:
    host::NativeWindow NativeParent(const host::IWindow& window) override { return host::ContentParentOf(window); }
    void Attach(juce::Component& component, host::NativeWindow parent) override
    {
        // Style flags of 0 ask JUCE for a plain window without title bar or border. The parent
        // handle is an integer type here, while addToDesktop takes a pointer.
        component.addToDesktop(0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent)));
    }
    void Detach(juce::Component& component) override
    {
        if (component.isOnDesktop()) component.removeFromDesktop();
    }
};

DesktopPlatform gDesktop;
JuceViewPlatform* gPlatform = &gDesktop;

} // namespace

void JuceViewPlatform::Focus(juce::Component& component) { component.grabKeyboardFocus(); }

JuceViewPlatform& GetJuceViewPlatform() { return *gPlatform; }

JuceViewPlatform* SetJuceViewPlatform(JuceViewPlatform* platform)
{
    JuceViewPlatform* previous = gPlatform;
    gPlatform = platform ? platform : &gDesktop;
    // The default is reported as null so that the result can be handed back to this function later
    // to restore what was there before.
    return previous == &gDesktop ? nullptr : previous;
}
