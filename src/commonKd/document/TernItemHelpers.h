// Free helpers over lists of page items and over the current selection: ordering items by
// their text threads, the EI or page a group of items has in common, setting the EI of many
// items, check-out tests of inline EIs, the selection, change reports, EI names and the EI
// of an autotag layer. None throws; missing host objects give the neutral result (empty
// list, 0, false, outputs unchanged). Main thread only.
#pragma once
#include "document/LxPageItem.h"
#include "document/LxTagCajaInfo.h"
#include "document/LxTagInfo.h"
#include "core/HostIds.h"

#include <cstdint>
#include <string>
#include <vector>

// `in` regrouped into `out` (appended): the frames of one text thread together in thread
// order, each thread followed, with `withInline` 1, by the inline items of its story; any
// other item where it comes. Every item is listed once.
void TernOrderItemsByStory(const std::vector<LxPageItem>& in, std::vector<LxPageItem>& out, int32_t withInline);

// `items` grouped into `out` (appended) by EI and box links. With `grouping`, the items of
// one EI (EIs in the order of their first item) come together, each thread of text frames
// complete and in thread order, so a frame threaded with a given item joins that item's
// EI; every item is listed once. Only the given items and the frames threaded with them
// are listed, never other boxes of the same EI. Without `grouping`, the items as given.
void TernGroupItemsByEi(const std::vector<LxPageItem>& items, std::vector<LxPageItem>& out, bool grouping);

// The EI id (as the item's document maps it) shared by the items that have one: 0 when none
// has one, -1 (and type 0) when two differ, else the id with the EI type of the last item
// that has one.
int32_t TernGetCommonEiOfList(const host::UIDList& items, int32_t& eiType);
// The same with the EI id as stored on the items.
int32_t TernGetCommonStoredEiOfList(const host::UIDList& items, int32_t& eiType);

// The page id and name of the item page with the lowest page index, and the EI id of the
// first item that has one; 0, 0 and empty when nothing matches.
void TernGetFirstPageOfList(const host::UIDList& items, int32_t& pageId, int32_t& eiId, std::wstring& pageName);

// Fills `items` with the selected page items; when that leaves it empty and text is
// selected, with the frame that holds the text selection.
void TernGetSelectionItems(host::UIDList& items);

// The tag information of the current selection: of the text selection when there is one,
// else the box tag of the layout selection.
struct TernSelectionTagInfo {
    enum class Kind { None, Text, Box };
    Kind kind = Kind::None;
    LxTagInfo text;
    LxTagCajaInfo box;
};
TernSelectionTagInfo TernGetSelectionTagInfo();

// True for an item of EI type 1 or without stored EI id; else whether the document has the
// EI content checked out (and, with `requireLayout`, its layout too).
bool TernIsItemEiCheckedOut(const host::UIDRef& item, bool requireLayout);
// An inline item: TernIsItemEiCheckedOut of it. A text frame: false as soon as one inline
// item of its story fails that test. Any other item: true.
bool TernAreInlineEisCheckedOut(const host::UIDRef& item, bool requireLayout);

// Tells the layout selection suite that each item changed, and the tag utilities for each
// text frame.
void TernNotifyItemsChanged(const std::vector<LxPageItem>& items);

// Stores EI id and type in every item's record (written only when changed).
void TernSetItemsEi(const host::UIDList& items, int32_t eiType, int32_t eiId);
// TernSetItemsEi with EI type 2.
void TernSetItemsAutotagEi(const host::UIDList& items, int32_t eiId);

// "<prefix>_<n>_p<suffix>", n being 1 + the number of the document's EIs on `pageId` whose
// status equals `status`.
std::wstring TernMakeEiName(const host::UIDRef& document, const std::wstring& prefix, int32_t status, int32_t pageId,
                            const std::wstring& suffix);

// Creates on the server the EI of an autotag layer over `items` (on the first page among
// them) and enters it in the document's EI table, checked out, with status 2. False, with
// nothing changed, when the server refuses (the error dialog reports it).
[[nodiscard]] bool TernCreateAutotagEi(const host::UIDRef& document, const host::UIDList& items, int32_t& eiId,
                                       int32_t& secondResult);
