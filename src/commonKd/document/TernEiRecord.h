// The record of one of a document's EIs (SDInfoEI) as the server receives it with the
// document: the check-in of TernDesk and the put of TernCore's engine both build it here.
#pragma once

#include "document/LxDocument.h"

#include <cstdint>

class ITernContentManager;
class SDInfoEI;

// When the record says the EI left the document.
enum class TernEiDetachedRule {
    kLeftLayout,         // status 2 or above and no longer in the document's layout
    kLeftLayoutOrMarked, // that, or marked detached in the document's EI table
};

// Fills `record`, a new record, for EI `eiId` of `document`: the EI id, the check-out flags
// the caller sends, the EI's page id from the document's EI table, `documentId`, the
// detached flag by `rule`, one layout record (page id, left, top, width, height, stacking)
// per entry of the EI's layout in `layouts` (the document's GetEiLayouts, built once for
// all the EIs a caller reports) unless its status is 1 or 2, and, with `contents`, the
// content manager's cached content of the EI (none when it has none).
void TernFillEiRecord(SDInfoEI& record, const LxDocument& document, const LxDocument::EiLayoutMap& layouts,
                      int32_t documentId, int32_t eiId, bool layoutCheckedOut, bool contentCheckedOut,
                      TernEiDetachedRule rule, ITernContentManager* contents);
