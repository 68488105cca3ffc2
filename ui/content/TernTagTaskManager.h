// Watches the user's edits of tagged content through TernCore's tag utilities and acts on
// them on the next idle cycle: a refused deletion, an anchored EI deleted and items added
// without the right are reported once and undone; queued text changes of tagged ranges
// are written back into the EI contents. A step of TernDesk's idle task (TernIdleStep.h),
// made and owned by it. Main thread only.
//
// Reports are kept per document as (document, undo level when the report came); nothing
// is kept without an active document that has a server document id. Undoing an entry
// goes back to its recorded level: the steps done since, none when the offending command
// added none; a document closed since, or an undo the host refuses, is skipped.
#pragma once
#include "TernIdleStep.h"
#include "TernProtocol.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "core/HostIds.h"
#include "model/TextRange.h"

#include <cstdint>
#include <functional>
#include <tuple>
#include <unordered_set>
#include <vector>

class TernTagTaskManager : public ITernTagUtils::Listener, public TernIdleStep {
public:
    static constexpr int32_t kDeletePrivilege = tern::priv::kUnmarkContent; // may delete tagged items
    static constexpr int32_t kAddRefusedPrivilege = tern::priv::kAddTaggedRefused; // held: adding items is refused
    // An EI whose value in the document's EI table is above this is protected from deletion.
    static constexpr int32_t kProtectedEiStatus = 100;

    // Registers with the session workspace's tag utilities (nothing without them) and
    // adds itself to the documents' tag task refreshers (LxDocument::RefreshTagTasks).
    TernTagTaskManager();
    // Leaves the tag utilities' listeners before the storage goes.
    ~TernTagTaskManager() override;
    TernTagTaskManager(const TernTagTaskManager&) = delete;
    TernTagTaskManager& operator=(const TernTagTaskManager&) = delete;

    // One idle cycle: reports and undoes refused deletions; then either the anchored-EI
    // deletions (added items wait for a later cycle), or drops the add reports of a system
    // placement, or reports and undoes added items; last FlushTextUpdates.
    void Run() override;

    // Forgets what was queued for `document`: the orders call it (LxDocument::RefreshTagTasks)
    // once they have changed a document's check-outs themselves, so that their own edits
    // are never reported or undone as the user's.
    void Refresh(const host::UIDRef& document);

    // Slot 5: a box of an object not checked out was deleted; queued unless the user holds
    // kDeletePrivilege, and for an EI only when its EI table value is above
    // kProtectedEiStatus. A new report replaces the document's older one.
    void OnProtectedItemsDeleted(int32_t objectType, int32_t objectId) override;
    // Slot 3: queued only when the user holds kAddRefusedPrivilege and the document is not
    // read-only; the document's first report stays.
    void OnItemsAdded() override;
    // Slot 4: the system placed the items (new EI from a library): the next run drops the
    // add reports silently.
    void SuppressItemsAddedReport() override;
    // Slot 6: queued (replacing the document's older report) and the anchored flag set.
    void OnAnchoredEIDeleted() override;
    // Slot 7: kept unless an update of the same (object type, object id, node id) is
    // pending; the first range wins.
    void QueueTextUpdate(int32_t objectType, int32_t objectId, int32_t nodeId, const host::UIDRef& story,
                         const host::RangeData& range) override;
    // Slot 8: writes every pending update back (ITernTagUtils::UpdateTaggedText), in the
    // order they came, and empties the list.
    void FlushTextUpdates() override;

    // What is queued (tests).
    size_t PendingDeletions() const { return mDeleted.size(); }
    size_t PendingAdds() const { return mAdded.size(); }
    size_t PendingAnchored() const { return mAnchored.size(); }
    size_t PendingTextUpdates() const { return mUpdates.size(); }

private:
    struct Entry {
        host::UIDRef document;
        int32_t undoLevel = 0;
    };
    struct TextUpdate {
        int32_t objectType = 0;
        int32_t objectId = 0;
        int32_t nodeId = 0;
        host::UIDRef story;
        host::RangeData range;
    };
    using UpdateKey = std::tuple<int32_t, int32_t, int32_t>;
    struct UpdateKeyHash {
        size_t operator()(const UpdateKey& k) const noexcept
        {
            const uint64_t a = static_cast<uint32_t>(std::get<0>(k)), b = static_cast<uint32_t>(std::get<1>(k)),
                           c = static_cast<uint32_t>(std::get<2>(k));
            return std::hash<uint64_t>()((a * 0x9E3779B97F4A7C15ull) ^ (b << 32 | c));
        }
    };

    // The active server document with its undo level; false when there is none.
    static bool ActiveEntry(Entry& entry, bool* readOnly = nullptr);
    static void Replace(std::vector<Entry>& queue, const Entry& entry);
    static void UndoAll(std::vector<Entry>& queue);

    std::vector<Entry> mDeleted;
    std::vector<Entry> mAdded;
    std::vector<Entry> mAnchored;
    bool mAddReportCancelled = false;
    bool mAnchoredFlag = false;
    std::vector<TextUpdate> mUpdates;
    std::unordered_set<UpdateKey, UpdateKeyHash> mUpdateKeys;
    bool mRegistered = false;
};
