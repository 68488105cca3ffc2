// The EIs of a document registered with the server as a new system document: the items of
// EIs above type 100 sent as EIs to create, and, from the answer, the new EI ids put on
// the items, their tags and the document's EI table. Shared by the engine's registration
// of a document and the desktop import of the active document.
#pragma once

#include "document/LxDocument.h"
#include "SCCheckInCommands.h"

#include "core/HostIds.h"

#include <cstdint>
#include <map>
#include <vector>

// An EI the server made for one the document had: its insertion-point id (field 1), the id
// its items and tags take (field 2) and its type.
struct TernCreatedEi {
    int32_t insPointId = 0;
    int32_t itemId = 0;
    int32_t type = 0;
};

// Adds each EI above type 100 of the document's items once to `command` as an EI to create
// and returns its items grouped by EI; every other item loses its EI. Box ids and preview
// names are cleared on every item. `inline2` is GetPageItems' last switch.
std::map<int32_t, host::UIDList> TernCollectEisToRegister(LxDocument& document, SCRegisterDocPages& command,
                                                          bool inline2);

// The EIs of the server's answer, by the id the document had.
std::map<int32_t, TernCreatedEi> TernCreatedEis(const SCRegisterDocPages& command);

// Gives every group of a created EI its new id and type and retags it (object type 6);
// returns the new ids whose tags did not all change.
[[nodiscard]] std::vector<int32_t> TernRenumberRegisteredItems(const std::map<int32_t, host::UIDList>& groups,
                                                               const std::map<int32_t, TernCreatedEi>& created);

// Original id, name and status of each EI of the server's document record into the
// document's EI table.
void TernStoreRegisteredEiInfo(LxDocument& document, const SDInfoDoc& info);
