// A new EI made from the boxes the user selected: the selection is filtered first
// (CollectBoxesForNewEI), then the create-EI dialog runs and the server makes the EI
// (CreateEIFromBoxes). The create-EI action (CreateEIFromSelection) runs both; the content palette
// runs the filter. Messages are titled "Tern" (the filter) or "Create EI" (the creation).
// Main thread only.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <set>

class LxDocument;

// Fills `boxes` (whose database names the document) with the selected page items, groups
// descended, that a new EI may take: items without EI, and items of an EI of type 0 or 1
// that the document has both checked out and locked. With `otherEiBoxIds`, a box of a page
// EI (type 1) that is not checked out and locked, lying on a page whose page EI is,
// leaves the candidates and gives its box id to the set instead. Boxes of other EIs are
// deselected and the user asked whether to go on; on any answer but Yes nothing is given
// (the set emptied). Nothing selected, or nothing left: an information message.
void CollectBoxesForNewEI(host::UIDList& boxes, std::set<int32_t>* otherEiBoxIds);

// Runs the create-EI dialog for the document and the first page of `boxes`, then asks the
// server for the EI (command 75). On success the boxes carry it (its original id and the
// chosen type), the document's EI table holds it checked out and locked with the type as
// its status, the user is told, `newEiId` (when given) gets the id, and the result is
// true. False, with nothing changed, when the dialog is cancelled or the server refuses.
[[nodiscard]] bool CreateEIFromBoxes(const host::UIDRef& document, const host::UIDList& boxes, int32_t* newEiId);

// Makes a new EI of the selected boxes (CollectBoxesForNewEI, then CreateEIFromBoxes).
// Boxes of page EIs lying on pages whose page EI is checked out while theirs is not are
// taken too: the pages not checked out are checked out first, and checked in again
// (keeping nothing) once the EI is made; a failed check-out is shown and ends it before
// the dialog. The content palette, when open, shows the new EI; the items' locks follow
// the document's EI table afterwards. The new EI's id; 0 when none was made.
int32_t CreateEIFromSelection(const host::UIDRef& document);

// A new EI may be made in the document: a pages document with EIs in use, whose user
// holds privilege 52 for its CE and stage.
bool CanCreateEI(const LxDocument& document);
