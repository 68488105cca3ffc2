#include "document/KdDocument.h"
#include "document/KdExportHiddenItems.h"

#include "document/TernInlineItems.h"
#include "document/TernStoryLookup.h"

#include "app/DocumentCmds.h"
#include "app/FrontLayout.h"
#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "core/UIDSet.h"
#include "model/Anchors.h"
#include "model/Change.h"
#include "model/Compose.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "output/Graphics.h"
#include "output/Render.h"
#include "output/Scrap.h"
#include "OvPathConv.h"

#include <filesystem>

using namespace host;

namespace kddocument {

// Runs the notifications the host still holds back. Delivering may queue more; the rounds
// are bounded so that observers that keep queueing cannot hold the caller.
void RunPendingTasks()
{
    for (int round = 0; round < 64 && ChangeManager::HasPendingLazy(); ++round)
        if (ChangeManager::DeliverLazyNotifications() == 0) break;
}

// A list being filled with a set of what it holds, so that the test before each append
// does not grow with the list.
class ListFiller {
public:
    explicit ListFiller(UIDList& out) : mOut(out), mHeld(out.begin(), out.end()) {}
    bool Append(UID uid)
    {
        if (!mHeld.Insert(uid)) return false;
        mOut.Append(uid);
        return true;
    }
    void AppendAll(const UIDList& items)
    {
        for (UID uid : items) Append(uid);
    }

private:
    UIDList& mOut;
    UIDSet mHeld;
};

// Children of a spread or page item, in child order: page items are listed (and walked with
// `descend`); other nodes (spread layers, pages) are walked without being listed.
void WalkChildren(Database* db, const ModelObject* node, bool descend, ListFiller& list)
{
    for (UID child : node->Children()) {
        auto* object = db->Get<ModelObject>(child);
        if (!object) continue;
        if (dynamic_cast<const PageItem*>(object)) {
            list.Append(child);
            if (descend) WalkChildren(db, object, descend, list);
        } else {
            WalkChildren(db, object, descend, list);
        }
    }
}

// The spread a frame lies on; for a frame in text, the spread of the frame that shows its
// anchor. 0 when none (pasteboard-free items, overset anchors).
UID SpreadOfFrame(Database* db, UID frame)
{
    // Each step leaves one level of text; documents nest only a few.
    for (int depth = 0; depth < 32 && frame != kInvalidUID; ++depth) {
        if (UID spread = Geometry::SpreadOf(db, frame)) return spread;
        UID top = frame;
        for (auto* item = db->Get<ModelObject>(top); item && item->Parent() != kInvalidUID;
             item = db->Get<ModelObject>(top))
            top = item->Parent();
        AnchorPlace place;
        if (!Anchors::Place(db, top, &place)) return kInvalidUID;
        frame = place.frame;
    }
    return kInvalidUID;
}

bool IsMasterSpread(Database* db, UID spread)
{
    auto* s = spread ? db->Get<Spread>(spread) : nullptr;
    return s && s->IsMaster();
}

} // namespace kddocument

using namespace kddocument;

bool KdDocument::Open(const std::wstring& path, bool flags)
{
    UIDRef opened;
    if (Session* session = Session::Get())
        opened = session->OpenDocument(OvWideToFsPath(path), flags ? kOpenCopy : kOpenDefault);
    if (opened.IsNull())
        ErrorUtils::PMSetGlobalErrorCode(kSuccess); // no alert follows a failed open
    else if (GetDocument(opened.db))
        mDocument = opened;
    return !mDocument.IsNull();
}

bool KdDocument::AttachToFrontDocument()
{
    Session* session = Session::Get();
    UIDRef front = session ? session->GetFrontDocument() : UIDRef::gNull;
    if (front.IsNull() || !GetDocument(front.db)) return false;
    mDocument = front;
    return true;
}

bool KdDocument::SaveAs(const std::wstring& path)
{
    Session* session = Session::Get();
    if (session && mDocument.db)
        static_cast<void>(session->SaveDocumentAs(mDocument.db, OvWideToFsPath(path))); // caller tests the error code
    return true;
}

bool KdDocument::Save()
{
    Session* session = Session::Get();
    Database* db = mDocument.db;
    if (!session || !db || !GetDocument(db)) return false;
    bool result = true;
    if (db->IsModified()) {
        if (db->GetFile().empty() || session->NeedsSaveAs(db)) {
            // An untitled copy goes back to the file it was opened from.
            result = !db->GetSourceFile().empty() && session->SaveDocumentAs(db, db->GetSourceFile()) == kSuccess;
        } else {
            result = session->SaveDocument(db) == kSuccess;
        }
    }
    RunPendingTasks();
    return result;
}

void KdDocument::Close()
{
    Session* session = Session::Get();
    Database* db = mDocument.db;
    if (!session || !db) return;
    db->SetModified(false);
    RunPendingTasks();
    if (session->CloseDocument(db) == kSuccess) mDocument = UIDRef::gNull;
}

bool KdDocument::GetFilePath(std::wstring& path) const
{
    Database* db = mDocument.db;
    Session* session = Session::Get();
    if (!db || !GetDocument(db)) return false;
    // A document that needs a save-as names the file it came from; a read-only one has no
    // such file and names its own.
    std::filesystem::path file;
    if (session && session->NeedsSaveAs(db)) file = db->GetSourceFile();
    if (file.empty()) file = db->GetFile();
    if (file.empty()) file = db->GetSourceFile();
    if (file.empty()) return false;
    path = OvFsPathToWide(file);
    return true;
}

std::wstring KdDocument::GetName() const
{
    Document* doc = mDocument.db ? GetDocument(mDocument.db) : nullptr;
    return doc ? doc->GetName() : std::wstring();
}

int32_t KdDocument::GetPageCount() const
{
    Document* doc = mDocument.db ? GetDocument(mDocument.db) : nullptr;
    return doc ? doc->PageCount() : 0;
}

void KdDocument::CollectPageItems(UIDList& out, bool descend, bool masters, bool inline1, bool inline2) const
{
    Database* db = mDocument.db;
    Document* doc = db ? GetDocument(db) : nullptr;
    if (!doc) return;
    if (!out.GetDataBase()) out.SetDataBase(db);
    if (out.GetDataBase() != db) return;
    ListFiller list(out);
    for (UID spreadUid : masters ? doc->MasterSpreads() : doc->Spreads())
        if (auto* spread = db->Get<Spread>(spreadUid)) WalkChildren(db, spread, descend, list);
    if (!inline1 && !inline2) return;
    TernInlineSwitches sw;
    sw.walkTextFrames = descend;
    sw.ownedItems = inline1;
    sw.textFrames = true;
    sw.anchoredObjects = inline2;
    UIDList found(db);
    for (UID storyUid : TextModel::Stories(db)) {
        Story* story = TextModel::GetStory(db, storyUid);
        // A story that owns no items adds none.
        if (!story || story->OwnedItems().empty() || story->Frames().empty()) continue;
        if (IsMasterSpread(db, SpreadOfFrame(db, story->FirstFrame())) != masters) continue;
        // Collected apart and merged, so that each story costs its own items only.
        found.clear();
        TernCollectInlineItemsInRange(UIDRef(db, storyUid), 0, story->Length(), found, sw);
        list.AppendAll(found);
    }
}

void KdDocument::CollectPageItems(std::vector<KdPageItem>& out, bool descend, bool masters, bool inline1,
                                  bool inline2) const
{
    if (!mDocument.db) return;
    UIDList items(mDocument.db);
    CollectPageItems(items, descend, masters, inline1, inline2);
    for (UID uid : items) {
        KdPageItem item(UIDRef(mDocument.db, uid));
        if (!item.IsExcludedItem()) out.push_back(item);
    }
}

void KdDocument::CollectSelectedPageItems(UIDList& out, bool descend, bool inlineItems, int32_t passOn) const
{
    Database* db = mDocument.db;
    LayoutSelection* selection = LayoutSelection::Get();
    if (!db || !selection) return;
    UIDList selected = selection->SelectedItems();
    // The selection belongs to the front document; another document's items do not mix.
    if (selected.empty() || selected.GetDataBase() != db) return;
    if (!out.GetDataBase()) out.SetDataBase(db);
    if (out.GetDataBase() != db) return;
    TernInlineSwitches sw;
    sw.walkTextFrames = descend;
    sw.ownedItems = inlineItems;
    sw.textFrames = false;
    sw.anchoredObjects = passOn != 0;
    for (UID uid : selected) {
        auto* item = db->Get<PageItem>(uid);
        if (!item) continue;
        {
            ListFiller list(out);
            list.Append(uid);
        }
        UIDRef ref(db, uid);
        if (descend && item->IsGroup()) {
            TernCollectChildItems(ref, out, sw);
        } else if (inlineItems) {
            UIDRef story = TernGetStoryOfFrame(ref);
            if (!story.IsNull()) TernCollectInlineItemsOfStory(story, out, sw);
        }
    }
}

void KdDocument::CollectStories(UIDList& out) const
{
    Database* db = mDocument.db;
    if (!db || !GetDocument(db)) return;
    if (!out.GetDataBase()) out.SetDataBase(db);
    if (out.GetDataBase() != db) return;
    ListFiller list(out);
    for (UID storyUid : TextModel::Stories(db)) {
        Story* story = TextModel::GetStory(db, storyUid);
        if (!story) continue;
        list.Append(storyUid);
        // Stories of the frames the text owns (a table's cells are text of the story itself).
        for (const auto& [at, owned] : story->OwnedItems()) {
            if (owned.cls == kTableModelBoss) continue;
            UIDRef inner = TernGetStoryOfFrame(UIDRef(db, owned.uid));
            if (!inner.IsNull()) list.Append(inner.uid);
        }
    }
}

bool KdDocument::DeleteItems(const std::vector<KdPageItem>& items)
{
    if (items.empty()) return true;
    UIDList list(mDocument.db);
    for (const KdPageItem& item : items) {
        // Items of another document cannot be deleted here.
        if (!mDocument.db || item.GetUIDRef().db != mDocument.db) return false;
        list.Append(item.GetUIDRef().uid);
    }
    return LayoutCmds::DeleteItems(list) == kSuccess;
}

int32_t KdDocument::CopyItemsThroughScrap(const UIDList& items) { return Scrap::Copy(items); }

bool KdDocument::ExportPdf(const std::wstring& path, const std::wstring& presetName, const UIDList* items,
                           const UIDList* pages)
{
    Database* db = mDocument.db;
    Document* doc = db ? GetDocument(db) : nullptr;
    if (!doc) return false;
    const PdfExportPreset* preset = PdfPresets::Find(presetName);
    if (!preset) return false;
    std::vector<UID> pageList = doc->Pages();
    if (pages) {
        if (pages->GetDataBase() != db) return false;
        pageList = pages->UIDs();
    }
    if (pageList.empty()) return false; // the host would take an empty list for every page
    const PdfExportSettings settings = preset->settings; // the preset list may change under the export

    // The listed items are made non-printing for the export, then given back their own state.
    KdExportHiddenItems hidden(db, items);
    const ErrorCode exported = Output::ExportPDF(db, pageList, OvWideToFsPath(path), settings, GetName());
    const bool shown = hidden.Restore();
    return exported == kSuccess && shown;
}

bool KdDocument::HasMissingFonts() const
{
    return mDocument.db && GetDocument(mDocument.db) && !DocumentFonts::Missing(mDocument.db).empty();
}

bool KdDocument::HasOverflowTexts() const
{
    Database* db = mDocument.db;
    if (!db || !GetDocument(db)) return false;
    std::vector<UID> stories = TextModel::Stories(db);
    for (auto it = stories.rbegin(); it != stories.rend(); ++it) {
        if (!Composer::IsOverset(db, *it)) continue;
        // A text frame is its own text column: the story's first frame is the frame to test.
        UIDRef first = TernGetFirstFrameOfStory(UIDRef(db, *it));
        if (!KdPageItem(first).IsOnMasterPage()) return true;
    }
    return false;
}

void KdDocument::NotifyLayoutUtilities()
{
    if (mDocument.db && LayoutCmds::LayoutAfterChanges(mDocument.db) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess); // nothing to undo: the call changes nothing
}

void KdDocument::ProcessDocumentCommand()
{
    if (mDocument.db && LayoutCmds::ProcessDocument(mDocument.db) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess); // nothing to undo: the command changes nothing
}

bool KdDocument::MakeFront() const
{
    return mDocument.db && DocumentCmds::MakeFront(mDocument.db) == kSuccess;
}

void KdDocument::GetPages(std::vector<KdPage>& out) const
{
    Document* doc = mDocument.db ? GetDocument(mDocument.db) : nullptr;
    if (!doc) return;
    for (UID page : doc->Pages()) out.emplace_back(UIDRef(mDocument.db, page));
}

KdPage KdDocument::GetPage(int32_t index) const
{
    Document* doc = mDocument.db ? GetDocument(mDocument.db) : nullptr;
    if (!doc || index < 0) return KdPage();
    std::vector<UID> pages = doc->Pages();
    if (static_cast<size_t>(index) >= pages.size()) return KdPage();
    return KdPage(UIDRef(mDocument.db, pages[static_cast<size_t>(index)]));
}

KdPage KdDocument::GetFrontPage() const
{
    UIDRef page = FrontLayout::CurrentPage();
    if (page.IsNull() || page.db != mDocument.db) return KdPage();
    return KdPage(page);
}

void KdDocument::GetOpenDocuments(std::vector<KdDocument>& out)
{
    Session* session = Session::Get();
    if (!session) return;
    for (Database* db : session->Documents())
        if (db) out.emplace_back(UIDRef(db, db->GetRootUID()));
}
