// Fetches system documents from the editorial server into the user's local repository,
// opens them as the server's documents (id, version, server reference, EI table) and keeps
// them open for the caller, which takes pages from them and closes them again. One object
// serves one fetch; the map holds the documents of the last one. Main thread only.
#pragma once

#include "document/LxDocument.h"
#include "document/LxPage.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class TernDocFromServer {
public:
    TernDocFromServer() = default;
    // Forgets the documents (without closing them) and removes the temporary paths.
    virtual ~TernDocFromServer();
    TernDocFromServer(const TernDocFromServer&) = delete;
    TernDocFromServer& operator=(const TernDocFromServer&) = delete;

    void AddDocument(int32_t documentId) { mDocumentIds.insert(documentId); }
    void AddPage(int32_t pageId) { mPageIds.insert(pageId); }
    void AddEi(int32_t eiId) { mEiIds.insert(eiId); }
    void AddObject(int32_t objectId) { mObjectIds.insert(objectId); }
    void SetTransactionId(int32_t id) { mTransactionId = id; }
    void SetUserId(int32_t id) { mUserId = id; }
    void SetNonOwnedTransaction(bool on) { mNonOwnedTransaction = on; }
    void AddTemporaryPath(const std::wstring& path) { mTempPaths.push_back(path); }
    // Limits the put's and the preview's PDFs to the presets added here (none: every preset).
    void AddPresetFilter(int32_t presetId) { mPresetFilter.insert(presetId); }
    void SetPagePreset(int32_t pageId, int32_t presetId) { mPagePresets[pageId] = presetId; }
    void SetPutFlag(bool on) { mPutFlag = on; }

    // Engine work set (TernCore, TernDocFromServerWorkSet.cpp). Main thread only.
    // Tells the server that the document's fetch is undone (the EIs it has checked out for
    // content or layout), then closes it as CloseDocument(id, 1). Throws OvSoapException
    // with the server's code and text when refused; the document then stays open and in
    // the map.
    void UndoGetDocument(LxDocument& document);
    // Undoes every open document in id order; a refused undo still closes the document
    // locally. Throws nothing of the program's.
    void UndoGetAll();
    // Exports `page` with the preset (empty: the host's first) to the repository's PDF
    // folder as PDF_<user>_<page>.pdf, or PDF_<user>_<page>OP_(P<preset>).pdf for a
    // further preset; `width` and `height` get the page size. The path, empty when the
    // export failed.
    std::wstring MakePdfName(const LxPage& page, const std::wstring& presetName, const std::wstring& exportText,
                             double& width, double& height, int32_t presetId, bool furtherPreset) const;
    // Joins the PDFs of the open server document's pages (each with the preset the server
    // gives the page, filtered by the preset filter) into PDF_U<logged-in user>_D<id>.pdf in
    // the repository's PDF folder and uploads it for `userId` as "DocumentPreview". Resets
    // the work set first; the page PDFs stay listed as temporary files. Returns the joined
    // file's name. Throws OvSoapException: 2 without the document, the server's code and
    // text when a request is refused, 20 when a preset cannot be installed, 36 when a page
    // PDF is missing or cannot be joined or saved.
    std::wstring MakeDocumentPreviewToUser(int32_t documentId, int32_t userId);
    std::wstring MakeDocumentPreview(int32_t documentId) { return MakeDocumentPreviewToUser(documentId, 0); }

    // Puts `document` back on the server (TernDocFromServerPut.cpp): saves it, synchronises
    // its pages (applying the answer to page and EI records), checks it when the server
    // asks, merges the server's version when sent, saves again, makes the page PDFs of
    // every preset (filtered by the preset filter) and uploads file, PDFs, EI states and
    // layouts, binary relations and, with `package` and a related editor document, the EI
    // package. `keep` keeps the document open with its new version; otherwise it is closed,
    // its folder removed and it leaves the map. Throws OvSoapException with the failure's
    // code and text (66 "No response from server" when the server did not answer); a
    // failure after the synchronisation first unlocks the document on the server.
    void PutDocument(LxDocument& document, bool keep, bool package);
    // Puts every open document in id order (keep false, package true); the first failure
    // ends the walk with its exception.
    void PutAll();

    // Fetches the documents of the added pages, documents and objects into the pages folder
    // of the smallest of those ids (pages first, then documents, then objects), opens each
    // one and writes its record: id, version, server reference, kind 1, and the EIs the
    // answer assigns to it; every item is unlocked. Throws OvSoapException: 36 with nothing
    // to fetch (before any request) or a record missing, the server's code and text when
    // the call fails, 34 with the path or name when a file is not a bare name or does not
    // open. Documents opened before a failure stay open and in the map.
    void GetDocuments(bool flag1, bool flag2, bool flag3, bool flag4);

    // The first page of the fetched document (open, kind 1) on the side a page number
    // needs: odd, a right page; even, a left page; else the first page. A document
    // without pages leaves `page` as it is. Throws OvSoapException 36 "Document page not
    // found" when the document is not open.
    void GetPage(int32_t documentId, int32_t pageNumber, LxPage& page) const;

    // Closes every added document with CloseDocument.
    void CloseDocuments(int32_t variant);
    // Closes the open document of that id (kind 1): variant 1 deletes its folder after the
    // close when the folder lies inside the user's repository and no other open document
    // has its file there, else only its file; other variants delete the file. The content
    // manager is told of the id in any case; the map entry goes.
    void CloseDocument(int32_t documentId, int32_t variant);

    // Forgets the fetched documents (without closing them) and removes the temporary
    // paths that exist (a folder only when empty).
    void ClearDocuments();

    const std::map<int32_t, LxDocument>& GetFetchedDocuments() const { return mDocuments; }
    // Holds an open document in the work set as if fetched (a registered document).
    void KeepDocument(int32_t documentId, const LxDocument& document) { mDocuments[documentId] = document; }
    // Registers a document the engine built from the server's page plan (its pages, and an
    // EI to create for each EI of type above 100 its boxes show), writes the answer into
    // the document, page and item records, enters the document under its new id and saves
    // it as Paginas/<id>/<server name><host name's extension>. Boxes lose their box id and
    // preview name, and boxes of other EIs their EI, before the server answers. Throws
    // OvSoapException: the server's code and text when it refuses, 36 when it does not
    // answer or the answer lacks the document, 25 when the save fails (the document stays
    // registered and entered). Defined by TernCore (src/InDesignModel).
    void ImportDocument(LxDocument& document, int32_t pubInstanceId, int32_t objFuncId);

private:
    // Sends SCUnlockDocument for a put that failed after the synchronisation; its result
    // is only logged.
    void UnlockAfterFailure(int32_t documentId);

    std::set<int32_t> mPageIds;
    std::set<int32_t> mDocumentIds;
    std::set<int32_t> mEiIds;
    std::set<int32_t> mPresetFilter;
    std::vector<std::wstring> mTempPaths;
    std::map<int32_t, int32_t> mPagePresets;
    std::map<int32_t, LxDocument> mDocuments;
    std::set<int32_t> mObjectIds;
    int32_t mTransactionId = 0;
    int32_t mUserId = 0;
    bool mPutFlag = false;
    bool mNonOwnedTransaction = false;
    std::vector<std::wstring> mTempPaths2;
    int32_t mRelatedEditorDocumentId = 0;
};
