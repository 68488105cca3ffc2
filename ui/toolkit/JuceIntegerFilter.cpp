#include "JuceIntegerFilter.h"

#include "OvLocaleNumbers.h"
#include "OvTextCandidate.h"

#include <typeinfo>

juce::String JuceIntegerFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    const std::wstring candidate = OvTextCandidate(editor, newInput);
    try {
        static_cast<void>(ParseIntInLocale(candidate.c_str(), "C"));
    } catch (const std::bad_cast&) {
        return {};
    }
    return newInput;
}
