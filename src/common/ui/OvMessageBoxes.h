#pragma once
#include "OvJuceDialogComponent.h"

#include <cstdint>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

// Icon codes of the message boxes; any other value shows no icon.
enum OvMessageIcon : int32_t {
    kOvIconQuestion = 1,
    kOvIconWarning = 2,
    kOvIconInformation = 3,
};

// Where modal dialogs and message boxes are shown. The default backend opens
// JUCE windows and runs their modal loops; another backend (e.g. a test double)
// may be installed with SetDialogBackend. Used on the message thread only.
class OvDialogBackend {
public:
    virtual ~OvDialogBackend() = default;

    virtual int32_t RunModalDialog(OvJuceDialogComponent& content, const std::wstring& title,
                                   bool resizable) = 0;
    virtual void ShowMessage(int32_t icon, const juce::String& title, const juce::String& message) = 0;
    virtual int32_t AskText(int32_t icon, const juce::String& title, const juce::String& message,
                            std::wstring& text) = 0;
    virtual void ShowMessageWithDetail(int32_t icon, const juce::String& title,
                                       const juce::String& message, const juce::String& detail) = 0;
    virtual int32_t AskYesNo(int32_t icon, const juce::String& title, const juce::String& question) = 0;
    virtual int32_t AskYesNoWithDetail(int32_t icon, const juce::String& title,
                                       const juce::String& question, const juce::String& detail) = 0;
    // OK/Cancel with JUCE's own captions; 1 for OK. Backends that do not show it answer
    // as their AskYesNo does (1 accepts).
    virtual int32_t AskOkCancel(int32_t icon, const juce::String& title, const juce::String& question)
    {
        return AskYesNo(icon, title, question) == 1 ? 1 : 2;
    }
};

// The backend that shows real JUCE windows.
OvDialogBackend& GetJuceDialogBackend();

// Installs a backend and returns the previous one; null restores the JUCE backend.
// The caller keeps ownership.
OvDialogBackend* SetDialogBackend(OvDialogBackend* backend);
OvDialogBackend& GetDialogBackend();

// Runs the content in a modal dialog window and returns the value given to
// OvDialogManager::EndDialog, or 0 when the window was closed otherwise.
// The content stays owned by the caller.
int32_t RunModalDialog(OvJuceDialogComponent& content, const std::wstring& title, bool resizable);

// Message boxes. Titles and messages are shown as given; only the button
// captions are translated. Result 1 means accepted.
void ShowMessage(int32_t icon, const juce::String& title, const juce::String& message);
// Result 1 "Ok", 2 "Cancel", 0 closed otherwise; text is in/out whatever the result.
int32_t AskText(int32_t icon, const juce::String& title, const juce::String& message,
                std::wstring& text);
void ShowMessageWithDetail(int32_t icon, const juce::String& title, const juce::String& message,
                           const juce::String& detail);
// Result 1 "Yes", 2 "No", 0 closed with Escape or the close button.
int32_t AskYesNo(int32_t icon, const juce::String& title, const juce::String& question);
int32_t AskYesNoWithDetail(int32_t icon, const juce::String& title, const juce::String& question,
                           const juce::String& detail);
// Result 1 "OK", 2 "Cancel" (or closed otherwise); the captions are JUCE's, untranslated.
int32_t AskOkCancel(int32_t icon, const juce::String& title, const juce::String& question);
