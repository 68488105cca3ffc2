// Undo check-out: gives checked-out EIs back to the server without checking anything in
// (SCUndoCheckOut); on success the local document holding them is closed, its annotations
// sidecar deleted and its folder removed. Main thread only (LxOrden's contract).
//
// The document is the open, writable pages document (kind 1) whose EI table holds the
// lowest EI id; every EI id is sent. No such document: result 38, "Id EI: <lowest id>"
// (0 when there are none). A refused or unanswered call is shown by the server call; a
// remote order also takes it as its result (the server's code and text, 36 without a
// response), a direct one leaves its result at 0.
#pragma once
#include "document/LxDocument.h"
#include "TernProtocol.h"
#include "LxOrden.h"

#include <cstdint>
#include <set>

class LxODeshacerRetirarPagina : public LxOrden {
public:
    static constexpr int32_t kType = tern::order::kUndoCheckOut;

    explicit LxODeshacerRetirarPagina(bool remote);

    void AddEi(int32_t eiId) { mEiIds.insert(eiId); }
    // A server page id whose page EI, when in use in the page's document, joins the EIs.
    void AddPage(int32_t pageId) { mPageIds.insert(pageId); }

    // Signals last when remote.
    void Ejecutar() override;

    const std::set<int32_t>& GetEiIds() const { return mEiIds; }

private:
    void Run();
    // Adds the in-use page EI of every page id found among the open documents of the kind.
    void CollectEis();

    std::set<int32_t> mEiIds;
    std::set<int32_t> mPageIds;
    int32_t mKind = 1;
    LxDocument mDocument;
};
