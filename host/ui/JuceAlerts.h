// The alert backend with the UI on: a modal JUCE alert window per alert. The default
// button answers Return; Escape or closing the window presses the button that headless
// mode would press with the answer no. Without a running JUCE message manager, alerts go
// to `fallback`.
#pragma once

#include "ui/Alerts.h"

namespace host {

class JuceAlerts : public AlertBackend {
public:
    explicit JuceAlerts(AlertBackend& fallback) : mFallback(fallback) {}
    int32_t ShowAlert(const ShownAlert& alert) override;

private:
    AlertBackend& mFallback;
};

} // namespace host
