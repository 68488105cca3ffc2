#include "JuceDecimalFilter.h"

#include "OvLocaleNumbers.h"
#include "OvTextCandidate.h"

#include <typeinfo>

juce::String JuceDecimalFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    const std::wstring candidate = OvTextCandidate(editor, newInput);
    try {
        static_cast<void>(ParseDoubleInLocale(candidate.c_str(), "C"));
    } catch (const std::bad_cast&) {
        return {};
    }
    return newInput;
}
