// Modal alerts: an icon, a title, a message, an optional detail and one to three
// buttons, one of them the default. An alert returns the number of the button pressed
// (1 to 3).
//
// Alerts go to a backend. A backend installed with SetAlertBackend (tests) comes first;
// otherwise, with the UI on (ui/UiMode.h), JUCE alert windows; otherwise standard error:
// one line "Alert: <title>: <message>" (the message's further lines and the detail
// indented under it), an alert with one button presses it, and a question (two or three
// buttons) takes the headless answer: yes presses button 1, no button 2.
#pragma once

#include "core/HostIds.h"
#include "ui/PMString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The button that closed an alert with one button.
constexpr int32_t kAlertOK = 1;
// The buttons of a question that answer yes and no.
constexpr int32_t kAlertYes = 1;
constexpr int32_t kAlertNo = 2;
constexpr int32_t kAlertMaxButtons = 3;

// The title of alerts that give none: the host's name.
inline constexpr const wchar_t* kAlertDefaultTitle = L"ternhost";

enum class AlertIcon : int32_t { kNone = 0, kQuestion = 1, kWarning = 2, kInformation = 3, kError = 4 };

// An alert as its caller asks for it. Texts are plain or string keys (PMString).
struct Alert {
    AlertIcon icon = AlertIcon::kNone;
    PMString title;                // empty: kAlertDefaultTitle
    PMString message;
    PMString detail;               // optional
    std::vector<PMString> buttons; // one to three; none: one "OK"; more: the first three
    int32_t defaultButton = 1;     // 1 to the number of buttons; otherwise 1
};

// An alert as it is shown: texts translated, buttons and default button valid.
struct ShownAlert {
    AlertIcon icon = AlertIcon::kNone;
    std::wstring title;
    std::wstring message;
    std::wstring detail;
    std::vector<std::wstring> buttons;
    int32_t defaultButton = 1;
    bool startup = false; // shown during start-up

    bool IsQuestion() const { return buttons.size() > 1; }
};

class AlertBackend {
public:
    virtual ~AlertBackend() = default;
    // Shows `alert` modally; returns the number of the button pressed.
    virtual int32_t ShowAlert(const ShownAlert& alert) = 0;
};

// The headless answer to questions (`ternhost --answer yes|no`); no by default.
enum class HeadlessAnswer { kNo, kYes };
void SetHeadlessAnswer(HeadlessAnswer answer);
HeadlessAnswer GetHeadlessAnswer();
// The button that headless mode presses for `alert` with `answer`.
int32_t HeadlessButton(const ShownAlert& alert, HeadlessAnswer answer);

// The backend in use.
AlertBackend& GetAlertBackend();
// Installs `backend` (null: none, so the default one by UI mode); returns the one
// installed before (null when none was).
AlertBackend* SetAlertBackend(AlertBackend* backend);

// `alert` as it would be shown.
ShownAlert MakeShownAlert(const Alert& alert);

// Shows `alert`; returns the button pressed.
int32_t ModalAlert(const Alert& alert);
// A start-up alert with `message` (shown as it is) and one OK button; returns kAlertOK.
int32_t StartupModalAlert(const std::wstring& message);
// A start-up alert reporting an error, with `message` (shown as it is) and one OK
// button; returns kAlertOK.
int32_t StartupErrorAlert(const std::wstring& message);
// The host's alert for an edit a person made that failed with `error`: an error alert with
// the global error string (ErrorUtils), or a plain text naming the code when there is none.
void EditErrorAlert(ErrorCode error);

} // namespace host
