// Action states and running actions. An update asks each component (ActionComponent.h)
// about its actions in the table (ActionTable.h), starting from each action's default
// state, then every suppressed-UI service about each action and its menu path: a
// disabled answer disables, a hidden one hides. A hidden or disabled action does not run.
// Main thread only.
#pragma once

#include "ui/ActionComponent.h"

#include <string>
#include <vector>

namespace host {

class SuppressedUIServices;

// An action's state as the menu shows it.
struct ActionStatus {
    ActionID action;
    bool known = false;               // in the action table
    int32_t state = kActionDisabled;  // as the component left it, or 0 when suppressed
    bool hidden = false;              // a suppressed-UI service hides it
    std::wstring text;                // the entry's text as shown
    std::wstring menuPath;

    bool IsEnabled() const { return known && !hidden && (state & kActionEnabled) != 0; }
    bool IsChecked() const { return (state & kActionChecked) != 0; }
};

class ActionManager {
public:
    // The states of `actions` (in that order) in the current context. An action outside
    // the table is not known; one whose component class has no action component is
    // disabled. `services` null: the suppressed-UI services are made for this update.
    static std::vector<ActionStatus> UpdateActionStates(const std::vector<ActionID>& actions, PMPoint mousePoint = {},
                                                        IPMUnknown* widget = nullptr,
                                                        const SuppressedUIServices* services = nullptr);
    // The states of every action with a menu entry, in the table's order.
    static std::vector<ActionStatus> UpdateMenuStates();
    // One action's state.
    static ActionStatus ActionState(ActionID action);
    // Runs `action` through its component's DoAction when its state allows; false (and
    // nothing runs) when the action is unknown, disabled or hidden.
    [[nodiscard]] static bool InvokeAction(ActionID action, PMPoint mousePoint = {}, IPMUnknown* widget = nullptr);
};

} // namespace host
