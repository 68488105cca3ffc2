/*
 * Gives the shared candidate check a parser fixed to the "C" locale, so the decimal separator is a
 * point whatever the user's regional settings.
 */
#include "JuceDecimalFilter.h"

#include "OvLocaleNumbers.h"
#include "OvTextCandidate.h"

juce::String JuceDecimalFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    return OvInputIfParsed(editor, newInput, [](const wchar_t* text) { return ParseDoubleInLocale(text, "C"); });
}
