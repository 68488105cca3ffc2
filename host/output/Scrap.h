// Copies of page items between databases: the in-process clipboard (scrap) and the
// item copy that libraries use.
#pragma once

#include "model/LayoutCmds.h"

namespace host {

constexpr ClassID kPasteCmdBoss{0x7340};
// The change class document observers also hear, before and after a paste.
constexpr ClassID kPasteItemsChange{0x0F05};

namespace ItemCopy {
// Deep copies of `items` of `src` (children, black-box data, add-in data, graphic
// attributes, placed content with its link, the text of text frames that start their
// story; copied frames of one story are threaded again in their order) made in `dst`
// under `dstParent` (kInvalidUID: none). Each copy's inner-to-parent
// transform is its inner-to-spread transform in `src` followed by `place`. Swatches,
// fonts and styles are matched by name in `dst` and made there when missing. Runs
// inside a command of `dst` when `dst` is a document.
std::vector<UID> CopyInto(Database* src, const std::vector<UID>& items, Database* dst, UID dstParent,
                          const PMMatrix& place);
// Copies of items of `src` pasted into a document as Scrap::Paste does (one undo step).
[[nodiscard]] ErrorCode Paste(Database* src, const std::vector<UID>& items, const UIDRef& target, PMPoint offset, bool intoFrame,
                UIDList* pasted = nullptr);
// TextCmds::CopyText, also between stories of two databases (styles, swatches, fonts and
// languages matched by name in the target's, as CopyInto does).
[[nodiscard]] ErrorCode CopyText(const UIDRef& from, int32_t pos, int32_t len, const UIDRef& to, int32_t dstPos,
                                 int32_t dstLen);
// A database that holds copies outside any document (its root is an empty document).
std::unique_ptr<Database> NewHolder();
} // namespace ItemCopy

namespace Scrap {
// Replaces the scrap's content with copies of the items (top-level items of one spread).
[[nodiscard]] ErrorCode Copy(const UIDList& items);
bool IsEmpty();
void Clear();
// The scrap's database and its items, in the order they were copied.
Database* GetDatabase();
std::vector<UID> Items();
// The text utility's clipboard query: true only while the host copies text into or out of
// the scrap's database (Copy, Paste, ItemCopy::CopyText from or to it), for either of the
// two databases of that copy.
bool IsCopyingText(const Database* db);
// Pastes copies into a spread (its first content layer), a spread layer, or, with
// `intoFrame`, into a frame (replacing its content, at its top left). Pasted items keep
// their place on the spread moved by `offset`. One undo step.
[[nodiscard]] ErrorCode Paste(const UIDRef& target, PMPoint offset = {}, bool intoFrame = false, UIDList* pasted = nullptr);
} // namespace Scrap

void RegisterScrapClasses(ObjectModel& om);

} // namespace host
