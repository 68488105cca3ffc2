// The digital assets' texts as JUCE strings, and their warning box.
#pragma once
#include "OvTranslate.h"
#include "TernErrorManager.h"

#include <juce_core/juce_core.h>

// The translation of the English `message` (the catalogue key).
inline juce::String AssetText(const wchar_t* message) { return juce::String(Translate(message).c_str()); }

// A warning box whose title is the translated message (no message text).
inline void AssetWarning(const wchar_t* message) { TernErrorManager::Instance().ShowWarning(Translate(message), L""); }
