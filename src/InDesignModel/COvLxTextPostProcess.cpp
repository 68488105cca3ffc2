/*
 * Settles, once the host has changed a story, which data tag covers the new text, and passes the
 * touched range on for recording. The hooks for insertion and paste try the pending tag first,
 * then a neighbouring tag; deletion works from the remainders, and replacement from the snapshots.
 * All of these are kept in OvLxTextUpdateManager, where the pre-processor put them before the
 * change, so the hooks depend on the pre hook of the same command having run.
 */
#include "COvLxTextPostProcess.h"

#include "content/COvLxTagIterator.h"
#include "document/ITernModelUtils.h"
#include "document/ITernTagUtils.h"
#include "OvLxTextProcessing.h"
#include "OvLxTextUpdateManager.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/TextModel.h"
#include "output/Scrap.h"

#include <exception>

TERN_REGISTER_IMPLEMENTATION(COvLxTextPostProcess, host::ITextCommandPostProcess, tern::kCOvLxTextPostProcessImpl);

namespace {

void LogPostProcessFailure(const char* what)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"Text post-process: " << what;
}

template <class I>
host::InterfacePtr<I> PostProcessUtil()
{
    return host::QueryAs<I>(host::Session::CurrentWorkspace());
}

// In the insert and paste hooks this preference gates only the recording; the tags are repaired
// whether it is set or not.
bool PostProcessRecordsEdits() { return TernLoginData::Instance().GetPrefBool44(); }

// Runs `body`, logging what it throws.
template <class F>
void PostProcessGuarded(F&& body)
{
    // The exception ends here, so code after the guarded body still runs; DeletePostProcess relies
    // on that to close its bracket.
    try {
        body();
    } catch (const std::exception& e) {
        LogPostProcessFailure(e.what());
    } catch (...) {
        LogPostProcessFailure("unknown exception");
    }
}

} // namespace

void COvLxTextPostProcess::InsertPostProcess(host::Story* story, int32_t position, const std::wstring& text)
{
    PostProcessGuarded([&] {
        const host::UIDRef ref = OvLxTextProcessing::StoryRef(story);
        // Counted in UTF-16 units, not in wstring elements: where wchar_t has 32 bits, as on
        // macOS, U+1F600 is one element but two units, and text.size() would leave the range one
        // short.
        const auto n = static_cast<int32_t>(host::ToUTF16(text).size());
        if (n == 0 || !OvLxTextProcessing::IsRecordingAllowed(ref))
            return;
        // The order matters: the neighbour is asked only when no pending tag was put back, so text
        // typed over a deleted tag returns to that tag rather than to the one beside it.
        const bool tagged = OvLxTextProcessing::ReapplyPendingTag(ref, position, n) ||
                            OvLxTextProcessing::ExtendNeighbourTag(ref, position, n);
        if (!tagged && OvLxTextProcessing::TagAttrAt(ref, position).boss) {
            // Typed text takes the formatting of the text before it; a tag it joins only
            // as decided above.
            if (host::TextCmds::ClearAttributes(ref, position, n, {tern::kOvLxDataTagTextAttrBoss}) != host::kSuccess)
                LogPostProcessFailure("the tag of typed text could not be cleared");
        }
        if (tagged && PostProcessRecordsEdits())
            OvLxTextUpdateManager::RecordTagsInRange(host::TextRange(ref, position, position + n));
    });
}

void COvLxTextPostProcess::DeletePostProcess(host::Story* story, int32_t, int32_t)
{
    OvLxTextUpdateManager& manager = OvLxTextUpdateManager::Instance();
    PostProcessGuarded([&] {
        const host::UIDRef ref = OvLxTextProcessing::StoryRef(story);
        // A nested deletion leaves the remainders to the outermost one, which set them.
        if (manager.GetDeleteDepth() >= 2 || !PostProcessRecordsEdits() || !OvLxTextProcessing::IsProcessing(ref))
            return;
        // Both ranges are already in positions after the deletion, so they can be used as they
        // are. The end > start test skips a side without a remainder.
        for (const host::RangeData& r : {manager.GetLeftRemainder(), manager.GetRightRemainder()})
            if (r.end > r.start)
                OvLxTextUpdateManager::RecordTagsInRange(host::TextRange(ref, r.start, r.end));
        manager.SetLeftRemainder({});
        manager.SetRightRemainder({});
    });
    // Stands outside the guarded body so that it also runs after an early return or an exception;
    // otherwise later deletions would be taken for nested ones.
    manager.EndDelete();
}

void COvLxTextPostProcess::ReplacePostProcess(host::Story* story, const std::vector<host::SingleReplacementInfo>& list)
{
    PostProcessGuarded([&] {
        const host::UIDRef ref = OvLxTextProcessing::StoryRef(story);
        if (!OvLxTextProcessing::IsRecordingAllowed(ref))
            return;
        OvLxTextUpdateManager& manager = OvLxTextUpdateManager::Instance();
        // Sum of the length changes made by replacements nearer the story's start. It is right
        // when the list runs from back to front, hence the reverse walk. With {start 20, 2
        // replaced by 5} and {start 5, 3 replaced by 4}, the one at 5 is handled first with offset
        // 0; the offset becomes 1, and the other is retagged at 21.
        int32_t offset = 0;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (manager.ApplySnapshots(ref, it->start + it->newLength, it->start + it->replacedLength, offset,
                                       it->start))
                OvLxTextProcessing::ReapplyPendingTag(ref, offset + it->start, it->newLength);
            offset += it->newLength - it->replacedLength;
        }
        // Snapshots and pending tag belong to this replacement; left in place, they could be
        // applied to a later edit.
        manager.ClearSnapshots();
        manager.ResetPendingTag();
    });
}

void COvLxTextPostProcess::PastePostProcess(host::Story* story, int32_t position, int32_t length)
{
    PostProcessGuarded([&] {
        const host::UIDRef ref = OvLxTextProcessing::StoryRef(story);
        host::InterfacePtr<ITernModelUtils> model = PostProcessUtil<ITernModelUtils>();
        host::InterfacePtr<ITernTagUtils> utils = PostProcessUtil<ITernTagUtils>();
        if (length <= 0 || !model || !utils || model->IsTextProcessingSuppressed() ||
            !OvLxTextProcessing::IsTrackingOn())
            return;
        if (!utils->IsServerDocument(ref)) {
            // Outside the server's documents pasted text loses its tags.
            if (host::Scrap::IsCopyingText(ref.GetDataBase()))
                return;
            // The ranges are gathered before any removal, so the iterator does not walk over
            // attributes that are being changed. Removing an attribute moves no text, so the
            // gathered positions stay good.
            std::vector<host::RangeData> found;
            COvLxTagIterator tags(host::TextRange(ref, position, position + length));
            while (tags.Next())
                found.push_back(tags.GetRange());
            for (const host::RangeData& r : found) {
                int32_t at = r.start;
                if (utils->RemoveTagAttr(ref, at, r.end - r.start) != host::kSuccess)
                    LogPostProcessFailure("a pasted tag could not be removed");
            }
            return;
        }
        // Tags that came with the pasted text are resolved last, only when neither the pending nor
        // a neighbouring tag has taken the text.
        const bool tagged = OvLxTextProcessing::ReapplyPendingTag(ref, position, length) ||
                            OvLxTextProcessing::ExtendNeighbourTag(ref, position, length) ||
                            OvLxTextProcessing::ResolvePastedTags(ref, position, length);
        if (tagged && PostProcessRecordsEdits())
            OvLxTextUpdateManager::RecordTagsInRange(host::TextRange(ref, position, position + length));
    });
}
