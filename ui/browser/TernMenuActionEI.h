// The EIs' popup menu: "Remove" (1053) takes the EIs out of the front document's layout
// without touching them on the server; "Rename" (1054) renames one EI on the server.
// Both need the front-document check: a front document, a selection of EIs only, each
// with an entry in the document's EI table that is content and layout checked out.
// "Remove" also needs privilege 50 in the first EI's configuration (scope its record
// field 10); "Rename" exactly one EI. Main thread only.
#pragma once
#include "TernMenuAction.h"

class TernMenuActionEI final : public TernMenuAction {
public:
    static constexpr int32_t kRemove = 1053, kRename = 1054;

    void Execute(int32_t id, const std::vector<TernItem*>& items) override;
    void FillMenu(const std::vector<TernItem*>& items, juce::PopupMenu& menu) override;

    // The front-document check above.
    static bool PassesFrontDocumentCheck(const std::vector<TernItem*>& items);
    // After "Yes" to the question: each EI's entry is marked detached (made when missing)
    // and every page item of the front document that carries one of the EIs, with the
    // items grouped with it, loses its EI id, EI type and preview name; the document's
    // record is written into the document at once, like the items' records.
    static void RemoveFromDocument(const std::vector<TernItem*>& items);
    // Asks the new name of the first EI and sends 171 (kind 6, the id, "Ei.ItemName", the
    // text); the response's update group is applied.
    static void Rename(const std::vector<TernItem*>& items);
};
