/*
 * Collects reports about edits of tagged content while they happen and deals with them later, in
 * Run. The listener methods only queue: an entry pairs the front document with its undo level, a
 * text update names the node and its range. Run then warns, takes the documents back to the
 * recorded levels and finally writes the text updates through the tag utilities. Working later
 * keeps warnings and undo out of the edit that caused the report.
 */
#include "TernProtocol.h"
#include "TernTagTaskManager.h"

#include "document/KdDocument.h"
#include "document/LxDocument.h"
#include "document/TernHostHelpers.h"
#include "TernContentText.h"
#include "TernErrorManager.h"
#include "TernLog/TernLog.h"
#include "TernIDs.h"
#include "TernPrivileges.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <algorithm>
#include <utility>

namespace {

host::InterfacePtr<ITernTagUtils> TaskTagUtils()
{
    return host::InterfacePtr<ITernTagUtils>(host::Session::CurrentWorkspace());
}

bool TaskHasPrivilege(int32_t privilege) { return TernPrivileges::Instance().HasPrivilege(privilege, 0, 0); }

// Whether the database is still one of the open documents (a closed one's pointer is stale).
bool TaskDocumentOpen(host::Database* db)
{
    // Only the pointer values are compared; db is never read through, as it may belong to a closed
    // document.
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    return std::any_of(open.begin(), open.end(), [db](const KdDocument& d) { return d.GetUIDRef().db == db; });
}

void TaskWarn(const wchar_t* text) { TernErrorManager::Instance().ShowWarning(L"Tern", Translate(text)); }

} // namespace

TernTagTaskManager::TernTagTaskManager()
{
    // The callback captures this, so the destructor has to remove it before the object goes.
    LxDocument::AddTagTaskRefresher(this, [this](const host::UIDRef& d) { Refresh(d); });
    if (auto tags = TaskTagUtils()) {
        tags->AddListener(this);
        // Remembered so that the destructor leaves only a listener list that was really joined.
        mRegistered = true;
    }
}

TernTagTaskManager::~TernTagTaskManager()
{
    LxDocument::RemoveTagTaskRefresher(this);
    if (!mRegistered)
        return;
    if (auto tags = TaskTagUtils())
        tags->RemoveListener(this);
}

bool TernTagTaskManager::ActiveEntry(Entry& entry, bool* readOnly)
{
    LxDocument document;
    // An id of 0 counts as no server document, so edits in purely local documents are not queued.
    // On false, entry and readOnly stay untouched.
    if (!document.AttachToFrontDocument() || document.GetDocumentId() == 0)
        return false;
    entry.document = document.GetUIDRef();
    entry.undoLevel = TernGetUndoLevel(entry.document);
    if (readOnly)
        *readOnly = document.IsReadOnly();
    return true;
}

void TernTagTaskManager::Replace(std::vector<Entry>& queue, const Entry& entry)
{
    // Keeps one entry per document, with the newest undo level. Entries at levels 4 and then 9 for
    // the same document leave only 9.
    std::erase_if(queue, [&](const Entry& e) { return e.document.db == entry.document.db; });
    queue.push_back(entry);
}

void TernTagTaskManager::UndoAll(std::vector<Entry>& queue)
{
    std::vector<Entry> entries;
    // The queue is emptied before the first undo, so a report raised by the undo itself lands in
    // the queue and not in the list being walked.
    entries.swap(queue);
    for (const Entry& entry : entries) {
        if (!TaskDocumentOpen(entry.document.db))
            continue;
        if (!TernUndoToLevel(entry.document, entry.undoLevel))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Tag tasks: the refused edit could not be undone";
    }
}

void TernTagTaskManager::Run()
{
    if (!mDeleted.empty()) {
        TaskWarn(L"El elemento contiene etiquetas y no se puede eliminar. Elimine las etiquetas primero.");
        UndoAll(mDeleted);
    }
    // One branch runs per cycle. If anchored deletions are handled now, a pending cancel of the
    // add reports keeps its flag, and its entries, until a later cycle.
    if (mAnchoredFlag) {
        TaskWarn(L"You can not delete an anchored EI if you have not been checkout.");
        mAnchoredFlag = false;
        // May have nothing to undo: the flag is also set when no server document was in front, and
        // then only the warning is shown.
        UndoAll(mAnchored);
    } else if (mAddReportCancelled) {
        mAdded.clear();
        // The cancel is used up here even if no add report was queued, so it covers one run and
        // not later additions by the user.
        mAddReportCancelled = false;
    } else if (!mAdded.empty()) {
        TaskWarn(L"You do not have permission to add items.");
        UndoAll(mAdded);
    }
    FlushTextUpdates();
}

void TernTagTaskManager::Refresh(const host::UIDRef& document)
{
    for (std::vector<Entry>* queue : {&mDeleted, &mAdded, &mAnchored})
        std::erase_if(*queue, [&](const Entry& e) { return e.document.db == document.db; });
}

void TernTagTaskManager::OnProtectedItemsDeleted(int32_t objectType, int32_t objectId)
{
    Entry entry;
    if (!ActiveEntry(entry))
        return;
    // The table is read for EIs only; other object types go straight to the privilege check. A
    // value of 100 lets the deletion pass, 101 goes on.
    if (objectType == kObjEi && LxDocument(entry.document).GetEiStatus(objectId) <= kProtectedEiStatus)
        return; // only EIs above the protected value are kept from deletion
    if (!TaskHasPrivilege(kDeletePrivilege))
        Replace(mDeleted, entry);
}

void TernTagTaskManager::OnItemsAdded()
{
    Entry entry;
    bool readOnly = false;
    // This privilege works the other way round from the delete one: holding it is what makes the
    // addition reportable.
    if (!ActiveEntry(entry, &readOnly) || readOnly || !TaskHasPrivilege(kAddRefusedPrivilege))
        return;
    // The first entry has the level to return to. Reports at levels 5 and 8 keep 5, so one undo
    // takes back both additions; replacing it would leave the first in place.
    if (std::none_of(mAdded.begin(), mAdded.end(), [&](const Entry& e) { return e.document.db == entry.document.db; }))
        mAdded.push_back(entry);
}

void TernTagTaskManager::SuppressItemsAddedReport() { mAddReportCancelled = true; }

void TernTagTaskManager::OnAnchoredEIDeleted()
{
    Entry entry;
    if (ActiveEntry(entry))
        Replace(mAnchored, entry);
    mAnchoredFlag = true;
}

void TernTagTaskManager::QueueTextUpdate(int32_t objectType, int32_t objectId, int32_t nodeId,
                                         const host::UIDRef& story, const host::RangeData& range)
{
    // The set answers whether the node is already pending without a search through the list, while
    // the list keeps the order. Story and range are not part of the key.
    if (!mUpdateKeys.insert({objectType, objectId, nodeId}).second)
        return;
    mUpdates.push_back({objectType, objectId, nodeId, story, range});
}

void TernTagTaskManager::FlushTextUpdates()
{
    if (mUpdates.empty())
        return;
    // Taken out first: writing back may queue further updates, kept for the next flush.
    std::vector<TextUpdate> updates;
    updates.swap(mUpdates);
    // Keys and list must be emptied together: a key left behind would make QueueTextUpdate refuse
    // that node from then on.
    mUpdateKeys.clear();
    if (auto tags = TaskTagUtils())
        for (const TextUpdate& u : updates)
            tags->UpdateTaggedText(u.objectType, u.objectId, u.nodeId, u.story, u.range);
    // The storage is kept for the next updates unless some came meanwhile.
    if (mUpdates.empty()) {
        updates.clear();
        mUpdates.swap(updates);
    }
}
