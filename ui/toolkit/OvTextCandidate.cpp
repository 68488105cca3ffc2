/*
 * Splices the input over the highlighted range: "1234" with "23" highlighted and input "9" gives
 * "194".
 */
#include "OvTextCandidate.h"

std::wstring OvTextCandidate(const juce::TextEditor& editor, const juce::String& input)
{
    const juce::String text = editor.getText();
    const juce::Range<int> selected = editor.getHighlightedRegion();
    const juce::String candidate = text.substring(0, selected.getStart()) + input + text.substring(selected.getEnd());
    return candidate.toWideCharPointer();
}
