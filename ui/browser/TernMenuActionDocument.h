// The documents' popup menu: "Check out" (1050, privilege 10) and "Check out read only"
// (1051, privilege 13). A check-out asks the server for the pages of the selected
// documents (other kinds are skipped) and hands them to the shell's page check-out,
// which opens them at once on this thread. Main thread only.
#pragma once
#include "TernMenuAction.h"

class TernMenuActionDocument final : public TernMenuAction {
public:
    static constexpr int32_t kCheckOut = 1050, kCheckOutReadOnly = 1051;

    void Execute(int32_t id, const std::vector<TernItem*>& items) override;
    void FillMenu(const std::vector<TernItem*>& items, juce::PopupMenu& menu) override;

    // Sends 133 for the selected documents; no pages shows "The documents has no pages";
    // a failed check-out order shows its result text. A failed call is shown by the
    // server call.
    static void Checkout(const std::vector<TernItem*>& items, bool readOnly);
};
