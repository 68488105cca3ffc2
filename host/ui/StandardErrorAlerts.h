// The headless alert backend: writes each alert to standard error in one write,
// "Alert: <title>: <message>", further lines of the message and the detail's lines
// indented under it, and presses the button that the headless answer gives.
#pragma once

#include "ui/Alerts.h"

namespace host {

class StandardErrorAlerts : public AlertBackend {
public:
    int32_t ShowAlert(const ShownAlert& alert) override;
    // The text written for `alert`, new line included.
    static std::string Format(const ShownAlert& alert);
};

} // namespace host
