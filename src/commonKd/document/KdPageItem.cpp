/*
 * Answers queries about one page item and changes its locks and fill, fetching the host object
 * again from the stored reference on each call. Two lookups guard the host calls: Node accepts any
 * model object, Item only page items, and both give null for a dead or null reference. Items that
 * a story's text owns are resolved through their anchor, which decides whether they are inline or
 * anchored and which frame and page show them. Other items are placed through the geometry
 * hierarchy. The setters return nothing, so a caller has to query the state afterwards.
 */
#include "document/KdPageItem.h"

#include "document/KdPage.h"
#include "document/KdStackingIndex.h"
#include "document/TernStoryLookup.h"
#include "attributes/TernSwatches.h"

#include "model/Anchors.h"
#include "model/Hyperlinks.h"
#include "model/ItemKinds.h"
#include "model/ItemLocks.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/Swatch.h"
#include "output/Graphics.h"

#include <utility>

// File-local helpers, named so that they stay apart from other files of a unity batch.
namespace kdpageitem {
using namespace host;

// Looser than Item: bounds, children and stacking position need only a place in the hierarchy, so
// they also answer for nodes that are not page items.
const ModelObject* Node(const UIDRef& ref)
{
    return ref.db && ref.uid != kInvalidUID ? ref.db->Get<ModelObject>(ref.uid) : nullptr;
}

const PageItem* Item(const UIDRef& ref)
{
    return ref.db && ref.uid != kInvalidUID ? ref.db->Get<PageItem>(ref.uid) : nullptr;
}

// The class under which a story owns the item (inline frame or anchored object); an
// invalid class when no story owns it.
ClassID OwnedClass(const UIDRef& ref)
{
    if (!Item(ref)) return ClassID();
    UID storyUID = kInvalidUID;
    int32_t anchor = -1;
    if (!Anchors::FindAnchor(ref.db, ref.uid, &storyUID, &anchor)) return ClassID();
    const Story* story = TextModel::GetStory(ref.db, storyUID);
    if (!story) return ClassID();
    auto it = story->OwnedItems().find(anchor);
    // The entry at the anchor must name this very item; another item's entry at that position
    // would otherwise lend it the wrong class.
    return it != story->OwnedItems().end() && it->second.uid == ref.uid ? it->second.cls : ClassID();
}

// The text frame that shows the anchor of an item the text owns; the null reference when
// the anchor is overset or no story owns the item.
UIDRef FrameOfAnchor(const UIDRef& ref)
{
    AnchorPlace place;
    // Place can succeed for an overset anchor, so the frame is tested separately.
    if (!Anchors::Place(ref.db, ref.uid, &place) || place.frame == kInvalidUID) return UIDRef::gNull;
    return UIDRef(ref.db, place.frame);
}

} // namespace kdpageitem

host::UIDRef KdPageItem::GetDocumentRef() const
{
    if (!mItem.db) return host::UIDRef::gNull;
    return host::UIDRef(mItem.db, mItem.db->GetRootUID());
}

std::wstring KdPageItem::GetLastError(bool clear)
{
    // Copied before the clear, so the caller still receives the text that is being emptied.
    std::wstring text = mLastError;
    if (clear) mLastError.clear();
    return text;
}

// Kind tests.

bool KdPageItem::IsGroup() const
{
    const auto* item = kdpageitem::Item(mItem);
    return item && item->IsGroup();
}

bool KdPageItem::IsTextFrame() const
{
    const auto* item = kdpageitem::Item(mItem);
    // Both the item's own flag and a story are required, so callers may look up the story after
    // this test.
    return item && item->IsTextFrame() && host::TextModel::StoryOfFrame(mItem.db, mItem.uid) != host::kInvalidUID;
}

bool KdPageItem::IsGraphicFrame() const
{
    const auto* item = kdpageitem::Item(mItem);
    // Uses the item's flag, not this class's IsTextFrame: a text frame without a story is
    // therefore neither a text frame nor a graphic frame here.
    return item && item->IsGraphicFrame() && !item->IsTextFrame();
}

bool KdPageItem::IsExcludedItem() const
{
    // The Item test comes first so that the host query never sees a null database or a deleted
    // item; the tests below rely on the same order.
    return kdpageitem::Item(mItem) && host::ItemKinds::IsExcluded(mItem.db, mItem.uid);
}

bool KdPageItem::IsCompoundItem() const
{
    return kdpageitem::Item(mItem) && host::ItemKinds::IsCompoundPath(mItem.db, mItem.uid);
}

bool KdPageItem::HasPathText() const
{
    return kdpageitem::Item(mItem) && host::ItemKinds::HasPathText(mItem.db, mItem.uid);
}

bool KdPageItem::IsInline() const { return kdpageitem::OwnedClass(mItem) == host::kInlineBoss; }

bool KdPageItem::GetInlineFrame(KdPageItem& out) const
{
    if (!IsInline()) return false;
    host::UIDRef frame = kdpageitem::FrameOfAnchor(mItem);
    if (frame.IsNull()) return false;
    out = frame;
    return true;
}

bool KdPageItem::IsInlineOrInInline() const
{
    // Inline items have no parent in the hierarchy: the walk ends at the first one met.
    host::UIDRef ref = mItem;
    // Starts at the item itself and climbs until a parent is no page item. The cap of 1000 steps
    // ends the walk even if the parent links formed a loop.
    for (int guard = 0; guard < 1000 && kdpageitem::Item(ref); ++guard) {
        if (KdPageItem(ref).IsInline()) return true;
        ref = TernGetParent(ref);
    }
    return false;
}

bool KdPageItem::IsAnchoredInText() const { return kdpageitem::OwnedClass(mItem) == host::kAnchoredBoss; }

bool KdPageItem::IsInInlineObject() const
{
    const host::ClassID cls = kdpageitem::OwnedClass(mItem);
    return cls == host::kInlineBoss || cls == host::kAnchoredBoss;
}

// The page an item lies on.

host::UID KdPageItem::GetOwnerPageUid() const
{
    if (!kdpageitem::Item(mItem)) return host::kInvalidUID;
    // An item owned by text has no place in the page hierarchy here: it lies on the page of
    // the frame that shows its anchor (none while the anchor is overset).
    host::AnchorPlace place;
    // A found place is final even when its page is invalid; falling through to the geometry would
    // give an overset item a page.
    if (host::Anchors::Place(mItem.db, mItem.uid, &place)) return place.page;
    return host::Geometry::OwnerPage(mItem.db, mItem.uid);
}

bool KdPageItem::IsOnMasterPage() const
{
    if (!kdpageitem::Item(mItem)) return false;
    const auto* spread = mItem.db->Get<host::Spread>(host::Geometry::SpreadOf(mItem.db, mItem.uid));
    return spread && spread->IsMaster();
}

host::UIDRef KdPageItem::GetAnchorFrame() const
{
    // Inline items get the null reference here; GetInlineFrame answers for them.
    if (!IsAnchoredInText()) return host::UIDRef::gNull;
    return kdpageitem::FrameOfAnchor(mItem);
}

host::UID KdPageItem::GetInlineObjectUid() const
{
    // The host keeps no wrapper object around an owned item: the item is the inline object.
    return IsInInlineObject() ? mItem.uid : host::kInvalidUID;
}

// Locking.

bool KdPageItem::IsContentLocked() const
{
    return kdpageitem::Item(mItem) && host::ItemLocks::IsContentLocked(mItem);
}

void KdPageItem::SetLocked(bool lock)
{
    if (!kdpageitem::Item(mItem)) return;
    // Nothing reports a refused lock: callers ask IsContentLocked.
    (void)host::ItemLocks::SetContentLocked(mItem, lock);
}

void KdPageItem::SetPositionLocked(bool lock)
{
    if (!kdpageitem::Item(mItem)) return;
    host::UIDList list(mItem.db);
    list.Append(mItem.uid);
    // The host is asked first, with a separate test for each direction, so no command is issued
    // for a change it would refuse.
    if (lock && host::ItemLocks::IsPositionLockable(list))
        (void)host::LayoutCmds::SetPositionLocked(list, true);
    else if (!lock && host::ItemLocks::IsPositionUnlockable(list))
        (void)host::LayoutCmds::SetPositionLocked(list, false);
}

// Geometry and hierarchy.

host::PMRect KdPageItem::GetSpreadBounds() const
{
    if (!kdpageitem::Node(mItem)) return {};
    return host::Geometry::SpreadBounds(mItem.db, mItem.uid);
}

bool KdPageItem::GetSize(double& width, double& height) const
{
    const auto* item = kdpageitem::Item(mItem);
    if (!item) return false;
    // Measuring in the ancestor's coordinates takes in the transforms between the item and that
    // ancestor. Both outputs stay untouched on every false return.
    const host::UID ancestor = host::Geometry::SpreadLevelAncestor(mItem.db, mItem.uid);
    if (ancestor == host::kInvalidUID) return false;
    const host::PMRect box =
        host::Geometry::InnerToArbitraryParent(mItem.db, mItem.uid, ancestor).Transform(item->InnerBounds());
    width = box.Width();
    height = box.Height();
    return true;
}

bool KdPageItem::GetPageBounds(double& left, double& top, double& width, double& height) const
{
    const auto* item = kdpageitem::Item(mItem);
    if (!item || host::Geometry::SpreadLevelAncestor(mItem.db, mItem.uid) == host::kInvalidUID) return false;
    host::PMMatrix toSpread = host::Geometry::InnerToSpread(mItem.db, mItem.uid);
    if (const host::UID page = GetOwnerPageUid()) {
        const auto* pageObject = mItem.db->Get<host::Page>(page);
        if (!pageObject) return false;
        const host::PMRect pageBox = host::Geometry::SpreadBounds(mItem.db, page);
        // Shifts spread coordinates so that the page's top-left corner becomes the origin: with a
        // page box starting at (612, -396), an item at (700, -300) gets left 88 and top 96.
        // Without a page no shift is made.
        toSpread = toSpread * host::PMMatrix::Translation(-pageBox.left, -pageBox.top);
    }
    const host::PMRect box = toSpread.Transform(item->InnerBounds());
    left = box.left;
    top = box.top;
    width = box.Width();
    height = box.Height();
    return true;
}

bool KdPageItem::GetPage(KdPage& out) const
{
    const host::UID page = GetOwnerPageUid();
    if (page == host::kInvalidUID) return false;
    out = KdPage(host::UIDRef(mItem.db, page));
    return true;
}

host::UIDRef KdPageItem::GetFirstChild() const
{
    const auto* node = kdpageitem::Node(mItem);
    if (!node || node->ChildCount() == 0) return host::UIDRef::gNull;
    return host::UIDRef(mItem.db, node->ChildUID(0));
}

void KdPageItem::GetChildren(std::vector<KdPageItem>& out, bool recursive) const
{
    const auto* node = kdpageitem::Node(mItem);
    if (!node) return;
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
        const host::UID child = node->ChildUID(i);
        if (child == host::kInvalidUID) continue;
        KdPageItem item(host::UIDRef(mItem.db, child));
        // Only groups are opened: for children A and a group of B and C the result is A, B, C with
        // recursion, and A and the group without. A nested group is opened in turn, an empty one
        // adds nothing, and the content of a plain frame is not listed.
        if (recursive && item.IsGroup())
            item.GetChildren(out, true);
        else
            out.push_back(item);
    }
}

bool KdPageItem::GetStackingPosition(int32_t& position) const
{
    // Reset before any test, so a false return leaves 0 and not the caller's old number.
    position = 0;
    const auto* node = kdpageitem::Node(mItem);
    if (!node) return false;
    const host::UID root = node->Root();
    if (root == host::kInvalidUID || !mItem.db->Get<host::ModelObject>(root)) return false;
    // The root comes first in the pre-order walk, so its position is 1 and the index need not be
    // consulted.
    if (root == mItem.uid) {
        position = 1;
        return true;
    }
    position = KdStackingIndex::Position(mItem.db, root, mItem.uid);
    return true;
}

void KdPageItem::GetStoryFrames(host::UIDList& out) const
{
    // This test also rejects a null reference, so the database can be used below without a check.
    if (!IsTextFrame()) return;
    const host::Story* story = host::TextModel::GetStory(mItem.db, host::TextModel::StoryOfFrame(mItem.db, mItem.uid));
    if (!story) return;
    // A text frame is its own text column: the story's frame list names the frames.
    for (host::UID frame : story->Frames())
        if (kdpageitem::Item(host::UIDRef(mItem.db, frame))) out.Append(frame);
}

KdPageItem KdPageItem::GetFirstStoryFrame() const
{
    // The list carries the item's database because GetStoryFrames appends bare UIDs, which mean
    // nothing without it.
    host::UIDList frames(mItem.db);
    GetStoryFrames(frames);
    if (frames.size() == 0) return KdPageItem(mItem);
    return KdPageItem(host::UIDRef(mItem.db, frames[0]));
}

host::UID KdPageItem::GetFillSwatch() const
{
    if (!kdpageitem::Item(mItem)) return host::kInvalidUID;
    return host::GraphicAttrs::Of(mItem.db, mItem.uid).fillSwatch;
}

void KdPageItem::SetFillSwatch(host::UID swatch)
{
    // The UID must name a swatch in the item's own database. An invalid UID is ignored, so this
    // call cannot be used to remove a fill.
    if (!kdpageitem::Item(mItem) || swatch == host::kInvalidUID || !mItem.db->Get<host::Swatch>(swatch)) return;
    host::UIDList list(mItem.db);
    list.Append(mItem.uid);
    (void)host::GraphicAttrs::SetFill(list, swatch);
}

void KdPageItem::SetFillColor(int32_t rgb)
{
    if (!kdpageitem::Item(mItem)) return;
    // Goes through SetFillSwatch and its checks, so the fill stays as it was when no valid swatch
    // comes back for the colour.
    SetFillSwatch(TernGetSwatchForRGB(GetDocumentRef(), rgb));
}

std::wstring KdPageItem::GetHyperlinkUrl() const
{
    if (!kdpageitem::Item(mItem)) return {};
    const host::UID hyperlink = host::Hyperlinks::OfItem(mItem.db, mItem.uid);
    if (hyperlink == host::kInvalidUID) return {};
    return host::Hyperlinks::URLOf(mItem.db, hyperlink);
}
