// Copying content between page items (text, path text, the placed graphic with its place
// in the frame) and threading text frames.
#include "document/KdPageItem.h"
#include "document/LxPageItem.h"
#include "document/TernCopyTextRange.h"
#include "document/TernStoryLookup.h"

#include "core/Database.h"
#include "model/ItemKinds.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "output/Place.h"
#include "output/Scrap.h"

#include <cmath>

namespace {

// The story a text frame shows; the null reference otherwise.
host::UIDRef StoryOfTextFrame(const KdPageItem& item)
{
    if (!item.IsTextFrame()) return host::UIDRef();
    return TernGetStoryOfFrame(item.GetUIDRef());
}

// The story attached to a path item; the null reference when none.
host::UIDRef PathTextOf(const KdPageItem& item)
{
    const host::UIDRef& ref = item.GetUIDRef();
    if (ref.IsNull()) return host::UIDRef();
    const host::UID story = host::ItemKinds::PathTextStory(ref.db, ref.uid);
    return story == host::kInvalidUID ? host::UIDRef() : host::UIDRef(ref.db, story);
}

// The length of the story's text without its end-of-story character; -1 without a story.
int32_t CopyTextLengthOf(const host::UIDRef& story)
{
    const host::Story* s = story.IsNull() ? nullptr : story.db->Get<host::Story>(story.uid);
    return s ? s->TextLength() : -1;
}

// Replaces the whole text of `target` (its end-of-story character kept) by the whole text
// of a non-empty `source` in one command, so a failed copy leaves the target as it was.
host::ErrorCode ReplaceWholeText(const host::UIDRef& source, const host::UIDRef& target)
{
    return TernCopyTextRange(source, 0, CopyTextLengthOf(source), target, 0, CopyTextLengthOf(target));
}

// The only child of a page item; 0 unless it has exactly one.
host::UID OnlyChildOf(const host::UIDRef& ref)
{
    const auto* item = ref.IsNull() ? nullptr : ref.db->Get<host::PageItem>(ref.uid);
    return item && item->Children().size() == 1 ? item->Children().front() : host::kInvalidUID;
}

host::PMPoint SpreadCentreOf(host::Database* db, host::UID uid)
{
    return host::Geometry::SpreadBounds(db, uid).Center();
}

} // namespace

bool KdPageItem::ClearText(bool deleteFlag)
{
    // The host's text delete has no mode: the flag has nothing to select here.
    (void)deleteFlag;
    const host::UIDRef story = StoryOfTextFrame(*this);
    const int32_t length = CopyTextLengthOf(story);
    if (length < 0) return false;
    if (length == 0) return true;
    return host::TextCmds::DeleteText(story, 0, length) == host::kSuccess;
}

bool KdPageItem::CopyStoryTextFrom(const KdPageItem& source, bool deleteFlag)
{
    const host::UIDRef target = StoryOfTextFrame(*this), from = StoryOfTextFrame(source);
    if (target.IsNull() || from.IsNull()) return false;
    if (CopyTextLengthOf(from) <= 0) {
        // Nothing to copy: the target still ends empty, and the copy counts as failed.
        static_cast<void>(ClearText(deleteFlag));
        return false;
    }
    return ReplaceWholeText(from, target) == host::kSuccess;
}

bool KdPageItem::CopyPathTextFrom(const KdPageItem& source, bool deleteFlag)
{
    (void)deleteFlag; // as in ClearText
    const host::UIDRef target = PathTextOf(*this);
    if (target.IsNull()) return false;
    const host::UIDRef from = PathTextOf(source);
    if (from.IsNull() || CopyTextLengthOf(from) == 0) {
        // An empty source: true once a non-empty target was cleared.
        if (CopyTextLengthOf(target) == 0) return false;
        return host::TextCmds::DeleteText(target, 0, CopyTextLengthOf(target)) == host::kSuccess;
    }
    return ReplaceWholeText(from, target) == host::kSuccess;
}

bool KdPageItem::CopyContentFrom(const KdPageItem& source, bool deleteFlag)
{
    const bool relock = IsContentLocked();
    if (relock) SetLocked(false);
    bool result = true;
    if (HasPathText() && source.HasPathText()) result = CopyPathTextFrom(source, deleteFlag);
    if (IsTextFrame() && source.IsTextFrame())
        result = CopyStoryTextFrom(source, deleteFlag);
    else if (IsGraphicFrame() && source.IsGraphicFrame())
        static_cast<void>(CopyGraphicFrom(source)); // the graphic is best effort: the result stays
    if (relock) SetLocked(true);
    return result;
}

bool KdPageItem::CopyGraphicFrom(const KdPageItem& source)
{
    const host::UIDRef& from = source.GetUIDRef();
    const host::UID content = OnlyChildOf(from);
    if (content == host::kInvalidUID || mItem.IsNull()) return false;
    const auto* contentItem = from.db->Get<host::PageItem>(content);
    if (!contentItem) return false;
    const host::PMMatrix place = contentItem->InnerToParent();

    // A private scrap: the user's clipboard is left alone.
    std::unique_ptr<host::Database> scrap = host::ItemCopy::NewHolder();
    const std::vector<host::UID> copies =
        host::ItemCopy::CopyInto(from.db, {content}, scrap.get(), host::kInvalidUID, {});
    scrap->ClearUndo();
    if (copies.size() != 1) return false;
    host::UIDList pasted;
    if (host::ItemCopy::Paste(scrap.get(), copies, mItem, {}, true, &pasted) != host::kSuccess) return false;
    if (pasted.size() != 1) return false;
    if (host::FrameContent::SetTransform(pasted, place) != host::kSuccess) return false;
    AlignContentOffset(source);
    return true;
}

void KdPageItem::AlignContentOffset(const KdPageItem& source)
{
    const host::UIDRef& from = source.GetUIDRef();
    const host::UID sourceContent = OnlyChildOf(from), content = OnlyChildOf(mItem);
    if (sourceContent == host::kInvalidUID || content == host::kInvalidUID) return;
    const host::PMPoint S = SpreadCentreOf(from.db, sourceContent), F = SpreadCentreOf(from.db, from.uid);
    const host::PMPoint s = SpreadCentreOf(mItem.db, content), f = SpreadCentreOf(mItem.db, mItem.uid);
    const double dx = (S.x - s.x) - (F.x - f.x), dy = (S.y - s.y) - (F.y - f.y);
    if (std::fabs(dx) < 1e-8 && std::fabs(dy) < 1e-8) return;
    // The move is in spread coordinates; the content moves in its frame's.
    const host::PMMatrix toFrame = host::Geometry::InnerToSpread(mItem.db, mItem.uid).Inverse();
    const host::PMPoint o = toFrame.Transform(host::PMPoint{0, 0}), d = toFrame.Transform(host::PMPoint{dx, dy});
    if (host::LayoutCmds::MoveItems(host::UIDList(host::UIDRef(mItem.db, content)), {d.x - o.x, d.y - o.y}) !=
        host::kSuccess)
        mLastError = L"The content of the frame could not be moved.";
}

bool KdPageItem::ThreadTo(const KdPageItem& next)
{
    const host::UIDRef story = StoryOfTextFrame(*this), nextStory = StoryOfTextFrame(next);
    if (story.IsNull() || nextStory.IsNull() || next.GetUIDRef().db != mItem.db) return false;
    // The next frame's text, when it has any, joins this story.
    return host::TextCmds::ThreadAfter(mItem, next.GetUIDRef().uid) == host::kSuccess;
}

bool KdPageItem::BreakThread()
{
    const host::UIDRef story = StoryOfTextFrame(*this);
    const auto* s = story.IsNull() ? nullptr : story.db->Get<host::Story>(story.uid);
    // A frame alone in its story has no thread to leave.
    if (!s || s->Frames().size() < 2) return false;
    return host::TextCmds::UnthreadFrame(mItem) == host::kSuccess;
}

bool LxPageItem::CopyContentFrom(const LxPageItem& source, bool deleteFlag)
{
    SetBinaryId(source.GetBinaryId());
    SetIsMath(source.IsMath());
    SetMathData(source.GetMathData());
    return KdPageItem::CopyContentFrom(source, deleteFlag);
}
