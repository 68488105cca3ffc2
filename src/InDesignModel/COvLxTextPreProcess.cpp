/*
 * Judges a text command before the host carries it out and saves what the change would destroy.
 * Refusal lies in the answer and the arguments together: a deletion returns true with length 0, an
 * insertion or replacement returns an empty string. False or nullopt lets the command go on, and
 * that is also the answer after an exception. What is saved goes into OvLxTextUpdateManager, where
 * the post-processor picks it up.
 */
#include "COvLxTextPreProcess.h"

#include "content/COvLxTagIterator.h"
#include "document/ITernTagUtils.h"
#include "OvLxTextProcessing.h"
#include "OvLxTextUpdateManager.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "document/TernInlineItems.h"
#include "document/TernItemHelpers.h"
#include "TernLog/TernLog.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Story.h"

#include <exception>

TERN_REGISTER_IMPLEMENTATION(COvLxTextPreProcess, host::ITextCommandPreProcess, tern::kCOvLxTextPreProcessImpl);

namespace {

void LogPreProcessFailure(const char* what)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"Text pre-process: " << what;
}

host::InterfacePtr<ITernTagUtils> PreProcessTagUtils()
{
    return host::QueryAs<ITernTagUtils>(host::Session::CurrentWorkspace());
}

// An anchored item in [start, end) whose EI the document has not checked out.
bool HasForeignAnchoredEi(const host::UIDRef& story, int32_t start, int32_t end)
{
    host::UIDList items(story.GetDataBase());
    TernInlineSwitches sw;
    sw.ownedItems = true;
    sw.anchoredObjects = true;
    TernCollectInlineItemsInRange(story, start, end, items, sw);
    // One item that is not checked out is enough to refuse the whole deletion, so the walk stops
    // there.
    for (host::UID uid : items)
        if (!TernIsItemEiCheckedOut(host::UIDRef(story.GetDataBase(), uid), false))
            return true;
    return false;
}

} // namespace

std::optional<std::wstring> COvLxTextPreProcess::InsertPreProcess(host::Story* story, int32_t&, const std::wstring&)
{
    try {
        const host::UIDRef ref = OvLxTextProcessing::StoryRef(story);
        // The lock is looked up only in a database that has a root; in one without, the insertion
        // passes.
        if (ref.GetDataBase() && ref.GetDataBase()->GetRootUID() != host::kInvalidUID &&
            OvLxTextProcessing::IsEditLocked(ref))
            return std::wstring();
    } catch (const std::exception& e) {
        LogPreProcessFailure(e.what());
    } catch (...) {
        LogPreProcessFailure("unknown exception");
    }
    return std::nullopt;
}

bool COvLxTextPreProcess::DeletePreProcess(host::Story* story, int32_t& start, int32_t& length)
{
    // Comes before anything that can return or throw, since DeletePostProcess ends the bracket for
    // refused and failed deletions too.
    OvLxTextUpdateManager::Instance().BeginDelete();
    try {
        return DeleteBody(story, start, length);
    } catch (const std::exception& e) {
        LogPreProcessFailure(e.what());
    } catch (...) {
        LogPreProcessFailure("unknown exception");
    }
    return false;
}

bool COvLxTextPreProcess::DeleteBody(host::Story* story, int32_t& start, int32_t& length)
{
    const host::UIDRef ref = OvLxTextProcessing::StoryRef(story);
    // The edit lock refuses deletions whatever the suppression, as it refuses insertions:
    // a rewrite (delete, then insert) of a locked EI's text never loses it half-way.
    if (OvLxTextProcessing::IsEditLocked(ref)) {
        length = 0;
        return true;
    }
    if (!OvLxTextProcessing::IsServerEdit(ref))
        return false;
    if (!OvLxTextProcessing::IsReadOnly(ref)) {
        if (length > 0 && HasForeignAnchoredEi(ref, start, start + length)) {
            length = 0;
            if (host::InterfacePtr<ITernTagUtils> utils = PreProcessTagUtils())
                utils->NotifyAnchoredEiDelete();
            return true;
        }
    }
    if (!OvLxTextProcessing::IsTrackingOn() || !OvLxTextProcessing::IsRecordingAllowed(ref))
        return false;

    OvLxTextUpdateManager& manager = OvLxTextUpdateManager::Instance();
    const int32_t end = start + length;
    COvLxTagIterator tags(host::TextRange(ref, start, end));
    // BeginDelete has already run for this deletion, so an outermost one sees depth 1 and a nested
    // one 2 or more. The nested one must not touch the remainders, which still belong to the outer
    // deletion.
    if (manager.GetDeleteDepth() >= 2) {
        // A deletion inside another one: the tags it touches are only reported.
        host::InterfacePtr<ITernTagUtils> utils = PreProcessTagUtils();
        while (utils && tags.Next())
            utils->NodeChanged(tags.GetObjectType(), tags.GetObjectId(), tags.GetNodeId());
        return false;
    }
    // Clears what an earlier deletion may have left, since the post-processor can return before it
    // does so.
    manager.SetLeftRemainder({});
    manager.SetRightRemainder({});
    bool first = true;
    while (tags.Next()) {
        const host::RangeData t = tags.GetRange();
        // The first tag decides the pending tag. If it covers the start of the deletion, it is
        // kept with that position, so that text inserted there next can get it back; if the
        // deletion begins in untagged text, there is nothing to restore.
        if (first) {
            first = false;
            if (t.start > start)
                manager.ResetPendingTag();
            else
                manager.SetPendingTag(OvLxTextProcessing::TagAttrAt(ref, t.start), ref, start);
        }
        // For a deletion of [10, 15): tag [11, 14) lies inside and is recorded now, because
        // afterwards it is gone. Tag [4, 12) leaves [4, 10). Tag [13, 20) leaves its last five
        // characters, which move to [10, 15), hence t.end - length. A tag past both ends, such as
        // [4, 20), takes the left branch, and [4, 10) still meets it after the deletion.
        if (t.start >= start && t.end <= end) {
            OvLxTextUpdateManager::RecordTagsInRange(host::TextRange(ref, t.start, t.end));
        } else if (t.start < start) {
            manager.SetLeftRemainder({t.start, start});
        } else if (t.end > end) {
            manager.SetRightRemainder({start, t.end - length});
        }
    }
    return false;
}

std::optional<std::wstring> COvLxTextPreProcess::ReplacePreProcess(host::Story* story, int32_t& position,
                                                                   int32_t& length, const std::wstring&)
{
    try {
        const host::UIDRef ref = OvLxTextProcessing::StoryRef(story);
        if (OvLxTextProcessing::IsEditLocked(ref)) {
            // Locked text is neither replaced nor deleted.
            length = 0;
            return std::wstring();
        }
        // Replaced characters take their tags with them, so the tags are copied first;
        // ReplacePostProcess lays them over the new text and then drops the copies.
        if (OvLxTextProcessing::IsRecordingAllowed(ref))
            OvLxTextUpdateManager::Instance().SnapshotTags(host::TextRange(ref, position, position + length));
    } catch (const std::exception& e) {
        LogPreProcessFailure(e.what());
    } catch (...) {
        LogPreProcessFailure("unknown exception");
    }
    return std::nullopt;
}
