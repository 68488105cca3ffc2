/*
 * Gives the same check as the decimal filter an integer parser, also fixed to the "C" locale, so
 * regional settings play no part.
 */
#include "JuceIntegerFilter.h"

#include "OvLocaleNumbers.h"
#include "OvTextCandidate.h"

juce::String JuceIntegerFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    return OvInputIfParsed(editor, newInput, [](const wchar_t* text) { return ParseIntInLocale(text, "C"); });
}
