// An alert backend for tests, installed for its lifetime: records every alert shown and
// answers with the queued buttons; with the queue empty, it presses what headless mode
// would press with the answer no.
#pragma once

#include "ui/Alerts.h"

#include <deque>
#include <vector>

namespace host {

class ScriptedAlerts : public AlertBackend {
public:
    std::deque<int32_t> answers; // buttons to press, in order (given as they are)
    std::vector<ShownAlert> shown;

    ScriptedAlerts() : mPrevious(SetAlertBackend(this)) {}
    ~ScriptedAlerts() override { SetAlertBackend(mPrevious); }
    ScriptedAlerts(const ScriptedAlerts&) = delete;
    ScriptedAlerts& operator=(const ScriptedAlerts&) = delete;

    int32_t ShowAlert(const ShownAlert& alert) override
    {
        shown.push_back(alert);
        if (answers.empty()) return HeadlessButton(alert, HeadlessAnswer::kNo);
        const int32_t button = answers.front();
        answers.pop_front();
        return button;
    }

private:
    AlertBackend* mPrevious;
};

} // namespace host
