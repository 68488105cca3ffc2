// Two facts about the front document and the selection, kept by the active-selection
// observer on each selection change and read by the UI suppression (SuppUISuppressedUI).
// Both start false. Main thread only.
#pragma once

class OvSelectionFlags {
public:
    // The front document has a server document id and is not read-only.
    static bool FrontDocManaged() { return sFrontDocManaged; }
    static void SetFrontDocManaged(bool on) { sFrontDocManaged = on; }
    // A selected page item belongs to an EI that is not among the document's locked EIs
    // (always false for a read-only document).
    static bool SelectionHasUnlockedEi() { return sSelectionHasUnlockedEi; }
    static void SetSelectionHasUnlockedEi(bool on) { sSelectionHasUnlockedEi = on; }

private:
    static inline bool sFrontDocManaged = false;
    static inline bool sSelectionHasUnlockedEi = false;
};
