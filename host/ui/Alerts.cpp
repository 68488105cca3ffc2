/*
 * Turns alerts into ShownAlert values and hands each to the current backend, whose answer
 * ModalAlert returns. Ordinary alerts go through MakeShownAlert, which converts the texts and
 * corrects the buttons; startup alerts are filled in directly from the caller's text. The backend
 * is chosen anew for each alert: one that was set wins, then JUCE with the UI on, else standard
 * error.
 */
#include "ui/Alerts.h"

#include "model/Change.h"
#include "ui/JuceAlerts.h"
#include "ui/StandardErrorAlerts.h"
#include "ui/StringTables.h"
#include "ui/UiMode.h"

#include <atomic>

namespace host {

namespace {

std::atomic<AlertBackend*> gBackend{nullptr};
std::atomic<HeadlessAnswer> gAnswer{HeadlessAnswer::kNo};

int32_t Show(ShownAlert alert) { return GetAlertBackend().ShowAlert(alert); }

ShownAlert StartupAlert(AlertIcon icon, const std::wstring& message)
{
    ShownAlert alert;
    alert.icon = icon;
    alert.title = kAlertDefaultTitle;
    alert.message = message;
    alert.buttons = {L"OK"};
    alert.startup = true;
    return alert;
}

} // namespace

void SetHeadlessAnswer(HeadlessAnswer answer) { gAnswer.store(answer); }
HeadlessAnswer GetHeadlessAnswer() { return gAnswer.load(); }

int32_t HeadlessButton(const ShownAlert& alert, HeadlessAnswer answer)
{
    if (!alert.IsQuestion()) return kAlertOK;
    return answer == HeadlessAnswer::kYes ? kAlertYes : kAlertNo;
}

AlertBackend& GetAlertBackend()
{
    static StandardErrorAlerts standardError;
    // Built on standardError and so declared after it; statics are destroyed in reverse order, so
    // standardError also goes last.
    static JuceAlerts juce(standardError);
    if (AlertBackend* backend = gBackend.load()) return *backend;
    if (IsUiEnabled()) return juce;
    return standardError;
}

// Returns the previous backend so a caller can put it back; null brings back the choice by UI
// mode.
AlertBackend* SetAlertBackend(AlertBackend* backend) { return gBackend.exchange(backend); }

ShownAlert MakeShownAlert(const Alert& alert)
{
    ShownAlert shown;
    shown.icon = alert.icon;
    shown.title = alert.title.empty() ? kAlertDefaultTitle : ShownText(alert.title);
    shown.message = ShownText(alert.message);
    shown.detail = ShownText(alert.detail);
    for (const PMString& button : alert.buttons) {
        if (shown.buttons.size() == kAlertMaxButtons) break;
        shown.buttons.push_back(ShownText(button));
    }
    if (shown.buttons.empty()) shown.buttons.push_back(ShownText(PMString(L"OK")));
    const auto count = static_cast<int32_t>(shown.buttons.size());
    // Buttons count from 1. With two buttons a default of 2 stands, while 0 or 3 becomes 1; the
    // count is taken after extra buttons were cut and an empty list got its OK.
    shown.defaultButton = alert.defaultButton >= 1 && alert.defaultButton <= count ? alert.defaultButton : 1;
    return shown;
}

int32_t ModalAlert(const Alert& alert) { return Show(MakeShownAlert(alert)); }

int32_t StartupModalAlert(const std::wstring& message)
{
    Show(StartupAlert(AlertIcon::kWarning, message));
    return kAlertOK;
}

int32_t StartupErrorAlert(const std::wstring& message)
{
    Show(StartupAlert(AlertIcon::kError, message));
    return kAlertOK;
}

void EditErrorAlert(ErrorCode error)
{
    std::wstring message = ErrorUtils::PMGetGlobalErrorString();
    // Used when no error text was set: code 5 gives "The change could not be made (error 5)."
    if (message.empty()) message = L"The change could not be made (error " + std::to_wstring(error) + L").";
    Alert alert;
    alert.icon = AlertIcon::kError;
    alert.message = PMString(message);
    static_cast<void>(ModalAlert(alert));
}

} // namespace host
