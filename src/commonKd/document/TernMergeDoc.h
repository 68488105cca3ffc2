// Brings a newer server version of a document into the open document without closing it:
// downloads the server's file into the local repository, opens it beside the user's
// document and merges its layout into it, or, for an EI package, merges the package's
// content through the EI package merge (TernEiPackageMerge). Callers make one, call one
// operation and drop it. While a merge runs, TernCore's database observers are locked,
// the document flags of the documents involved are cleared and the model utilities'
// text-processing flag is set; all are given back their values on every exit. Main
// thread only.
#pragma once

#include "document/LxDocument.h"

#include <cstdint>
#include <map>
#include <string>

class SDInfoDoc;

class TernMergeDoc {
public:
    TernMergeDoc() = default;
    virtual ~TernMergeDoc() = default;
    TernMergeDoc(const TernMergeDoc&) = delete;
    TernMergeDoc& operator=(const TernMergeDoc&) = delete;

    // Downloads the version the record names into the repository's temporary folder (errors
    // shown) and merges it into `current`: kind 1 opens and merges its layout, then closes
    // it with its file deleted; kind 10 merges the package (the file stays). False when the
    // call fails, the record's file name is not a bare name, the file does not open or the
    // kind is neither; otherwise the merge's result.
    [[nodiscard]] bool MergeServerVersion(const SDInfoDoc& version, LxDocument& current);
    // Merges the server's last version into the open, writable document of kind 1 with
    // `documentId`. False when there is none, or the download or the merge fails.
    [[nodiscard]] bool MergeLastVersion(int32_t documentId);
    // Asks the server for the last version of `current` and opens the file it sends (in the
    // document's repository folder; no error dialogs) in `downloaded`, with the version's
    // record data. False when the call fails, the file name is not a bare name or the file
    // does not open.
    [[nodiscard]] bool DownloadLastVersion(LxDocument& downloaded, const LxDocument& current);
    // Merges the annotations and the layout of `downloaded` into `current` (keeping what
    // the user has checked out), applies the lock states, takes over the version number and
    // saves `current`. The layout merge's result: false when a thread could not be linked
    // completely or the host undid the merge (then nothing is saved).
    [[nodiscard]] bool MergeLayout(LxDocument& downloaded, LxDocument& current);
    // Merges an EI package into `current` through the installed EI package merge; the
    // document is not saved. True; the merge's exceptions (OvException "Invalid file: "
    // for an unusable package) leave through it.
    [[nodiscard]] bool Merge(const std::wstring& packageFile, LxDocument& current);
    // Stores the record's document id, version and kind and the page records of its pages
    // (a page number beyond the document's pages is skipped), then writes the document
    // record. True.
    bool ApplyDocumentInfo(LxDocument& document, const SDInfoDoc& record);
    // Downloads the editor document `name` (a bare file name) for `userId` into the
    // repository's temporary folder, merges it as an EI package (Merge) and deletes the
    // download. False when the name is not a bare name or the download fails (server errors
    // are shown unless the client runs as an engine); otherwise the merge's result.
    [[nodiscard]] bool MergeEditorDocument(int32_t userId, const std::wstring& name, LxDocument& current);
    // The package merge puts the content of package EI `from` into the document's EI `to`.
    void SetEiMapping(int32_t from, int32_t to) { mEiIdMap[from] = to; }
    // The package merge's option and its working folder.
    void SetWorkFolder(bool on, const std::wstring& folder)
    {
        mMergeFlag = on;
        mMergeText = folder;
    }

private:
    bool mMergeFlag = false;
    std::wstring mMergeText;
    std::wstring mDownloadedFile;
    std::wstring mDownloadFolder;
    std::map<int32_t, int32_t> mEiIdMap;
};
