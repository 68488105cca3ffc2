// Alerts. The host is headless: an alert goes to a backend that tests can replace;
// the default backend writes the alert to standard error and presses its only button.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The button that closed an alert: the first (and only) one, OK.
constexpr int32_t kAlertOK = 1;

class AlertBackend {
public:
    virtual ~AlertBackend() = default;
    // A modal alert during start-up with `message` and one OK button; returns the
    // button pressed.
    virtual int32_t StartupModalAlert(const std::wstring& message) = 0;
};

// The backend in use.
AlertBackend& GetAlertBackend();
// Installs `backend` (null: the default one); returns the one that was installed.
AlertBackend* SetAlertBackend(AlertBackend* backend);

// Shows a start-up modal alert with one OK button; returns the button pressed.
int32_t StartupModalAlert(const std::wstring& message);

} // namespace host
