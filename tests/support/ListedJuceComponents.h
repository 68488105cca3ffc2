// The components of a live JUCE tree as the readability checks take them (Readability.h),
// in the order and with the kinds of ternhost's `palette components`: depth first, a
// widget's own parts (a combo box's label, a slider's text box) left out. Header-only: the
// window tests link JUCE, the support library does not.
#pragma once
#include "Readability.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace terntest {

namespace listed_juce_detail {

inline void Walk(juce::Component& c, int depth, int parent, std::vector<ListedComponent>& out)
{
    ListedComponent l;
    l.depth = depth;
    l.parent = parent;
    l.name = c.getName().toStdString();
    l.enabled = c.isEnabled();
    l.hidden = !c.isVisible();
    const juce::Rectangle<int> r = c.getScreenBounds();
    l.bounds = {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
    l.kind = "Component";
    if (auto* label = dynamic_cast<juce::Label*>(&c)) {
        l.kind = "Label";
        l.text = label->getText().toStdString();
    } else if (auto* editor = dynamic_cast<juce::TextEditor*>(&c)) {
        l.kind = "TextEditor";
        l.text = editor->getText().toStdString();
    } else if (auto* button = dynamic_cast<juce::TextButton*>(&c)) {
        l.kind = "TextButton";
        l.text = button->getButtonText().toStdString();
    } else if (auto* toggle = dynamic_cast<juce::ToggleButton*>(&c)) {
        l.kind = "ToggleButton";
        l.text = toggle->getButtonText().toStdString();
        l.on = toggle->getToggleState();
    } else if (auto* combo = dynamic_cast<juce::ComboBox*>(&c)) {
        l.kind = "ComboBox";
        juce::String shown = combo->getText();
        if (combo->getSelectedId() == 0 && shown.isEmpty()) shown = combo->getTextWhenNothingSelected();
        l.text = shown.toStdString();
    } else if (dynamic_cast<juce::Slider*>(&c)) {
        l.kind = "Slider";
    } else if (dynamic_cast<juce::Viewport*>(&c)) {
        l.kind = "Viewport";
    }
    const int self = static_cast<int>(out.size());
    const bool walkChildren = l.kind == "Component" || l.kind == "Viewport";
    out.push_back(std::move(l));
    if (walkChildren)
        for (juce::Component* child : c.getChildren()) Walk(*child, depth + 1, self, out);
}

} // namespace listed_juce_detail

// The components of `root` and everything under it.
inline std::vector<ListedComponent> ListedJuceComponents(juce::Component& root)
{
    std::vector<ListedComponent> out;
    listed_juce_detail::Walk(root, 0, -1, out);
    return out;
}

} // namespace terntest
