// The tagged-text update manager: the queue of data tags whose text must be written back
// into their EI content, flushed once edits pause, and the state the text command
// processors pass from a pre-process to the post-process of one edit (pending tag,
// remainders of a partly deleted tag, delete depth, tag snapshots of a replacement).
//
// Main thread only, but for the queue: AddPending, Flush and SnapshotTags lock. Flush
// takes the queue as it is; a record added while it runs waits for the next flush, so a
// write-back that queues again never deadlocks. Time is the host main loop's clock.
#pragma once
#include "PendingTagUpdate.h"

#include "core/HostIds.h"
#include "model/TextAttributes.h"
#include "model/TextRange.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

class OvLxTextUpdateManager {
public:
    // Records wait this long after the last AddPending (more than, in whole ms).
    static constexpr uint64_t kQuietPeriodMs = 500;

    // The one manager of the process (made on first use); it installs itself as the sink
    // of replayed pending-tag records.
    static OvLxTextUpdateManager& Instance();

    // Queues `record` (replacing an equal one) and restarts the quiet period.
    void AddPending(const PendingTagUpdate& record);
    // Flushes when more than the quiet period has passed since the last AddPending.
    void Tick();
    void FlushNow() { Flush(); }
    // Writes every queued record's tag back (UpdateTaggedText), or reports it gone
    // (NodeChanged), story by story, one progress task per record. Records of closed
    // documents are dropped. Exceptions are logged, never thrown.
    void Flush();
    // Drops the queued records of `db` (its document is closing).
    void DropDocument(const host::Database* db);
    size_t CountPending() const;

    // One record per data tag of `range` into the story's pending-tag log (undo-aware);
    // nothing when the story has none.
    static void RecordTagsInRange(const host::TextRange& range);
    // Closes the records logged on the story by this edit and replays them here (what the
    // story observer does after a text command).
    static void CommitRecorded(const host::UIDRef& story);

    void BeginDelete() { ++mDeleteDepth; }
    int32_t EndDelete()
    {
        if (mDeleteDepth > 0)
            --mDeleteDepth;
        return mDeleteDepth;
    }
    int32_t GetDeleteDepth() const { return mDeleteDepth; }

    // The tag that text typed at `position` of `story` takes.
    void SetPendingTag(const host::PlugInAttr& attr, const host::UIDRef& story, int32_t position);
    void ResetPendingTag();
    const host::PlugInAttr* GetPendingTag(host::UIDRef* story, int32_t* position) const;

    void SetLeftRemainder(const host::RangeData& r) { mLeft = r; }
    void SetRightRemainder(const host::RangeData& r) { mRight = r; }
    host::RangeData GetLeftRemainder() const { return mLeft; }
    host::RangeData GetRightRemainder() const { return mRight; }

    // Remembers every tag of `range` (in text order) before the range is replaced.
    void SnapshotTags(const host::TextRange& range);
    // After the replacement at `start` (old end -> new end, `offset` the shift of the
    // replacements after it): reports tags that were inside the replaced text as changed,
    // sets the pending tag of one that starts at or before `start` and records the tags
    // that reach beyond it. True when a tag reached beyond the replaced text.
    bool ApplySnapshots(const host::UIDRef& story, int32_t newEnd, int32_t oldEnd, int32_t offset, int32_t start);
    void ClearSnapshots() { mSnapshots.clear(); }

    // Back to the state at creation (tests).
    void Reset();

private:
    struct TagSnapshot {
        int32_t objectType = 0, objectId = 0, nodeId = 0;
        host::PlugInAttr attr;
        host::RangeData tag;
        host::UIDRef story;
        int32_t replacedStart = 0, replacedEnd = 0;
    };

    OvLxTextUpdateManager();
    static uint64_t NowMs();
    // Flush's body over the records taken from the queue.
    void WriteBack(std::set<PendingTagUpdate> records);

    mutable std::mutex mMutex;
    std::set<PendingTagUpdate> mPending; // guarded by mMutex
    std::atomic<uint64_t> mLastChange{0};
    std::atomic<bool> mFlushing{false};
    std::vector<TagSnapshot> mSnapshots;
    host::PlugInAttr mPendingTag;
    host::UIDRef mPendingTagStory;
    int32_t mPendingTagPosition = 0;
    host::RangeData mLeft, mRight;
    int32_t mDeleteDepth = 0;
};
