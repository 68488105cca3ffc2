/*
 * Turns a message box into one host alert and hands the alert's answer back as the box's result.
 * The message and question methods differ only in the buttons and detail they pass to Show, which
 * maps the icon, marks the texts as final and translates the button captions. RunModalDialog
 * builds its alert itself and runs none of the dialog's content.
 */
#include "OvHostDialogBackend.h"

#include "OvTranslate.h"
#include "ui/Alerts.h"

namespace {

// Texts of message boxes arrive translated (or are data): the host shows them as given.
host::PMString Shown(const std::wstring& text)
{
    host::PMString s(text);
    s.SetTranslatable(false);
    return s;
}

// Copies the characters at once, since the pointer belongs to the juce::String.
host::PMString Shown(const juce::String& text) { return Shown(std::wstring(text.toWideCharPointer())); }

host::AlertIcon IconOf(int32_t icon)
{
    switch (icon) {
    case kOvIconQuestion:
        return host::AlertIcon::kQuestion;
    case kOvIconWarning:
        return host::AlertIcon::kWarning;
    case kOvIconInformation:
        return host::AlertIcon::kInformation;
    default:
        return host::AlertIcon::kNone;
    }
}

// Callers read the answer by button position: with {Yes, No}, 1 is Yes and 2 is No, so reordering
// `buttons` changes what an answer means. Title, message and detail must come in translated; only
// the captions are looked up here.
int32_t Show(int32_t icon, const juce::String& title, const juce::String& message, const juce::String& detail,
             std::vector<const wchar_t*> buttons)
{
    host::Alert alert;
    alert.icon = IconOf(icon);
    alert.title = Shown(title);
    alert.message = Shown(message);
    alert.detail = Shown(detail);
    for (const wchar_t* b : buttons) alert.buttons.push_back(Shown(Translate(b)));
    return host::ModalAlert(alert);
}

} // namespace

int32_t OvHostDialogBackend::RunModalDialog(OvJuceDialogComponent&, const std::wstring& title, bool)
{
    host::Alert alert;
    alert.title = Shown(title);
    // The explicit std::wstring picks the overload: a bare wide literal converts to juce::String
    // as well, and the call would be ambiguous.
    alert.message = Shown(std::wstring(L"This dialog needs a display."));
    static_cast<void>(host::ModalAlert(alert));
    // 0 is also how a successful login ends, so a caller needs a sign of its own, as
    // OvLocalLoginDialog::LoggedIn is.
    return 0;
}

void OvHostDialogBackend::ShowMessage(int32_t icon, const juce::String& title, const juce::String& message)
{
    static_cast<void>(Show(icon, title, message, {}, {L"Ok"}));
}

int32_t OvHostDialogBackend::AskText(int32_t icon, const juce::String& title, const juce::String& message,
                                     std::wstring&)
{
    return Show(icon, title, message, {}, {L"Ok", L"Cancel"});
}

void OvHostDialogBackend::ShowMessageWithDetail(int32_t icon, const juce::String& title,
                                                const juce::String& message, const juce::String& detail)
{
    static_cast<void>(Show(icon, title, message, detail, {L"Ok"}));
}

int32_t OvHostDialogBackend::AskYesNo(int32_t icon, const juce::String& title, const juce::String& question)
{
    return Show(icon, title, question, {}, {L"Yes", L"No"});
}

int32_t OvHostDialogBackend::AskYesNoWithDetail(int32_t icon, const juce::String& title,
                                                const juce::String& question, const juce::String& detail)
{
    return Show(icon, title, question, detail, {L"Yes", L"No"});
}
