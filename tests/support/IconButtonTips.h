// Icon buttons a person cannot read by their face: buttons that paint a picture or a
// letter or two. Each must say what it does in a tooltip. Header-only, like the other
// JUCE walks of the support code.
#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace terntest {

// The names (else the faces) of the icon buttons under `root` (itself included) without a tooltip; a
// widget's own parts (a scroll bar's arrows, a combo box's or editor's pieces) are not
// walked.
inline std::vector<std::string> UntippedIconButtons(juce::Component& root)
{
    std::vector<std::string> untipped;
    if (dynamic_cast<juce::ToggleButton*>(&root)) return untipped; // a check box, named by its row
    if (auto* button = dynamic_cast<juce::Button*>(&root)) {
        const bool picture = dynamic_cast<juce::ImageButton*>(button) || dynamic_cast<juce::DrawableButton*>(button) ||
                             dynamic_cast<juce::ShapeButton*>(button);
        const bool letters = button->getButtonText().trim().length() <= 2;
        if ((picture || letters) && button->getTooltip().isEmpty())
            untipped.push_back(button->getName().isNotEmpty() ? button->getName().toStdString()
                                                               : "'" + button->getButtonText().toStdString() + "'");
        return untipped;
    }
    if (dynamic_cast<juce::ScrollBar*>(&root) || dynamic_cast<juce::ComboBox*>(&root) ||
        dynamic_cast<juce::TextEditor*>(&root))
        return untipped;
    for (juce::Component* child : root.getChildren())
        for (std::string& name : UntippedIconButtons(*child)) untipped.push_back(std::move(name));
    return untipped;
}

} // namespace terntest
