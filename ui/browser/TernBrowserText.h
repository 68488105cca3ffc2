// The browser's texts as JUCE strings: translated catalogue keys and wide texts as they are.
#pragma once
#include "OvTranslate.h"

#include <juce_core/juce_core.h>

#include <string>

// The translation of the English `message` (the catalogue key).
inline juce::String TernText(const wchar_t* message) { return juce::String(Translate(message).c_str()); }
// A wide text unchanged.
inline juce::String TernJuce(const std::wstring& text) { return juce::String(text.c_str()); }
