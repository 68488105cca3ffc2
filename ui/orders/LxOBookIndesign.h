// The book of system documents: a host book in the repository's Temp folder (or an open
// book of the same name, emptied first) that lists the open checked-out documents asked
// for, ordered by the lowest server order of their requested pages. Main thread only.
//
// Documents that are not open, or whose entry cannot be added, are left out silently; a
// book that cannot be created, opened or saved fails the order with code 36.
#pragma once
#include "LxOrden.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace host {
class Book;
}

class LxOBookIndesign : public LxOrden {
public:
    // Type 31.
    explicit LxOBookIndesign(bool remote);

    // Appends a page of a document, creating the document's entry.
    void AddPage(int32_t documentId, int32_t pageId) { mDocuments[documentId].push_back(pageId); }
    // The book's name; its extension is replaced by the book extension.
    void SetFileName(std::wstring name) { mFileName = std::move(name); }

    // Builds the book; signals last when remote.
    void Ejecutar() override;

    // The open book whose file stem equals `name` (upper-cased in the default locale),
    // in the order the books were opened; null when none.
    static host::Book* FindOpenBook(const std::wstring& name);

private:
    void Run();

    std::map<int32_t, std::vector<int32_t>> mDocuments;
    std::wstring mFileName;
};
