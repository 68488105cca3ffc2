/*
 * Puts typed accessors over an item's two records and builds the lookups that need more than one
 * field or item. An accessor opens a record for a single call, while GetBoxKey and ResetData hold
 * one open for several fields. The EI id lookup goes from item to item through anchors, inline
 * frames and parents until one has an id. The hierarchy and frame methods wrap results of the base
 * class or host helpers as LxPageItem or LxPage.
 */
#include "document/LxPageItem.h"

#include "document/LxPage.h"
#include "document/OvKdItemData.h"
#include "document/OvKdMathData.h"
#include "document/TernAppendItemsToUIDList.h"
#include "document/TernHostHelpers.h"
#include "document/TernHostLookup.h"
#include "document/TernStoryLookup.h"

// Each accessor opens the record for one field; the record's destructor writes it back
// only when the setter changed the value.

int32_t LxPageItem::GetType() const { return OvKdItemData(mItem).GetType(); }
void LxPageItem::SetType(int32_t type) { OvKdItemData(mItem).SetType(type); }
int32_t LxPageItem::GetItemId() const { return OvKdItemData(mItem).GetItemId(); }
void LxPageItem::SetItemId(int32_t id) { OvKdItemData(mItem).SetItemId(id); }
bool LxPageItem::IsTemplate() const { return OvKdItemData(mItem).IsTemplate(); }
void LxPageItem::SetIsTemplate(bool on) { OvKdItemData(mItem).SetIsTemplate(on); }
int32_t LxPageItem::GetBoxId() const { return OvKdItemData(mItem).GetBoxId(); }
void LxPageItem::SetBoxId(int32_t id) { OvKdItemData(mItem).SetBoxId(id); }
int32_t LxPageItem::GetStoredEiId() const { return OvKdItemData(mItem).GetEiId(); }
void LxPageItem::SetEiId(int32_t id) { OvKdItemData(mItem).SetEiId(id); }
bool LxPageItem::IsAutomaticEi() const { return OvKdItemData(mItem).IsAutomaticEi(); }
int32_t LxPageItem::GetTagObjectType() const { return OvKdItemData(mItem).GetTagObjectType(); }
void LxPageItem::SetTagObjectType(int32_t type) { OvKdItemData(mItem).SetTagObjectType(type); }
int32_t LxPageItem::GetTagObjectId() const { return OvKdItemData(mItem).GetTagObjectId(); }
void LxPageItem::SetTagObjectId(int32_t id) { OvKdItemData(mItem).SetTagObjectId(id); }
int32_t LxPageItem::GetTagIndex() const { return OvKdItemData(mItem).GetTagIndex(); }
void LxPageItem::SetTagIndex(int32_t index) { OvKdItemData(mItem).SetTagIndex(index); }
void LxPageItem::SetTagName(const std::wstring& name) { OvKdItemData(mItem).SetTagName(name); }
bool LxPageItem::HasPreview() const { return OvKdItemData(mItem).HasPreview(); }
void LxPageItem::SetHasPreview(bool on) { OvKdItemData(mItem).SetHasPreview(on); }
std::wstring LxPageItem::GetPreviewName() const { return OvKdItemData(mItem).GetPreviewName(); }
void LxPageItem::SetPreviewName(const std::wstring& name) { OvKdItemData(mItem).SetPreviewName(name); }
bool LxPageItem::IsPreviewPending() const { return OvKdItemData(mItem).IsPreviewPending(); }
void LxPageItem::SetPreviewPending(bool on) { OvKdItemData(mItem).SetPreviewPending(on); }
int32_t LxPageItem::GetBinaryId() const { return OvKdItemData(mItem).GetBinaryId(); }
void LxPageItem::SetBinaryId(int32_t id) { OvKdItemData(mItem).SetBinaryId(id); }
std::wstring LxPageItem::GetUuid() const { return OvKdItemData(mItem).GetUuid(); }
void LxPageItem::SetUuid(const std::array<uint8_t, 16>& bytes) { OvKdItemData(mItem).SetUuid(bytes); }
bool LxPageItem::IsUuidEmpty() const { return OvKdItemData(mItem).IsUuidEmpty(); }
int32_t LxPageItem::GetEiType() const { return OvKdItemData(mItem).GetEiType(); }
void LxPageItem::SetEiType(int32_t type) { OvKdItemData(mItem).SetEiType(type); }
void LxPageItem::SetDocumentId(int32_t id) { OvKdItemData(mItem).SetDocumentId(id); }
int32_t LxPageItem::GetAutotagId() const { return OvKdItemData(mItem).GetAutotagId(); }
void LxPageItem::SetAutotagId(int32_t id) { OvKdItemData(mItem).SetAutotagId(id); }
int32_t LxPageItem::GetVirtualPathId() const { return OvKdItemData(mItem).GetVirtualPathId(); }
void LxPageItem::SetVirtualPathId(int32_t id) { OvKdItemData(mItem).SetVirtualPathId(id); }
std::wstring LxPageItem::GetTagRegistration() const { return OvKdItemData(mItem).GetTagRegistration(); }
void LxPageItem::SetTagRegistration(const std::wstring& text) { OvKdItemData(mItem).SetTagRegistration(text); }
bool LxPageItem::IsReplaceTags() const { return OvKdItemData(mItem).IsReplaceTags(); }
void LxPageItem::SetReplaceTags(bool on) { OvKdItemData(mItem).SetReplaceTags(on); }

// These four use the math record, which ResetData does not open.
bool LxPageItem::IsMath() const { return OvKdMathData(mItem).IsMath(); }
void LxPageItem::SetIsMath(bool on) { OvKdMathData(mItem).SetIsMath(on); }
std::string LxPageItem::GetMathData() const { return OvKdMathData(mItem).GetMathData(); }
void LxPageItem::SetMathData(const std::string& data) { OvKdMathData(mItem).SetMathData(data); }

int32_t LxPageItem::GetInheritedEiId() const
{
    // An own id ends the search at once. Otherwise the cases are tried in a fixed order: anchor
    // frame, inline frame, parents.
    if (const int32_t own = GetStoredEiId()) return own;
    if (IsAnchoredInText()) {
        const host::UIDRef frame = GetAnchorFrame();
        // For an anchored item the frame's answer is final: without a frame, or with a frame that
        // yields 0, the result is 0 and the parents are not tried.
        return frame.IsNull() ? 0 : LxPageItem(frame).GetInheritedEiId();
    }
    KdPageItem inlineFrame;
    // Here too the frame's answer is returned even when it is 0.
    if (GetInlineFrame(inlineFrame)) return LxPageItem(inlineFrame).GetInheritedEiId();
    // The parents' own inherited ids: the walk stops at the first that has one.
    for (host::UIDRef up = TernGetParent(mItem); !up.IsNull() && up.uid != host::kInvalidUID;
         up = TernGetParent(up)) {
        // Asking each parent for its inherited id, not its stored one, lets the search leave the
        // hierarchy through a parent's frame. An item without id in a group without id that is
        // anchored in a frame with EI 12 gets 12.
        if (const int32_t id = LxPageItem(up).GetInheritedEiId()) return id;
    }
    return 0;
}

LxBoxKey LxPageItem::GetBoxKey() const
{
    // One open record serves both fields, so the key takes a single read of the item's data.
    OvKdItemData record(mItem);
    return LxBoxKey(record.GetEiId(), record.GetBoxId());
}

void LxPageItem::ResetData()
{
    int32_t binaryId = 0;
    int32_t autotagId = 0;
    {
        // The block ends this record's life before the fresh one is opened. Without it two open
        // records would describe the same item, and the old one, closing last, could still write
        // after the new one. Both values must be read before Erase.
        OvKdItemData record(mItem);
        binaryId = record.GetBinaryId();
        autotagId = record.GetAutotagId();
        record.Erase();
    }
    // A fresh record is written only when one of the two kept values is not 0.
    OvKdItemData fresh(mItem);
    // Setting 0 on an erased record changes nothing, so an item with binary id 0 and autotag id 7
    // gets a new record on account of the 7 alone.
    fresh.SetBinaryId(binaryId);
    fresh.SetAutotagId(autotagId);
}

void LxPageItem::ReplaceTags(const std::map<std::wstring, std::wstring>& replacements)
{
    // An item that shows no story ends here. For the others the replacement covers the whole
    // story, including text that runs on into other frames.
    const host::UIDRef story = TernGetStoryOfFrame(mItem);
    if (story.IsNull()) return;
    // Each pair works on the result of the one before it, so key order matters: with a to b and b
    // to c, an "a" in the story ends as "c".
    for (const auto& [find, replace] : replacements)
        (void)TernReplaceTextInStory(find, replace, story); // each pair on its own; failures ignored
}

bool LxPageItem::GetPage(LxPage& out) const
{
    KdPage page;
    // The qualified call picks the base overload, which fills a KdPage. On failure `out` is left
    // untouched.
    if (!KdPageItem::GetPage(page)) return false;
    out = LxPage(page);
    return true;
}

bool LxPageItem::FindAncestor(LxPageItem* out, bool outermost) const
{
    host::UIDRef group;
    TernFindAncestor(mItem, group, outermost);
    // Both forms of "no group" count as not found, and `out` then keeps its old value. With a null
    // `out` the call just answers whether the item is in a group.
    if (group.IsNull() || group.uid == host::kInvalidUID) return false;
    if (out) *out = group;
    return true;
}

void LxPageItem::GetStoryFrames(std::vector<LxPageItem>& out) const
{
    // The base class delivers plain UIDs, so each is paired with this item's database again; new
    // wrappers are added behind what `out` already holds.
    host::UIDList frames(mItem.db);
    KdPageItem::GetStoryFrames(frames);
    for (host::UID frame : frames) out.emplace_back(host::UIDRef(mItem.db, frame));
}

void TernAppendItemsToUIDList(const std::vector<LxPageItem>& items, host::UIDList& out)
{
    // Only the UID is carried over, not the database, so the items must belong to the database
    // `out` was made for. Order and duplicates are passed on as they come.
    for (const LxPageItem& item : items) out.Append(item.GetUIDRef().uid);
}
