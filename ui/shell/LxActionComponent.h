// TernDesk's action component: enables, checks and runs the menu actions of the prefix
// 0x186200 (0x186200 + n), and takes over host action 0x1814, which its action filter
// routes here and which it hands on to the host's own component before it copies the
// master pages' autotag regions onto the action's pages (TernCopyMasterRegions).
//
// Two script-only actions, enabled while the front document has a file, write (0x1862E0)
// and load (0x1862E1) the annotation and autotag sidecars; a failure is shown with the
// sidecar's file name. No product flow writes sidecars.
//
// States: 0 disabled, 1 enabled, 3 enabled and checked; an action the rules leave alone
// keeps the state it had in the list. Actions whose work lies in subsystems that do not
// exist here (DAM images, the autotag engine: n = 49, 57, 102) stay disabled. The
// presets entry (n = 70) runs the presets dialog for a user with privilege 620; "create
// EI" (n = 73) makes an EI of the selected boxes in a pages document with EIs in use for
// a user with privilege 52 for its CE and stage. Main thread only.
#pragma once
#include "ui/ActionComponent.h"

#include <cstdint>

class LxActionComponent : public host::CActionComponent {
public:
    static constexpr int kSaveSidecarsNumber = 0xE0; // kTernSaveSidecarsActionID
    static constexpr int kLoadSidecarsNumber = 0xE1; // kTernLoadSidecarsActionID

    explicit LxActionComponent(host::HostObject* boss) : host::CActionComponent(boss) {}

    void UpdateActionStates(const host::ActionContext& context, host::ActionStateList* list,
                            host::PMPoint mousePoint, host::IPMUnknown* widget) override;
    void DoAction(const host::ActionContext& context, host::ActionID action, host::PMPoint mousePoint,
                  host::IPMUnknown* widget) override;

    // The states as UpdateActionStates writes them, with the offline mode and the kill-user
    // flag given (UpdateActionStates reads them from TernCore).
    static void UpdateStates(const host::ActionContext& context, host::ActionStateList* list, bool offline,
                             bool killed, host::PMPoint mousePoint = {}, host::IPMUnknown* widget = nullptr);

    // The display toggles: each processes TernCore's preference command with the value.
    // The command's result, or 1 when the command could not be made.
    static int32_t SetShowAnnotLayer(bool on);
    static int32_t SetShowAutotagLayer(bool on);
    static int32_t SetShowInsertionPoints(bool on);
    static int32_t SetShowRedPage(bool on);

    // Writes both sidecars of the document ("Could not write <file name>." for each failure);
    // true when both were written.
    static bool SaveSidecars(const host::UIDRef& document);
    // Loads each sidecar of the document that exists ("Could not read <file name>." for each
    // failure); true when none failed.
    static bool LoadSidecars(const host::UIDRef& document);

    // Checks in every open pages document that has EIs in use, each made the front one.
    static void CheckInAllDocuments();
    // After the user confirms, gives back the check-outs of every open pages document
    // with EIs in use, each made the front one.
    static void UndoCheckOutAllDocuments();
    // Removes the insertion points of EIs that no box of the document carries.
    static void CleanInsertionPoints(const host::UIDRef& document);
    // Downloads the document's styles master (140) into the document's folder, takes its
    // styles over and marks what still differs (TernDocStylesCheck), then tells the user;
    // without a master file there only the error is shown.
    static void UpdateDocumentStyles(const host::UIDRef& document);
};
