// The menu actions that work on the selected boxes and the EIs they belong to: check out
// the selection's EIs, commit, detach, remove boxes from their EI, remember the current EI
// and make an insertion point of it, export the document's group and open the result.
// Each runs on the main thread when its menu entry is chosen, reports to the user itself
// and runs its orders directly (remote false). Main thread only.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <map>

class LxEiActions {
public:
    // Checks out, with the given parts, the EIs (type > 1) of the selected boxes, in
    // ascending id order; a failed order is shown as a warning.
    static void CheckOutSelection(const host::UIDRef& document, int32_t documentId, bool layout, bool content);
    // Lets TernCore bring the document's grouped and anchored items in line, pushes every
    // tag's text into the EI contents and confirms with the host alert
    // "0x186200kCommitCompletedStringKey".
    static void CommitEI(const host::UIDRef& document);
    // Remembers the selection's common EI as the document's current EI when it is one EI
    // of type > 100; otherwise asks for one EI and leaves the table as it was.
    static void SelectCurrentEI(const host::UIDRef& document, int32_t documentId);
    // Makes an insertion point of the document's current EI at the text caret (documents
    // of kind 1 only). Once a current EI was found its entry is erased, whatever happens.
    static void CreateInsertionPoint(const host::UIDRef& document, int32_t documentId);
    // Detaches the selected boxes' EIs (type > 1) from their boxes on the master spreads:
    // unlocked, item data reset, data tags removed. Every selected box must lie on a
    // master page; the first that does not ends the action with nothing changed.
    static void DetachEI(const host::UIDRef& document, int32_t documentId);
    // Removes the selected boxes from their EI (`grouping`: with the inline items of their
    // stories) and confirms it.
    static void RemoveBoxesFromEI(const host::UIDRef& document, bool grouping);
    // Checks the document in keeping it checked out, asks the server to export the CE's
    // group and opens the "URL" it answers (http and https only, TernUrlOpener).
    static void ExportAndOpen(const host::UIDRef& document);

    // The current EI of each server document id (process-wide, empty at load; entries of
    // closed documents stay). The enabling rule of the insertion-point action reads it.
    static std::map<int32_t, int32_t>& CurrentEis();
    // The current EI of `documentId`, 0 when none.
    static int32_t CurrentEi(int32_t documentId);
};
