// A value wrapper of one open document: its reference (database and root UID). It knows
// nothing of the server: opening, attaching to the front document, saving, closing, the
// file path, and collecting the document's stories, pages and page items. Copying copies
// the reference; the wrapper never owns the document (destroying it leaves it open). A
// null wrapper is invalid and its collectors do nothing. Nothing here throws. Main thread
// only.
#pragma once

#include "document/KdPage.h"
#include "document/KdPageItem.h"
#include "core/HostIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LinkedObjectRef;
class TernHyperlinkInfo;

class KdDocument {
public:
    // A story's hyperlinks (table order) and text anchors (ascending destination UID).
    using StoryHyperlinks = std::shared_ptr<std::vector<std::shared_ptr<LinkedObjectRef>>>;
    using StoryAnchors = std::shared_ptr<std::vector<std::shared_ptr<TernHyperlinkInfo>>>;

    KdDocument() = default;
    explicit KdDocument(const host::UIDRef& document) : mDocument(document) {}
    KdDocument(const KdDocument&) = default;
    KdDocument& operator=(const KdDocument&) = default;
    virtual ~KdDocument() = default;

    // Opens the file; `flags` go to the host unchanged (true: an untitled copy, whose Save
    // writes back to its source file). On failure the host is left without a pending
    // error and the wrapper keeps what it held; the result is whether it holds a document.
    [[nodiscard]] virtual bool Open(const std::wstring& path, bool flags);
    // Refers to the session's front document; false when there is none.
    [[nodiscard]] virtual bool AttachToFrontDocument();
    // Saves to another file through the host's save-as command; always true: the caller
    // tests the host's error code or the file.
    virtual bool SaveAs(const std::wstring& path);
    // Writes a document with unsaved changes (in place, or to its source file when it was
    // never saved or needs a save-as) and runs its pending tasks. An unchanged document is
    // not written: true.
    [[nodiscard]] virtual bool Save();
    // Closes without saving; the wrapper then holds the null reference.
    virtual void Close();

    bool IsValid() const { return !mDocument.IsNull(); }
    const host::UIDRef& GetUIDRef() const { return mDocument; }
    // The document's file (its source file when it needs a save-as or has none of its own).
    [[nodiscard]] bool GetFilePath(std::wstring& path) const;
    // The name the host shows.
    std::wstring GetName() const;
    // 0 without page list.
    int32_t GetPageCount() const;

    // Appends the UIDs of the page items of every spread (master spreads instead with
    // `masters`), each once: top-level items, with `descend` the members of groups and the
    // contents of frames too; with `inline1` or `inline2` the inline items of the stories
    // shown on those spreads.
    void CollectPageItems(host::UIDList& out, bool descend, bool masters, bool inline1, bool inline2) const;
    // The same as wrappers, leaving out excluded items.
    void CollectPageItems(std::vector<KdPageItem>& out, bool descend, bool masters, bool inline1,
                          bool inline2) const;
    // Appends the items of the current layout selection, with `descend` the members of
    // selected groups, with `inlineItems` the inline items of their stories.
    void CollectSelectedPageItems(host::UIDList& out, bool descend, bool inlineItems, int32_t passOn) const;
    // Appends every story, and the stories of the tables and items the stories' text owns,
    // each once.
    void CollectStories(host::UIDList& out) const;
    // Deletes the items with one host command; true for an empty vector (no command). False
    // when an item is another document's (nothing deleted) or the command fails.
    bool DeleteItems(const std::vector<KdPageItem>& items);
    // Copies the items to the clipboard; 0, or the clipboard's busy state or the host's
    // error code.
    [[nodiscard]] int32_t CopyItemsThroughScrap(const host::UIDList& items);
    // Exports `pages` (null: every page, in page-list order; an empty list: nothing, false) to a PDF with the installed
    // preset whose name equals `presetName` ignoring case, the document's name as title.
    // `items`, when given, are made non-printing for the export and then given back their
    // own state. False without that preset or when the export fails.
    [[nodiscard]] bool ExportPdf(const std::wstring& path, const std::wstring& presetName,
                                 const host::UIDList* items = nullptr, const host::UIDList* pages = nullptr);
    // The font list counts a missing font.
    bool HasMissingFonts() const;
    // Some story is overset whose first frame is not on a master spread.
    bool HasOverflowTexts() const;
    // The layout utilities' document operation that follows a change of the document.
    void NotifyLayoutUtilities();
    // The host's document command over this document (run before checking all documents in).
    void ProcessDocumentCommand();
    // Makes this document the front one through the host's command; false without a
    // document or when the host refuses.
    [[nodiscard]] bool MakeFront() const;

    // Hyperlinks (never null lists; empty without a document).
    // Every hyperlink whose source is text of the story.
    StoryHyperlinks GetStoryHyperlinks(int32_t story) const;
    // Every text-anchor destination in the story, with the first hyperlink targeting it.
    StoryAnchors GetStoryAnchors(int32_t story) const;
    // Every destination of this document whose story (GetId) is `id`, with its targeting
    // hyperlink.
    std::vector<std::shared_ptr<TernHyperlinkInfo>> GetHyperlinks(int32_t id) const;
    // Every hyperlink whose source story (GetId) is `id`, in table order.
    std::vector<std::shared_ptr<LinkedObjectRef>> GetLinkedObjectRefs(int32_t id) const;

    // Pages.
    // Appends every page in page-list order.
    void GetPages(std::vector<KdPage>& out) const;
    // The page at a 0-based index; an empty page when the index is not below the count.
    KdPage GetPage(int32_t index) const;
    // The page of the host's front layout; empty without one or when it shows another document.
    KdPage GetFrontPage() const;

    // Appends one wrapper per open document, in the host's document order.
    static void GetOpenDocuments(std::vector<KdDocument>& out);

    // TernCore's members: defined by the model plug-in only
    // (src/InDesignModel/LxEnginePageOps.cpp); TernDesk must not call them, and neither
    // its plug-in nor test_desk links them.
    // Appends to `out`, in order, the pages of the spreads that one host command makes in
    // this document from `pages` (pages of another document, with the items on them),
    // inserted at spread index `spreadPosition` (0: its start; from the spread count on: its
    // end). Nothing when `pages` is empty or the command fails.
    void DuplicatePages(std::vector<KdPage>& out, const std::vector<KdPage>& pages, int32_t spreadPosition = 0);

protected:
    host::UIDRef mDocument;
};
