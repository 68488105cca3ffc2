/*
 * Collects data tags whose text has changed and, once edits pause, hands the current range of each
 * to ITernTagUtils or reports the tag as gone. RecordTagsInRange logs tags on the story,
 * CommitRecorded replays that log, and the sink installed by Instance puts replayed records into
 * the queue. Tick watches the quiet period and calls Flush, which takes the whole queue and passes
 * it to WriteBack. Besides the queue, the object carries state from before an edit to after it:
 * the pending tag and a stack of tag snapshots, which ApplySnapshots consumes from the back.
 */
#include "OvLxTextUpdateManager.h"

#include "content/COvLxTagIterator.h"
#include "IOvXMLSnapshotInterface.h"
#include "document/ITernTagUtils.h"
#include "OvTranslate.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernTextRuns.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Story.h"
#include "ui/ProgressBars.h"
#include "OvUTF8Conv.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace {

host::InterfacePtr<ITernTagUtils> SessionTagUtils()
{
    return host::QueryAs<ITernTagUtils>(host::Session::CurrentWorkspace());
}

// The document is still open and is the one the record was made in.
bool DocumentOpen(const PendingTagUpdate& record)
{
    host::Session* session = host::Session::Get();
    host::Database* db = record.storyRef.db;
    if (!session || !db)
        return false;
    const std::vector<host::Database*> open = session->Documents();
    // The pointer is looked up among the open documents before it is dereferenced, since a record
    // can outlive its document. The root UID then tells apart a different document that was given
    // the same address.
    return std::find(open.begin(), open.end(), db) != open.end() && db->GetRootUID() == record.document;
}

PendingTagUpdate RecordOf(const COvLxTagIterator& tags, const host::UIDRef& story)
{
    return {tags.GetObjectType(), tags.GetObjectId(), tags.GetNodeId(), story.db->GetRootUID(), story.uid, story};
}

} // namespace

OvLxTextUpdateManager& OvLxTextUpdateManager::Instance()
{
    static OvLxTextUpdateManager* instance = [] {
        auto* made = new OvLxTextUpdateManager(); // lives to the end of the process
        // The sink keeps a plain pointer to the manager, which stays valid because the manager is
        // never deleted.
        SetPendingTagSink([made](const PendingTagUpdate& record) { made->AddPending(record); });
        return made;
    }();
    return *instance;
}

OvLxTextUpdateManager::OvLxTextUpdateManager() = default;

uint64_t OvLxTextUpdateManager::NowMs()
{
    host::Session* session = host::Session::Get();
    // Without a session the time is 0, and Tick then does nothing, because 0 is not greater than
    // the last change.
    return session ? session->Loop().NowMs() : 0;
}

void OvLxTextUpdateManager::AddPending(const PendingTagUpdate& record)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A set's insert leaves an equal element in place, so the old record is erased first to let
    // the new one take over.
    mPending.erase(record);
    mPending.insert(record);
    mLastChange = NowMs();
}

void OvLxTextUpdateManager::Tick()
{
    try {
        const uint64_t now = NowMs();
        const uint64_t last = mLastChange;
        // The first test keeps the unsigned subtraction from wrapping when the clock is not past
        // the last change. With the last change at 1000, a tick at 1500 does nothing and one at
        // 1501 flushes.
        if (now > last && now - last > kQuietPeriodMs)
            Flush();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"Tagged-text update: " << Utf8ToWide(e.what());
    }
}

size_t OvLxTextUpdateManager::CountPending() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPending.size();
}

void OvLxTextUpdateManager::DropDocument(const host::Database* db)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::erase_if(mPending, [db](const PendingTagUpdate& r) { return r.storyRef.db == db; });
}

void OvLxTextUpdateManager::Flush()
{
    if (mFlushing.exchange(true))
        return; // a write-back that flushes again: its records wait for the next flush
    std::set<PendingTagUpdate> records;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The swap empties the queue, and the lock ends with this block. WriteBack must run
        // without it, since AddPending locks the same non-recursive mutex.
        records.swap(mPending);
    }
    try {
        if (!records.empty())
            WriteBack(std::move(records));
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"Tagged-text flush: " << Utf8ToWide(e.what());
    }
    // Also reached after a caught exception; if the flag stayed set, later flushes would return at
    // once.
    mFlushing = false;
}

void OvLxTextUpdateManager::WriteBack(std::set<PendingTagUpdate> records)
{
    std::erase_if(records, [](const PendingTagUpdate& r) { return !DocumentOpen(r); });
    if (records.empty())
        return;
    host::InterfacePtr<ITernTagUtils> utils = SessionTagUtils();
    host::PMString title(Translate(L"Updating XML..."));
    title.SetTranslatable(false);
    // The total is taken after records of closed documents were dropped, so it matches the one
    // DoTask per record below.
    host::TaskProgressBar progress(title, static_cast<int32_t>(records.size()));
    const host::PMString noName;
    while (!records.empty()) {
        // Copied, because the set node it comes from is erased during this pass. Each pass removes
        // at least this record, so the outer loop ends.
        const PendingTagUpdate first = *records.begin();
        const host::UID d = first.document, s = first.story;
        if (host::Story* story = TernGetStory(first.storyRef)) {
            COvLxTagIterator tags(host::TextRange(first.storyRef, 0, story->Length()));
            while (tags.Next()) {
                PendingTagUpdate key = RecordOf(tags, first.storyRef);
                // A record is erased at its first match, so a node tagged twice in the story is
                // written back once, with the range found first.
                auto found = records.find(key);
                if (found == records.end())
                    continue;
                // Copied before the erase, which invalidates the iterator.
                const PendingTagUpdate record = *found;
                records.erase(found);
                if (utils)
                    utils->UpdateTaggedText(record.objectType, record.objectId, record.nodeId, record.storyRef,
                                            tags.GetRange());
                progress.DoTask(noName);
            }
        }
        // What is left of this story: tags that are gone.
        for (auto it = records.begin(); it != records.end() && it->document == d && it->story == s;) {
            // If the story itself no longer exists, the scan above is skipped and its records are
            // reported here too. The loop starts at the front of the set and relies on its order
            // keeping the records of one story together.
            if (utils)
                utils->NodeChanged(it->objectType, it->objectId, it->nodeId);
            progress.DoTask(noName);
            it = records.erase(it);
        }
    }
}

void OvLxTextUpdateManager::RecordTagsInRange(const host::TextRange& range)
{
    host::Story* story = TernGetStory(range.Story());
    if (!story)
        return;
    host::InterfacePtr<IOvXMLSnapshotInterface> log(range.Story());
    if (!log)
        return;
    COvLxTagIterator tags(range);
    // The records go into the story's log, not into mPending; they reach the queue when the log is
    // replayed.
    while (tags.Next())
        log->Add(RecordOf(tags, range.Story()));
}

void OvLxTextUpdateManager::CommitRecorded(const host::UIDRef& storyRef)
{
    if (!TernGetStory(storyRef))
        return;
    host::InterfacePtr<IOvXMLSnapshotInterface> log(storyRef);
    if (!log)
        return;
    // Commit has to come before Apply, which replays the records that Commit closed.
    log->Commit();
    log->Apply();
}

void OvLxTextUpdateManager::SetPendingTag(const host::PlugInAttr& attr, const host::UIDRef& story, int32_t position)
{
    mPendingTag = attr;
    mPendingTagStory = story;
    mPendingTagPosition = position;
}

void OvLxTextUpdateManager::ResetPendingTag()
{
    mPendingTag = {};
    mPendingTagStory = {};
    mPendingTagPosition = 0;
}

const host::PlugInAttr* OvLxTextUpdateManager::GetPendingTag(host::UIDRef* story, int32_t* position) const
{
    if (story)
        *story = mPendingTagStory;
    if (position)
        *position = mPendingTagPosition;
    // A tag is pending only while it has a boss. The two outputs are filled in even when null is
    // returned, and the pointer refers to the member, so a later SetPendingTag or ResetPendingTag
    // changes what it shows.
    return mPendingTag.boss ? &mPendingTag : nullptr;
}

void OvLxTextUpdateManager::SnapshotTags(const host::TextRange& range)
{
    host::Story* story = TernGetStory(range.Story());
    if (!story)
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    COvLxTagIterator tags(range);
    while (tags.Next()) {
        TagSnapshot snap;
        snap.objectType = tags.GetObjectType();
        snap.objectId = tags.GetObjectId();
        snap.nodeId = tags.GetNodeId();
        snap.tag = tags.GetRange();
        // The attribute is kept because the replacement may remove the tagged text, and
        // ApplySnapshots needs it to set the pending tag.
        if (const host::TextRun* run = story->CharStrand().RunAt(snap.tag.start)) {
            auto found = run->attrs.find(tern::kOvLxDataTagTextAttrBoss);
            if (found != run->attrs.end())
                if (const auto* attr = std::get_if<host::PlugInAttr>(&found->second))
                    snap.attr = *attr;
        }
        snap.story = range.Story();
        snap.replacedStart = range.Start();
        snap.replacedEnd = range.End();
        // Snapshots are stacked in text order and taken off from the back, so with several
        // replacements the one snapshotted last must be applied first.
        mSnapshots.push_back(std::move(snap));
    }
}

bool OvLxTextUpdateManager::ApplySnapshots(const host::UIDRef& story, int32_t newEnd, int32_t oldEnd, int32_t offset,
                                           int32_t start)
{
    bool result = false;
    host::InterfacePtr<ITernTagUtils> utils = SessionTagUtils();
    // Snapshots of one replacement share its start, so the loop stops at the first that belongs to
    // another.
    while (!mSnapshots.empty() && mSnapshots.back().replacedStart == start) {
        const TagSnapshot snap = mSnapshots.back();
        mSnapshots.pop_back();
        const host::RangeData& t = snap.tag;
        // The tag lay wholly within the replaced text, so no part of it is left to record.
        if (t.start >= start && t.end <= oldEnd) {
            if (utils)
                utils->NodeChanged(snap.objectType, snap.objectId, snap.nodeId);
            continue;
        }
        // Moves the tag's end by the change in length, but not below the end of the new text. If
        // 10 to 20 becomes 10 to 15, a tag ending at 30 now ends at 25, while one that began
        // before 10 and ended at 18 would give 13 and is raised to 15.
        const int32_t end = std::max(newEnd, t.end - oldEnd + newEnd);
        int32_t from = newEnd;
        // A tag that starts inside the replaced text survives only behind it, so its range begins
        // at newEnd. One that starts at or before the replacement keeps its own start, and its
        // attribute becomes pending at the shifted position: offset 3 and start 10 give 13.
        if (t.start <= start) {
            if (snap.attr.boss)
                SetPendingTag(snap.attr, story, offset + start);
            from = t.start;
        }
        if (TernLoginData::Instance().GetPrefBool44())
            RecordTagsInRange(host::TextRange(story, from, end));
        // Set even when the preference keeps the tags from being recorded, as the result tells how
        // far the tag reached.
        result = true;
    }
    return result;
}

void OvLxTextUpdateManager::Reset()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPending.clear();
        mSnapshots.clear();
    }
    mLastChange = 0;
    ResetPendingTag();
    mLeft = mRight = {};
    mDeleteDepth = 0;
}
