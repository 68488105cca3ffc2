// The text an editor would hold after typing `input`: its text with the highlighted
// range replaced by `input`.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

std::wstring OvTextCandidate(const juce::TextEditor& editor, const juce::String& input);
