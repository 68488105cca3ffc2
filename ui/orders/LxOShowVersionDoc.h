// Opens stored versions of system documents for viewing. Each entry is either fetched
// from the server or copied from the user's own copy (Copias/Paginas/<id>), placed in the
// document's VersionControl folder and opened as a plain document: the opened version
// keeps no system data (document record, EI table, page and item records, data tags,
// annotations), so it cannot be checked in. Main thread only.
//
// Entries run in order; a failed one does not stop the others. The first failure (a
// refused or unanswered download, an unusable name) becomes the order's result; a version
// already open stays as it is, a missing local copy is skipped.
#pragma once
#include "LxOrden.h"

#include <cstdint>
#include <string>
#include <vector>

class LxDocument;

class LxOShowVersionDoc : public LxOrden {
public:
    // Type 27, no entries.
    explicit LxOShowVersionDoc(bool remote);

    // Appends an entry: a server version (`local` false) or the user's copy named `fileName`.
    void AddVersion(int32_t documentId, int32_t version, bool local, const std::wstring& fileName);

    // Runs every entry; signals last when remote.
    void Ejecutar() override;

    struct Entry {
        int32_t documentId = 0;
        int32_t version = 0;
        bool local = false;
        std::wstring fileName;
    };
    const std::vector<Entry>& GetEntries() const { return mEntries; }

    // Removes the system data of an opened version and saves it.
    static void StripSystemData(LxDocument& document);

private:
    void Run();
    // Downloads the version into Temp, moves it to VersionControl/<id> and opens it.
    void FetchVersion(int32_t documentId, int32_t version);
    // Copies Copias/Paginas/<id>/<name> (".indd" added to a name without extension) to
    // VersionControl/<id>/<name> and opens it.
    void OpenLocalVersion(int32_t documentId, const std::wstring& fileName);
    void OpenVersionFile(const std::wstring& path);
    void AskRemoveLocalInfo(const std::wstring& path);
    void Fail(int32_t code, const std::wstring& text);

    std::vector<Entry> mEntries;
};
