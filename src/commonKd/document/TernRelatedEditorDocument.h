// The related editor document of an InDesign document on the server: asks the server for a
// new one, writes the EI package under its id and uploads the package. Server errors are
// reported to the user, except in engine mode, where they are only logged. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class LxDocument;

class TernRelatedEditorDocument {
public:
    // Writes the document's EI package for the related document id; true when it was
    // written, with its path in `packagePath`.
    using PackageWriter = std::function<bool(int32_t relatedDocumentId, std::wstring& packagePath)>;

    // `document` must outlive the object.
    explicit TernRelatedEditorDocument(LxDocument& document);
    virtual ~TernRelatedEditorDocument() = default;
    TernRelatedEditorDocument(const TernRelatedEditorDocument&) = delete;
    TernRelatedEditorDocument& operator=(const TernRelatedEditorDocument&) = delete;

    // Sends the creation command (the document's server id and its first page's size in
    // points, 0 by 0 without pages); on success writes the package with `writePackage`
    // and uploads it as "EIEditorDoc", then deletes the package file. True when the
    // package was written and the upload succeeded. A failed creation writes no package;
    // a package not written is not uploaded (and its file, if any, stays).
    [[nodiscard]] bool Create(const PackageWriter& writePackage);

    // The id the server gave the new related editor document; 0 before.
    int32_t GetRelatedDocumentId() const { return mRelatedDocumentId; }
    // The package last written (deleted after the upload).
    const std::wstring& GetPackagePath() const { return mPackagePath; }

private:
    LxDocument& mDocument;
    int32_t mRelatedDocumentId = 0;
    std::wstring mPackagePath;
};
