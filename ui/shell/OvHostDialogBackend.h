// The dialog backend of TernDesk without a display: message boxes become the host's
// alerts (headless: a line on standard error, questions answered by `--answer`), and a
// modal dialog opens no window: it is reported as an alert and ends with 0.
#pragma once
#include "OvMessageBoxes.h"

class OvHostDialogBackend : public OvDialogBackend {
public:
    // Reports the dialog by its title; returns 0 (no content ran).
    int32_t RunModalDialog(OvJuceDialogComponent& content, const std::wstring& title, bool resizable) override;
    void ShowMessage(int32_t icon, const juce::String& title, const juce::String& message) override;
    // Ok (1) or Cancel (2) as the alert answers; the text stays as it was.
    int32_t AskText(int32_t icon, const juce::String& title, const juce::String& message,
                    std::wstring& text) override;
    void ShowMessageWithDetail(int32_t icon, const juce::String& title, const juce::String& message,
                               const juce::String& detail) override;
    // Yes (1) or No (2) as the alert answers.
    int32_t AskYesNo(int32_t icon, const juce::String& title, const juce::String& question) override;
    int32_t AskYesNoWithDetail(int32_t icon, const juce::String& title, const juce::String& question,
                               const juce::String& detail) override;
};
