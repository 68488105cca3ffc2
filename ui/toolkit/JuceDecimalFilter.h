// A text-editor input filter that keeps the field a decimal number in the "C" locale: an input is
// inserted only when the editor's text with the input in place of the selection reads
// whole as such a number (white space around it allowed); otherwise nothing is inserted.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class JuceDecimalFilter : public juce::TextEditor::InputFilter {
public:
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};
