// The import of an open document as a document-styles document: saves it and sends its
// file and style list to the server (134); the server's acceptance closes it. Main
// thread only; run directly by the UI action.
//
// A server refusal is shown by the server call and leaves the document open and the
// result as it was; the order's own failures become its result (25 save, 36 no file
// path, 2 the file is missing).
#pragma once
#include "document/LxDocument.h"
#include "TernProtocol.h"
#include "LxOrden.h"

#include <cstdint>

class LxOImportDocStyles : public LxOrden {
public:
    static constexpr int32_t kType = tern::order::kImportDocStyles;

    LxOImportDocStyles(const LxDocument& document, bool remote);

    // Runs the import; signals last when remote.
    void Ejecutar() override;

private:
    void Run();

    LxDocument mDocument;
};
