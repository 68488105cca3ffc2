// TernDesk's suppressed-UI service: before the host shows or enables a widget, an action
// or a menu path, or starts a drag, it answers whether to suppress it (true suppresses).
// The answers come from the user's privileges on the front document, the check-out state
// of its EIs, the selection flags (TernSelectionContext) and the offline state. Stateless;
// main thread only.
//
// A managed front document is one that is not read-only and has a CE id or a stage id.
// Widgets are asked by their widget ID (IControlView); the widgets 1538 and 1540 and drags
// also look at their inner widget: the first widget of the widget's panel data.
#pragma once

#include "ui/SuppressedUI.h"

#include <cstdint>
#include <string>

class SuppUISuppressedUI : public host::CSuppressedUI {
public:
    using CSuppressedUI::CSuppressedUI;

    bool IsWidgetDisabled(host::IPMUnknown* widget) override;
    bool IsWidgetHidden(host::IPMUnknown* widget) override;
    bool IsDragDropDisabled(host::IPMUnknown* widget) override;
    bool IsActionDisabled(host::ActionID action) override;
    bool IsActionHidden(host::ActionID action) override;
    bool IsMenuPathDisabled(const std::wstring& menuPath) override;
    bool IsMenuPathHidden(const std::wstring& menuPath) override;

    // The tests behind the answers, on the current front document.
    // True when the front document is managed and the user lacks `privilege` for its CE
    // and stage; false otherwise.
    static bool Lacks(int32_t privilege);
    // False only when the front document is managed, the selected text's frame carries an
    // EI and the user has privilege 1121; true otherwise.
    static bool SelectedEiPrivilege();
    // For a writable server document of kind 1: true with privilege 1124, else true when
    // any EI of its table is not both locked and checked out. False for other documents.
    static bool EiStateTest();
    // False without a front document, true for a read-only one; otherwise true when every
    // page's EI is both locked and checked out.
    static bool PagesEisReady();
    // TernDesk's own actions: true offline or without `privilege` (no CE, no stage).
    static bool TernAction(int32_t privilege);
};
