// The libraries' popup menu: "Check out" (1044, privilege 1088), "Check out read only"
// (1045, privilege 1089), "Undo check out" (1048), "Check in" (1046) and "Check in
// version" (1047), each of these three enabled when a selected library is open in the
// host, and "Delete" (1049, privilege 1092). Check-outs and error messages go to the
// orders (TernOrderCalls); the server commands are run here. Main thread only.
#pragma once
#include "TernMenuAction.h"

class TernMenuActionLibrary final : public TernMenuAction {
public:
    static constexpr int32_t kCheckOut = 1044, kCheckOutReadOnly = 1045, kCheckIn = 1046, kCheckInVersion = 1047,
                             kUndoCheckOut = 1048, kDelete = 1049;

    void Execute(int32_t id, const std::vector<TernItem*>& items) override;
    void FillMenu(const std::vector<TernItem*>& items, juce::PopupMenu& menu) override;

    // The ids of the selected libraries, once each.
    static void Checkout(const std::vector<TernItem*>& items, bool readOnly);
    // One open library: closed, copied to Copias/Libraries/<id>, sent with 161; then
    // reopened (`keepCheckedOut`) or its file deleted, the update group applied and the
    // old local versions pruned. Not open: code 9 "Library Id <id>"; no file path: 36;
    // a file gone: 2 with the path. A failed call leaves the file and the copy.
    static void CheckinLibrary(const TernItem* library, bool keepCheckedOut);
    // One 161 with undo for every selected library; then those open are closed read-only.
    static void UndoCheckout(const std::vector<TernItem*>& items);
    // After "Yes": one 162 per selected library (each id once); a failure does not stop
    // the others.
    static void Delete(const std::vector<TernItem*>& items);
};
