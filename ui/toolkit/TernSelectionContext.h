// What the selection observer last saw of the front document and the selection, kept for
// those who read it later: the host-UI suppression reads the two flags, query execution
// the two ids (sent as slots 1 and 2 of "Execute query"). Everything starts null, false
// or 0 and survives documents being closed until the next selection change rewrites it.
// Main thread only.
#pragma once

#include "core/HostIds.h"

#include <cstdint>

class TernSelectionContext {
public:
    // The last front document seen.
    static const host::UIDRef& FrontDocument() { return sFrontDocument; }
    static void SetFrontDocument(const host::UIDRef& document) { sFrontDocument = document; }
    // A selected page item belongs to an EI that is not among the document's locked EIs
    // (always false for a read-only document).
    static bool SelectionHasForeignEi() { return sForeignEi; }
    static void SetSelectionHasForeignEi(bool on) { sForeignEi = on; }
    // The front document has a server document id and is not read-only.
    static bool FrontDocEditable() { return sEditableDocument; }
    static void SetFrontDocEditable(bool on) { sEditableDocument = on; }
    // The front document's server id and its publication instance's id.
    static int32_t FrontDocumentId() { return sDocumentId; }
    static void SetFrontDocumentId(int32_t id) { sDocumentId = id; }
    static int32_t FrontPubInstanceId() { return sPubInstanceId; }
    static void SetFrontPubInstanceId(int32_t id) { sPubInstanceId = id; }

    // Back to the starting values (tests, shut-down).
    static void Reset()
    {
        sFrontDocument = host::UIDRef();
        sForeignEi = false;
        sEditableDocument = false;
        sDocumentId = 0;
        sPubInstanceId = 0;
    }

private:
    static inline host::UIDRef sFrontDocument{};
    static inline bool sForeignEi = false;
    static inline bool sEditableDocument = false;
    static inline int32_t sDocumentId = 0;
    static inline int32_t sPubInstanceId = 0;
};
