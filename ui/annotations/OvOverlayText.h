// The overlays room's texts as JUCE strings.
#pragma once
#include "OvTranslate.h"

#include <juce_core/juce_core.h>

// The translation of the English `text` (the catalogue key).
inline juce::String OverlayText(const wchar_t* text) { return juce::String(Translate(text).c_str()); }
