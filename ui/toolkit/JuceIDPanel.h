// The base of every JUCE component that a JuceView hosts in a host palette or dialog.
// It allows any size, finishes nothing after start-up and starts no drag; palettes
// override what they need.
#pragma once

#include "OvIDJuceDragDropSourceInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

class JuceIDPanel : public juce::Component, public OvIDJuceDragDropSourceInterface {
public:
    JuceIDPanel() = default;
    ~JuceIDPanel() override = default;

    // While the palette is resized: the size the panel allows for `size`; the base
    // allows any (returns `size`).
    virtual juce::Point<int> ConstrainDimensions(juce::Point<int> size) const { return size; }
    // Finishes the panel's set-up after start-up; empty in the base. A panel that also
    // derives the shell's post-init interface serves both with one override.
    virtual void PostInit() {}

    bool WillDrag(const host::DragMouseEvent&) override { return false; }
    bool AddDragContent(host::IDragDropController*) override { return false; }
    bool MakeDragOutline(host::DragRegion&) override { return false; }

private:
    JUCE_DECLARE_NON_COPYABLE(JuceIDPanel)
};
