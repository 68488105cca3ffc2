// The check-out of document-styles documents: asks the server for them (136), moves each
// file that arrives into the user's DocStyles/<id> folder and opens it as a document of
// kind 9 with its server id. Main thread only.
//
// Results: the server's code and text when it refuses (36 without an answer); 36 for a
// record that cannot be read or names no bare file; 34 with the path of a file that does
// not open. The documents opened before a failure stay open.
#pragma once
#include "LxOrden.h"
#include "TernProtocol.h"

#include <cstdint>
#include <vector>

class LxOCheckoutDocStyles : public LxOrden {
public:
    static constexpr int32_t kType = tern::order::kCheckOutDocStyles;

    explicit LxOCheckoutDocStyles(bool remote);

    void AddDocument(int32_t documentId) { mDocuments.push_back(documentId); }
    // The request's read-only flag: kept, but a check-out of styles is the same either way.
    void SetSoloLectura(bool on) { mReadOnly = on; }
    bool GetSoloLectura() const { return mReadOnly; }
    const std::vector<int32_t>& GetDocuments() const { return mDocuments; }

    // Runs the check-out; signals last when remote.
    void Ejecutar() override;

private:
    void Run();

    std::vector<int32_t> mDocuments;
    bool mReadOnly = false;
};
