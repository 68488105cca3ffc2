// The text an editor would hold after typing `input`: its text with the highlighted
// range replaced by `input`.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <typeinfo>

std::wstring OvTextCandidate(const juce::TextEditor& editor, const juce::String& input);

// `input` when `parse` reads the editor's text with `input` in place (OvTextCandidate)
// without throwing std::bad_cast; nothing otherwise.
template <class Parse>
juce::String OvInputIfParsed(const juce::TextEditor& editor, const juce::String& input, Parse parse)
{
    const std::wstring candidate = OvTextCandidate(editor, input);
    try {
        static_cast<void>(parse(candidate.c_str()));
    } catch (const std::bad_cast&) {
        return {};
    }
    return input;
}
