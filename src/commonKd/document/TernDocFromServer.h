// Fetches system documents from the editorial server into the user's local repository,
// opens them as the server's documents (id, version, server reference, EI table) and keeps
// them open for the caller, which takes pages from them and closes them again. One object
// serves one fetch; the map holds the documents of the last one. The model plug-in's
// engine extends it into its work set (put, registration, undo, previews). Main thread only.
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
    virtual void ClearDocuments();

    const std::map<int32_t, LxDocument>& GetFetchedDocuments() const { return mDocuments; }
    // Of `pageIds`, those that no open server document (kind 1) holds, in their order and
    // once each: no page of one carries the id, and the last fetch's answer placed none of
    // the EIs of a fetched document on it. Empty when every page is there.
    std::vector<int32_t> GetMissingPages(const std::vector<int32_t>& pageIds) const;
    // Holds an open document in the work set as if fetched (a registered document).
    void KeepDocument(int32_t documentId, const LxDocument& document) { mDocuments[documentId] = document; }

protected:
    const std::set<int32_t>& GetEiIds() const { return mEiIds; }
    int32_t GetTransactionId() const { return mTransactionId; }
    bool IsNonOwnedTransaction() const { return mNonOwnedTransaction; }
    // Removes the paths that exist (a folder only when empty; a failure is logged) and
    // empties the list.
    static void RemoveTemporaryPaths(std::vector<std::wstring>& paths);

private:
    std::set<int32_t> mPageIds;
    std::set<int32_t> mDocumentIds;
    std::set<int32_t> mEiIds;
    std::vector<std::wstring> mTempPaths;
    std::map<int32_t, LxDocument> mDocuments;
    std::set<int32_t> mObjectIds;
    std::set<int32_t> mAnsweredPageIds; // pages the last fetch's EIs lie on, in fetched documents
    int32_t mTransactionId = 0;
    int32_t mUserId = 0;
    bool mNonOwnedTransaction = false;
};
