/*
 * Decides whether an edit to a story is processed, recorded or locked, and repairs the data tags
 * on text that was just inserted or pasted. The gates build on one another: IsRecordingAllowed
 * asks IsProcessing, which joins the tracking switch with IsServerEdit. The repairs read tags from
 * the story's attribute runs and change them through ITernTagUtils, found on the session
 * workspace. No state is held here between calls; a tag left behind by an earlier step is fetched
 * from OvLxTextUpdateManager.
 */
#include "TernProtocol.h"
#include "OvLxTextProcessing.h"

#include "content/COvLxTagIterator.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/ITernModelUtils.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvLxTextUpdateManager.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "document/TernStoryLookup.h"
#include "document/TernTextRuns.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"
#include "output/Scrap.h"

#include <algorithm>

namespace {

template <class I>
host::InterfacePtr<I> TextProcWorkspaceUtil()
{
    return host::QueryAs<I>(host::Session::CurrentWorkspace());
}

// The document is addressed by the root UID of the story's database. Without a database or a root
// the result is a default LxDocument, so callers test IsValid() before they read an id from it.
LxDocument TextProcDocumentOf(const host::UIDRef& story)
{
    host::Database* db = story.GetDataBase();
    if (!db || db->GetRootUID() == host::kInvalidUID)
        return LxDocument();
    return LxDocument(host::UIDRef(db, db->GetRootUID()));
}

struct PastedKeptTag {
    int32_t objectType = 0, objectId = 0, nodeId = 0;
    host::RangeData range;
    bool duplicate = false;
};

// Marks the kept tags whose node is tagged somewhere else in the document (outside the
// pasted range of the pasted story).
void FindPastedDuplicateTags(const host::UIDRef& pasted, int32_t start, int32_t end, std::vector<PastedKeptTag>& kept)
{
    host::Database* db = pasted.GetDataBase();
    host::TextWorkspace* ws = host::TextModel::GetWorkspace(db);
    if (!ws)
        return;
    // Counts the kept tags already marked, so the scan over the stories can stop as soon as all of
    // them are known to be duplicates.
    size_t marked = 0;
    for (host::UID uid : ws->Stories()) {
        const host::UIDRef ref(db, uid);
        host::Story* story = TernGetStory(ref);
        if (!story)
            continue;
        COvLxTagIterator tags(host::TextRange(ref, 0, story->TextLength()));
        while (tags.Next()) {
            const host::RangeData r = tags.GetRange();
            // A tag lying wholly inside the pasted range is the paste itself and must not count as
            // its own duplicate. With a paste at 10 to 20, a tag at 12 to 18 is skipped, while one
            // at 30 to 35 in the same story is compared.
            if (uid == pasted.uid && r.start >= start && r.end <= end)
                continue;
            // Object type, object id and node id together identify a node. The loop goes on after
            // a match, because the same node may have been pasted twice and both entries need the
            // mark.
            for (PastedKeptTag& k : kept)
                if (!k.duplicate && k.objectType == tags.GetObjectType() && k.objectId == tags.GetObjectId() &&
                    k.nodeId == tags.GetNodeId()) {
                    k.duplicate = true;
                    if (++marked == kept.size())
                        return;
                }
        }
    }
}

} // namespace

host::UIDRef OvLxTextProcessing::StoryRef(host::Story* story)
{
    return story ? host::UIDRef(story->GetDataBase(), story->GetUID()) : host::UIDRef();
}

int32_t OvLxTextProcessing::GetStoryEiId(const host::UIDRef& story)
{
    // A story without a frame yields 0, which IsEditLocked takes as "no EI".
    const host::UIDRef frame = TernGetFirstFrameOfStory(story);
    return frame.IsNull() ? 0 : LxPageItem(frame).GetStoredEiId();
}

bool OvLxTextProcessing::IsTrackingOn() { return TernLoginData::Instance().GetPrefInt42() != 0; }

bool OvLxTextProcessing::IsServerEdit(const host::UIDRef& story)
{
    host::InterfacePtr<ITernModelUtils> model = TextProcWorkspaceUtil<ITernModelUtils>();
    host::InterfacePtr<ITernTagUtils> tags = TextProcWorkspaceUtil<ITernTagUtils>();
    // When either interface is missing the answer is false, which also closes IsProcessing and
    // IsRecordingAllowed.
    return model && tags && !model->IsTextProcessingSuppressed() && tags->IsServerDocument(story);
}

bool OvLxTextProcessing::IsProcessing(const host::UIDRef& story) { return IsTrackingOn() && IsServerEdit(story); }

bool OvLxTextProcessing::IsRecordingAllowed(const host::UIDRef& story)
{
    return IsProcessing(story) && !host::Scrap::IsCopyingText(story.GetDataBase());
}

bool OvLxTextProcessing::HasDocumentId(const host::UIDRef& story)
{
    const LxDocument doc = TextProcDocumentOf(story);
    return doc.IsValid() && doc.GetDocumentId() != 0;
}

bool OvLxTextProcessing::IsReadOnly(const host::UIDRef& story)
{
    const LxDocument doc = TextProcDocumentOf(story);
    return doc.IsValid() && doc.IsReadOnly();
}

bool OvLxTextProcessing::IsEditLocked(const host::UIDRef& story)
{
    const LxDocument doc = TextProcDocumentOf(story);
    // False does not mean that the text may be changed: a read-only document also ends here, so
    // IsReadOnly has to be asked separately.
    if (!doc.IsValid() || doc.GetDocumentId() == 0 || doc.IsReadOnly() || GetStoryEiId(story) == 0)
        return false;
    return TernPrivileges::Instance().HasPrivilege(tern::priv::kEditLockedEi, doc.GetCeId(), doc.GetStageId());
}

host::PlugInAttr OvLxTextProcessing::TagAttrAt(const host::UIDRef& story, int32_t index)
{
    host::Story* s = TernGetStory(story);
    // Callers may pass a neighbouring position without checking it first. In a story of length 10
    // the indexes 0 to 9 are looked up; -1 and 10 give an empty attribute.
    if (!s || index < 0 || index >= s->Length())
        return {};
    if (const host::TextRun* run = s->CharStrand().RunAt(index)) {
        auto found = run->attrs.find(tern::kOvLxDataTagTextAttrBoss);
        // The attribute value is a variant; if it holds something other than a PlugInAttr, the
        // character counts as untagged.
        if (found != run->attrs.end())
            if (const auto* attr = std::get_if<host::PlugInAttr>(&found->second))
                return *attr;
    }
    return {};
}

bool OvLxTextProcessing::ReapplyPendingTag(const host::UIDRef& story, int32_t position, int32_t length)
{
    host::UIDRef pendingStory;
    int32_t pendingPosition = 0;
    const host::PlugInAttr* pending = OvLxTextUpdateManager::Instance().GetPendingTag(&pendingStory, &pendingPosition);
    // Story and position must both match, so a tag left for one insertion point is not applied to
    // text that went in elsewhere.
    if (!pending || pendingStory != story || pendingPosition != position)
        return false;
    host::InterfacePtr<ITernTagUtils> tags = TextProcWorkspaceUtil<ITernTagUtils>();
    int32_t at = position;
    return tags && tags->ApplyTagAttr(story, at, length, *pending) == host::kSuccess;
}

bool OvLxTextProcessing::ExtendNeighbourTag(const host::UIDRef& story, int32_t position, int32_t length)
{
    host::Story* s = TernGetStory(story);
    host::InterfacePtr<ITernTagUtils> tags = TextProcWorkspaceUtil<ITernTagUtils>();
    // At position 0 there is no character before the text whose tag could be extended.
    if (!s || !tags || position < 1)
        return false;
    const host::PlugInAttr before = TagAttrAt(story, position - 1);
    if (!before.boss)
        return false;
    // With the continue-tag preference on, the tag before the text is enough and the one after it
    // is not looked at.
    bool extend = tags->GetContinueTag();
    // The new text is already in the story, so its right neighbour is at position + length. For 3
    // characters inserted at 10, the tags at 9 and 13 are compared. At the end of the primary text
    // there is no right neighbour, and only the preference can extend the tag.
    if (!extend && position + length < s->PrimaryLength()) {
        const host::PlugInAttr after = TagAttrAt(story, position + length);
        host::InterfacePtr<IOvLxDataTagTextAttr> p = host::QueryAs<IOvLxDataTagTextAttr>(before.boss.get());
        host::InterfacePtr<IOvLxDataTagTextAttr> n = host::QueryAs<IOvLxDataTagTextAttr>(after.boss.get());
        extend = p && n && p->IsEqual(*n.get());
    }
    if (!extend)
        return false;
    int32_t at = position;
    return tags->ApplyTagAttr(story, at, length, before) == host::kSuccess;
}

bool OvLxTextProcessing::ResolvePastedTags(const host::UIDRef& story, int32_t position, int32_t length)
{
    host::InterfacePtr<ITernTagUtils> utils = TextProcWorkspaceUtil<ITernTagUtils>();
    if (!utils)
        return false;
    const int32_t eiId = GetStoryEiId(story);
    const int32_t end = position + length;
    std::vector<PastedKeptTag> kept;
    bool removed = false;
    {
        // Ranges are collected first and tags removed afterwards, so the iterator does not walk
        // attribute runs while they are being changed.
        std::vector<host::RangeData> foreign;
        COvLxTagIterator tags(host::TextRange(story, position, end));
        while (tags.Next()) {
            // Only EI tags can be foreign; tags of other object types are kept whatever their id.
            // If the story has no EI (eiId 0), an EI tag with a nonzero id is foreign.
            if (tags.GetObjectType() == kObjEi && tags.GetObjectId() != eiId)
                foreign.push_back(tags.GetRange());
            else
                kept.push_back({tags.GetObjectType(), tags.GetObjectId(), tags.GetNodeId(), tags.GetRange(), false});
        }
        for (const host::RangeData& r : foreign) {
            int32_t at = r.start;
            // The |= evaluates its right side even when removed is already true, so each removal
            // is carried out.
            removed |= utils->RemoveTagAttr(story, at, r.end - r.start) == host::kSuccess;
        }
    }
    if (!kept.empty()) {
        // A pasted tag loses to the occurrence elsewhere: if a kept node is also tagged in another
        // story, the pasted tag is removed and the other one stays.
        FindPastedDuplicateTags(story, position, end, kept);
        for (const PastedKeptTag& k : kept)
            if (k.duplicate) {
                int32_t at = k.range.start;
                removed |= utils->RemoveTagAttr(story, at, k.range.end - k.range.start) == host::kSuccess;
            }
    }
    // This comes after the last use of the collected ranges, so a shift of the text here cannot
    // misplace a removal.
    if (removed) {
        int32_t at = position;
        utils->DeleteInsPoints(story, at, length);
    }
    // Judged by the duplicate mark, not by whether the removal succeeded. Without kept tags the
    // result is false.
    return std::any_of(kept.begin(), kept.end(), [](const PastedKeptTag& k) { return !k.duplicate; });
}
