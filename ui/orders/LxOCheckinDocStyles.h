// The check-in of a document-styles document (kind 9), or the undo of its check-out:
// sends the document file and its style list to the server (137), or asks it to drop
// the check-out, and then closes the local document. Main thread only.
//
// A server refusal is shown by the server call and leaves the result as it was; the
// order's own failures become its result (9 no such document, 25 save, 36 no file path,
// 2 the file is missing).
#pragma once
#include "LxOrden.h"
#include "TernProtocol.h"

#include <cstdint>

class LxOCheckinDocStyles : public LxOrden {
public:
    static constexpr int32_t kType = tern::order::kCheckInDocStyles;

    explicit LxOCheckinDocStyles(bool remote);

    void SetDocumentId(int32_t id) { mDocumentId = id; }
    void SetUndo(bool undo) { mUndo = undo; }
    void SetKeepCheckedOut(bool keep) { mKeepCheckedOut = keep; }

    // Runs the check-in (or the undo); signals last when remote.
    void Ejecutar() override;

private:
    void Run();

    int32_t mDocumentId = 0;
    bool mUndo = false;
    bool mKeepCheckedOut = false;
};
