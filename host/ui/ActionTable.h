// The action table: every action with the menu entry and the component that answers for
// it. Plug-ins register their actions while the host collects their registrations; the
// host adds its own. The table is built from the registrations (the host's first, then
// the plug-ins' in registration order) and the action filters (ActionFilter.h), and is
// built again when either changes. Main thread only.
#pragma once

#include "core/HostIds.h"
#include "ui/ActionComponent.h"
#include "ui/PMString.h"
#include "ui/VirtualKey.h"

#include <string>
#include <vector>

namespace host {

// A key that runs an action from the keyboard: `key` with `modifiers` (VirtualKey.h's
// bits); no key: none.
struct ActionShortcut {
    VirtualKey key;
    uint32_t modifiers = 0;
    bool IsSet() const { return key != kVirtualNullKey; }
};

// An action: its menu entry (none when `menuPath` is empty: the action runs from
// widgets or scripts only), its text and the component class that updates and runs it.
struct ActionDefinition {
    ActionID action;
    std::wstring menuPath;  // the menu that holds the entry, e.g. "Main:&Tern"
    PMString text;          // translatable: a string-table key, or a text shown as it is
    ClassID component;      // a class with IActionComponent
    double position = 0;    // order within its menu
    int32_t defaultState = kActionEnabled; // the state components start from
    ActionShortcut shortcut{};              // shown in the menu, taken by the layout view's keys
    bool separatorAbove = false;            // a line above the entry (none at the menu's top)
};

// Registers `def` for `owner`; returns an error text (empty on success). An action
// already registered (by a plug-in or the host) is refused, as is an invalid ID or
// component class.
[[nodiscard]] std::string RegisterAction(PluginID owner, const ActionDefinition& def);
// Drops every action of `owner`.
void UnregisterActions(PluginID owner);
// The host's own actions changed (palettes came or went: WindowMenu.h); the table is
// built again at its next use.
void NoteHostActionsChanged();

// The host's own actions.
constexpr ActionID kOverrideAllMasterItemsAction{0x1814};
constexpr ClassID kHostActionComponentBoss{0x180A};

class ActionTable {
public:
    struct Entry {
        ActionDefinition def; // after the filters
        PluginID owner;       // 0: the host's own
        ClassID registeredComponent; // before the filters
    };

    // The table as the registrations and filters are now; valid until the next call
    // (which rebuilds it when they changed).
    static const ActionTable& Current();

    const std::vector<Entry>& Entries() const { return mEntries; }
    // Null when `action` is not in the table.
    const Entry* Find(ActionID action) const;

private:
    std::vector<Entry> mEntries;
    std::vector<ClassID> mFilters;
    uint64_t mGeneration = ~uint64_t(0);
};

} // namespace host
