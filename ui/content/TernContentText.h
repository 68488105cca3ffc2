// The content room's texts as JUCE strings, and its message boxes titled "Tern".
#pragma once
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "TernErrorManager.h"

#include <juce_core/juce_core.h>

// The translation of the English `text` (the catalogue key).
inline juce::String ContentText(const wchar_t* text) { return juce::String(Translate(text).c_str()); }

// A warning box: the translated `text` under the translated `title`.
inline void ContentWarning(const wchar_t* text, const wchar_t* title = L"Tern")
{
    TernErrorManager::Instance().ShowWarning(Translate(title), Translate(text));
}

// An information box: the translated `text` under "Tern".
inline void ContentInformation(const wchar_t* text)
{
    TernErrorManager::Instance().ShowNotice(Translate(L"Tern"), Translate(text));
}

// A yes/no question: the translated `question` under "Tern"; true for "Yes".
inline bool ContentAskYes(const wchar_t* question)
{
    return AskYesNo(kOvIconQuestion, ContentText(L"Tern"), ContentText(question)) == 1;
}
