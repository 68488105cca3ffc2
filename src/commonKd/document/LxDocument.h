// A system document: KdDocument with the document's record (OvKdDocData), which TernCore
// caches and reference-counts. A wrapper holds one reference on the record while it has
// one, so every wrapper of a document shares one record and sees every edit at once; the
// record is written by SaveData, Close, or the release of its last reference when dirty.
// Without record the getters answer 0 or false and the setters do nothing. The CE, stage
// and publication instance ids are transient values of the document (never saved).
// Main thread only.
#pragma once

#include "document/KdDocument.h"
#include "document/LxEiLayout.h"
#include "document/LxPage.h"
#include "core/HostIds.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class LxContentPackageWriter;
class SDApplyDocPage;
class OvKdDocData;

class LxDocument : public KdDocument {
public:
    // Empty: null reference, no record.
    LxDocument() = default;
    // Takes the reference and acquires its record.
    explicit LxDocument(const host::UIDRef& document);
    // Shares the other wrapper's record (one more reference).
    LxDocument(const LxDocument& other);
    // Acquires the record only when the document is valid.
    explicit LxDocument(const KdDocument& document);
    // The first open document whose file is the same file on disk as `path` (symlinks and
    // other spellings match). Never throws: a file that cannot be compared is no match;
    // empty when none.
    explicit LxDocument(const std::wstring& path);
    // Releases the record held, then shares the record of `other`'s document.
    LxDocument& operator=(const LxDocument& other);
    ~LxDocument() override;

    // The first open document of `kind` whose record is not read-only and whose EI table
    // has `eiId`; empty when none.
    static LxDocument ByEiId(int32_t eiId, int32_t kind);
    // The first open document whose record (or, without record, kind 0 and id 0) has
    // `kind` and `documentId` and is not read-only; empty when none.
    static LxDocument ByDocumentId(int32_t documentId, int32_t kind);

    // Drops the record held, opens the file and acquires the new document's record.
    [[nodiscard]] bool Open(const std::wstring& path, bool flags) override;
    // Attaches to the front document and holds its record; false (and no record) when none.
    [[nodiscard]] bool AttachToFrontDocument() override;
    bool SaveAs(const std::wstring& path) override;
    [[nodiscard]] bool Save() override;
    // Sets the closing flag, writes the record into the document and releases it, then
    // closes without saving (a caller that needs the record on disk saves first).
    void Close() override;

    // Asks TernCore to delete the document's file (folder) once closed, then closes unless
    // a close is already under way. Nothing without the transient document data.
    void CloseAndDeleteFile();
    void CloseAndDeleteFolder();
    // Erases the stored record and holds a fresh one (empty, since its block is gone).
    // Another holder of the old record keeps it, erased: it is never written back.
    void ResetDocumentData();
    // Writes the record when dirty.
    void SaveData();
    // Takes the document as newly opened: the stored record is erased and a fresh one held
    // (ResetDocumentData), and the autotag data reloaded. Page records are read from the
    // pages at each access and need nothing.
    void Reload();

    // Appends, in host order, a wrapper of every open document of `kind` (0 for a document
    // without record).
    static void GetOpenDocumentsOfKind(int32_t kind, std::vector<LxDocument>& out);
    // Writes the record of every open document with a server document id and closes it;
    // others stay open.
    static void CloseServerDocuments();

    // Document-level values of the record.
    int32_t GetDocumentId() const;
    // False without record.
    [[nodiscard]] bool SetDocumentId(int32_t id);
    int32_t GetKind() const;
    void SetKind(int32_t kind);
    bool IsReadOnly() const;
    // Not a change: the record is not marked dirty.
    void SetReadOnly(bool on);
    int32_t GetDocumentVersion() const;
    void SetDocumentVersion(int32_t version);
    int32_t GetServerRef() const;
    void SetServerRef(int32_t ref);
    int32_t GetLastBoxId() const;
    // The last box id + 1, kept as the last one; 0 without record.
    int32_t NextBoxId();
    int32_t GetNextCellNumber() const;
    void SetNextCellNumber(int32_t number);
    int32_t GetCheckoutValue1() const;
    void SetCheckoutValue1(int32_t value);
    int32_t GetCheckoutValue2() const;
    void SetCheckoutValue2(int32_t value);
    std::wstring GetCheckoutText() const;
    void SetCheckoutText(const std::wstring& text);
    int32_t GetDamMode() const;
    void SetDamMode(int32_t mode);
    // Transient; 0 without the document's transient data.
    int32_t GetCeId() const;
    void SetCeId(int32_t id);
    int32_t GetStageId() const;
    void SetStageId(int32_t id);
    int32_t GetPubInstanceId() const;
    void SetPubInstanceId(int32_t id);

    // Pages.
    using KdDocument::GetPages;
    // Appends the pages in page-list order.
    void GetPages(std::vector<LxPage>& out) const;
    // The first page, in list order, with the server page id; empty when none.
    void GetPageById(LxPage& out, int32_t pageId) const;
    // The first page with the id among the open documents of `kind` (host order): sets
    // `page` and assigns its document to `document`; `page` empty and `document` untouched
    // when none.
    static void FindPageInOpenDocuments(LxPage& page, int32_t pageId, int32_t kind, LxDocument& document);
    // Appends the pages whose extra EI id is in `eiIds`.
    void GetPagesOfEis(const std::set<int32_t>& eiIds, std::vector<LxPage>& out) const;
    // Appends the pages whose extra EI id is in use (layout or content checked out).
    void GetPagesOfInUseEis(std::vector<LxPage>& out) const;
    // Rebuilds the spreads in page order: 1 alone, then 2 with 3, 4 with 5 ...; a gap
    // starts a new spread. Throws OvSoapException (internal error, "Can't move page") at the
    // first move the host refuses; the moves before it stay.
    void SortPages();

    // Finds pages of one document by server page id.
    class LocatePage {
    public:
        explicit LocatePage(const LxDocument* document) : mDocument(document) {}
        virtual ~LocatePage() = default;
        virtual void operator()(LxPage& out, int32_t pageId) const;

    private:
        const LxDocument* mDocument;
    };

    // LocatePage through a map of page ids (source page id -> page id of this document);
    // ids not in the map are looked up unchanged.
    class LocatePastePage : public LocatePage {
    public:
        LocatePastePage(const LxDocument* document, std::map<int32_t, int32_t> pageMap)
            : LocatePage(document), mPageMap(std::move(pageMap))
        {
        }
        void operator()(LxPage& out, int32_t pageId) const override
        {
            auto it = mPageMap.find(pageId);
            LocatePage::operator()(out, it == mPageMap.end() ? pageId : it->second);
        }

    private:
        std::map<int32_t, int32_t> mPageMap;
    };

    // EI table.
    void GetEiIds(std::set<int32_t>& out) const;
    // The content (layout) checked-out flag of the entry; false when absent.
    void GetEiCheckedOut(int32_t eiId, bool& out) const;
    void GetEiLayoutCheckedOut(int32_t eiId, bool& out) const;
    void GetCheckedOutEiIds(std::set<int32_t>& out) const;
    void GetLayoutCheckedOutEiIds(std::set<int32_t>& out) const;
    // Layout or content checked out.
    bool IsEiInUse(int32_t eiId) const;
    int32_t CountInUseEis() const;
    int32_t GetEiStatus(int32_t eiId) const;
    bool IsEiDetached(int32_t eiId) const;
    bool IsEiInLayout(int32_t eiId) const;
    int32_t GetEiPageId(int32_t eiId) const;
    // 0 for 0; the entry's original id; the id itself without entry.
    int32_t GetEiOriginalId(int32_t eiId) const;
    // 0 for 0; the EI id of the first entry (ascending) with that original id; the argument
    // itself when none.
    int32_t GetEiIdFromOriginalId(int32_t originalId) const;
    // The original id stored for the EI in the first open document of `kind` that has it;
    // the EI id itself when none.
    static int32_t FindEiOriginalId(int32_t eiId, int32_t kind);
    // Adds the EI ids of the entries on one of `pageIds` (only those in use with `inUseOnly`).
    void GetEiIdsOfPages(const std::set<int32_t>& pageIds, std::set<int32_t>& out, bool inUseOnly) const;

    // Renumbers by original id, then sets page id, both check-outs and the original id.
    void SetEiInfo(int32_t eiId, int32_t originalId, int32_t pageId, bool contentCheckedOut, bool layoutCheckedOut);
    // An entry already carrying `originalId` (not 0) moves, with all its fields, to `eiId`;
    // otherwise the entry under `eiId` gets it (created when absent).
    void SetEiOriginalId(int32_t eiId, int32_t originalId);
    void SetEiFlags(int32_t eiId, bool serverFlag, bool contentCheckedOut);
    void SetEiLayoutFlags(int32_t eiId, bool serverFlag, bool layoutCheckedOut);
    void SetEiName(int32_t eiId, const std::wstring& name);
    void SetEiStatus(int32_t eiId, int32_t status);
    void SetEiDetached(int32_t eiId, bool detached);
    void RemoveEi(int32_t eiId);
    void ClearEiTable();
    // Saves the document with no check-out in its stored table, then restores the
    // check-outs in memory and in the record (their server flag ends false). The save's result.
    [[nodiscard]] bool SaveClearingCheckouts();
    // Tells the session's active context of a link error in this document (`value` and the
    // document); nothing without a session.
    void NotifyLinkError(int32_t value) const;

    // Page items of the whole document (LxDocumentItems.cpp). Every list leaves out the
    // excluded items (guides).
    // Appends the items of KdDocument::CollectPageItems with the same switches.
    void GetPageItems(std::vector<LxPageItem>& out, bool descend, bool masters, bool inline1, bool inline2) const;
    // The binaries placed in the document's items (descending into groups and inline items,
    // no masters), each with its owners in item order: its EI when it has one, then its page.
    struct BinaryOwner {
        int32_t binaryId = 0;
        int32_t ownerId = 0;
        bool ownerIsEi = false;
    };
    std::vector<BinaryOwner> GetBinaryOwners() const;
    // Appends the items of the current layout selection (pass-on 0).
    void GetSelectedPageItems(std::vector<LxPageItem>& out, bool descend, bool inlineItems) const;
    // Appends the items (switches descend, no masters, inline1, no inline2) whose EI id, as
    // mapped through the EI table, is in `eiIds`.
    void GetPageItemsOfEis(const std::set<int32_t>& eiIds, std::vector<LxPageItem>& out, bool descend,
                           bool inline1) const;
    // The same items, grouped by mapped EI id (each group in item order): one walk of the
    // document for many EIs.
    void GetPageItemsByEi(const std::set<int32_t>& eiIds, std::map<int32_t, std::vector<LxPageItem>>& out,
                          bool descend, bool inline1) const;
    // Stores the record's document id (0 without record) in the item record of every item
    // of the document and master spreads, groups' members and inline items included.
    void SetItemsDocumentId();
    // Locks items by the check-out states of their EIs. Items of an EI whose layout is
    // checked out have their position unlocked and carry the host's flag entry
    // kEiLayoutFlagEntry; the other items of EIs have it locked and carry no entry; items
    // without EI keep their position lock. Content is locked for items of an EI whose
    // content is not checked out, unlocked for all others; the content step never changes
    // a position lock. Without `mayUnlock` only locks are set: no lock is lifted.
    void ApplyEiLockStates(bool mayUnlock = true);
    // Unlocks the position and the content of every item of the document and master spreads.
    void UnlockAllItems();
    // Marks pending the preview of every item that has one.
    void MarkPreviewsPending();
    // Hands the document to the tag task managers to refresh its tag tasks; the orders call
    // it where they have changed a document's check-outs. Nothing while no manager lives.
    void RefreshTagTasks() const;
    // A tag task manager's refresh, added by the manager (`owner`) while it lives and
    // removed before it goes.
    using TagTaskRefresher = std::function<void(const host::UIDRef& document)>;
    static void AddTagTaskRefresher(const void* owner, TagTaskRefresher refresher);
    static void RemoveTagTaskRefresher(const void* owner);
    // Resets the autotag EIs of the document's layers (ITernAutotagDoc::ResetAutotagEis), so that
    // the next autotag run makes new ones; nothing without the service.
    void ReloadAutotagData();
    // Stores or replaces the preview file of the table shown by `table` (keyed by its UID).
    void SetTablePreview(const host::UIDRef& table, const std::wstring& fileName, int32_t objectType,
                         int32_t objectId);
    // Writes the pending item previews and the recorded table previews as PNG files into
    // `folder` and tells the content manager their files and graphic sizes. With `width`
    // (pixels) not 0 an item is drawn at that width (scale 1). A preview name that is not a
    // bare file name counts as a failed item. A failed item stays pending and makes the
    // result false; a failed table keeps its entry (result unchanged); written tables lose it.
    [[nodiscard]] bool WritePreviews(const std::wstring& folder, double scale, double resolution, int32_t width);
    // One record per page that shows the EI (ascending stacking value); false, nothing
    // appended, when none was produced or the EI's status is 1 or 2.
    [[nodiscard]] bool GetEiLayout(int32_t eiId, std::vector<LxEiLayout>& out) const;
    // What GetEiLayout gives, for every EI at once (those it gives nothing for are absent),
    // from one walk of the document's items: callers that report many EIs build it once.
    using EiLayoutMap = std::map<int32_t, std::vector<LxEiLayout>>;
    EiLayoutMap GetEiLayouts() const;
    // Recomputes the EI table's in-layout flags and first pages from the document's items
    // and completes the items' EI data and box ids. Nothing without record.
    void UpdateEiTableFromLayout();
    // Erases the document record and every page record, holds a fresh record and reloads the
    // autotag data.
    void ResetDocumentAndPageData();
    // Strips every system record from the document (items, with their locks released; pages;
    // the document) and holds a fresh document record.
    void RemoveSystemData();
    // The host's flag entry on items of layout-checked-out EIs, tested under kItemFlagMask.
    static constexpr int32_t kEiLayoutFlagEntry = 0x2CB5;
    static constexpr int32_t kItemFlagMask = 0x3FFF;

    // Content export and server file downloads (LxDocumentExport.cpp).
    // Gives every item (document spreads, groups' members, inline items) without uuid a new
    // random one; items with one keep it.
    void AssignMissingUuids();
    // Assigns missing uuids, saves (a failed save is logged), then lets `writer` collect the
    // items, write the layout and the package with a PDF of every page without the
    // writer's hidden items (preset kContentPdfPreset) made next to `packagePath` (its
    // extension replaced by ".pdf") and removed afterwards whatever happened. False, with
    // the reason logged and no file left at `packagePath`, when the PDF could not be made
    // (the package is then not written) or the package was not written.
    [[nodiscard]] virtual bool ExportContent(const std::wstring& packagePath, LxContentPackageWriter& writer);
    // The same with a content XML exporter (COvLxXMLGenerator) made for the export, which
    // streams content.xml to a temporary file as it is built.
    [[nodiscard]] bool ExportContent(const std::wstring& packagePath);
    // Downloads the file of a server virtual path into the document's folder. True, with
    // `localPath` set, when the server named a bare file name that arrived there; false
    // (`localPath` untouched) when the call failed or the file did not arrive. Throws
    // OvSoapException (internal error, "Invalid doc path") when the document has no file.
    [[nodiscard]] bool DownloadVirtualPathFile(int32_t virtualPathId, const std::wstring& name,
                                               std::wstring& localPath, bool showErrors);
    // Downloads the interchange file of a binary into the document's folder (errors shown);
    // the path of the file (see the overload below); empty otherwise.
    std::wstring DownloadBinaryInterchange(int32_t binaryId);
    static constexpr const wchar_t* kContentPdfPreset = L"MARLET";

    // Merging a server version into this document (LxDocumentMerge.cpp). Boxes of the two
    // documents correspond by box key. Main thread, inside the caller's command sequence.
    // Takes over the source's boxes except what the user keeps: the EIs of `inUseEiIds`
    // (layout and content checked out: untouched; layout only: local boxes with the
    // source's data; content only: the source's boxes with the local data); template items
    // always come from the source. With `mode` 0 the boxes of EIs outside the set stay. A
    // local box is deleted only once its replacement is copied; a box whose source twin
    // lies on no page of this document stays (logged). The source's items take local data
    // too. False when a copied text thread could not be linked completely.
    [[nodiscard]] bool MergeLayoutFrom(const std::set<int32_t>& inUseEiIds, LxDocument& source, int32_t mode);
    // Removes the annotations of users other than `userId`, then adds copies of the
    // source's annotations of other users to the spreads with the same UID; shapes of a
    // spread this document lacks are dropped.
    void MergeAnnotationsFrom(const LxDocument& source, uint32_t userId);

    // EIs deleted on the server (LxDocumentDeletedEis.cpp).
    // Asks the server which EIs of the table and the items (document and master spreads)
    // still exist and removes the others (errors shown; nothing removed when the call
    // fails), then prunes the insertion points.
    void RemoveEisDeletedOnServer();
    // Removes every reference to the EIs: a box of one that lies on a page with an extra EI
    // moves to that EI (type 1, untagged), other boxes keep their data; their data tags
    // leave the stories and their entries the table.
    void RemoveDeletedEis(const std::set<int32_t>& eiIds);
    // Deletes every insertion point whose EI no box of the document carries (0 counts as
    // carried while some box has no EI).
    void PruneInsertionPoints();
    // Stories and styles (LxDocumentStories.cpp).
    // Runs the host's prepare-for-import command on each story, in story-list order.
    void PrepareStoriesForImport();
    // Sets the host's boolean story option of every story in one command.
    void SetStoriesOption(bool value);
    // A style's path through its groups, outermost first: names joined with "/", and
    // with "#\#".
    using StylePath = std::pair<std::wstring, std::wstring>;
    // Appends the path of every paragraph style but the root one, depth first in
    // hierarchy order.
    void GetStylePaths(std::vector<StylePath>& out) const;
    // In the cached content of every EI placed inline in a frame of another EI, sets the
    // first CONTENT element's "inlineUID" to "<document id>_<inline object UID>"; removes
    // it from the contents of inline items of their frame's own EI. An EI marked once
    // keeps that mark. Items of EIs not checked out are left alone.
    void MarkInlineEis();
    // Detaches the selected items (with their thread, and with `mode` 1 the inline items
    // of their stories) from the selected item's EI: EI id and type 0, no preview name;
    // tells the selection and tag utilities. False, nothing changed, without selection.
    [[nodiscard]] bool RemoveItemsFromEi(int32_t mode);

    // TernCore's members: defined by the model plug-in only (src/InDesignModel,
    // LxEnginePageOps.cpp and LxDocumentPasteBoxes.cpp); TernDesk must not call them, and
    // neither its plug-in nor test_desk links them.
    // Copies the template pages (pages of another document, with their items) to the start
    // of this document (KdDocument::DuplicatePages) with TernCore's document flag cleared
    // and text processing suppressed (both restored); appends the new pages to `out` in
    // order and returns it. Empty when there are no templates or the copy failed.
    std::vector<LxPage>& CopyTemplatePages(std::vector<LxPage>& out, const std::vector<LxPage>& templates);
    // The same copy at the end of this document: the new pages follow its last page.
    std::vector<LxPage>& AppendPagesFrom(std::vector<LxPage>& out, const std::vector<LxPage>& templates);
    // Copies the boxes (items with an EI or a box id, templates left out; grouped and
    // anchored boxes as their outermost group, once) of the source pages, taken in page
    // order, onto this document's pages from the one with page id `firstPageId` on, one
    // source page per page; source pages beyond the last page are skipped. The copies get
    // new box ids, keep text threads among them, and those of EIs of type above 100 are
    // registered with the server, which names the EIs they now belong to; the EI table
    // takes the server's entries. Text processing is suppressed throughout and restored.
    // Throws OvSoapException (internal error, the server's text) when the registration
    // fails; the copies stay with their old EIs.
    void PasteBoxes(const std::vector<LxPage>& sourcePages, int32_t firstPageId);
    // Applies the plan's tag replacements to the page whose record has the plan's page id.
    // Throws OvSoapException (internal error, "Page not found"), changing nothing, when
    // there is no such page.
    void ReplaceTags(const SDApplyDocPage& plan);
    // Downloads a binary's interchange file into the folder of the document's file (errors
    // shown when asked). True, with `path` set, when the call succeeded and the server
    // named a bare file name; false (`path` untouched) otherwise. A file received never
    // replaces the document or its ".wmx" and ".wmu" sidecars: one named as them is written
    // under a fresh name ("<stem>-<n><extension>"), which `path` then gives; a name of
    // them with no file received is refused. The same holds for DownloadVirtualPathFile.
    [[nodiscard]] bool DownloadBinaryInterchange(int32_t binaryId, std::wstring& path, bool showErrors);

private:
    void AcquireData();
    void ReleaseData();

    // One counted reference while not null.
    OvKdDocData* mData = nullptr;
};
