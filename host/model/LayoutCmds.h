// The host's layout commands and typed helpers that build and process them.
// Each helper returns the command's error code (0 = success); every change is one
// undo step unless it runs inside an enclosing command or sequence.
#pragma once

#include "model/Layout.h"

namespace host {

// Further keys of command data.
constexpr InterfaceID IID_ICOUNTDATA{0x7308};

// Page-arrangement commands.
constexpr ClassID kMovePageInSpreadCmdBoss{0x0507}; // shifts a page within its spread
constexpr ClassID kRelayoutPagesCmdBoss{0x0531};    // lays a spread's pages out side by side again
constexpr ClassID kShufflePagesCmdBoss{0x0534};     // puts a spread's pages in a new order
constexpr ClassID kClearPagesCmdBoss{0x140D};       // deletes the items lying on pages

namespace LayoutCmds {
// A spread of `pages` new pages at `index` (-1: at the end).
[[nodiscard]] ErrorCode NewSpread(Database* db, int32_t index, int32_t pages, bool master, UID* out = nullptr);
// New pages in a spread at `index` within it (-1: at the end).
[[nodiscard]] ErrorCode NewPages(const UIDRef& spread, int32_t index, int32_t count, UIDList* out = nullptr);
// Deletes a page with the items that lie on it; an emptied spread goes too.
[[nodiscard]] ErrorCode DeletePage(const UIDRef& page);
// Moves a page (with its items) to `position` in the document's page order.
[[nodiscard]] ErrorCode MovePage(const UIDRef& page, int32_t position);
// Moves a page (with its items) into a spread at `index` among its pages (-1: at the end).
// A spread left without pages is deleted; its other items join the target spread.
[[nodiscard]] ErrorCode MovePageToSpread(const UIDRef& page, UID spread, int32_t index);
// Shifts a page (with the items that lie on it) by `delta` within its spread (class 0x507).
[[nodiscard]] ErrorCode MovePageInSpread(const UIDRef& page, PMPoint delta);
// Gives the pages of one spread a new order, `pages` naming each of them once, and lays
// them out again; items follow their pages (class 0x534, item list = the pages).
[[nodiscard]] ErrorCode ShufflePages(const UIDList& pages);
// Lays the pages of a spread out side by side again; items follow their pages (class 0x531).
[[nodiscard]] ErrorCode RelayoutPages(const UIDRef& spread);
// Deletes the items lying on each of `pages`; the pages stay (class 0x140D, item list =
// the pages).
[[nodiscard]] ErrorCode ClearPages(const UIDList& pages);
[[nodiscard]] ErrorCode SetPageMargins(const UIDRef& page, const Margins& m);
[[nodiscard]] ErrorCode SetMaster(const UIDRef& page, UID master);

// A page item of `cls` under `parent` (a spread, spread layer, group or frame); a spread
// takes the item on its first content layer. `bounds` are in the parent's coordinates.
[[nodiscard]] ErrorCode NewPageItem(const UIDRef& parent, ClassID cls, const PMRect& bounds, ItemShape shape = ItemShape::kRectangle,
                      UID* out = nullptr, const std::vector<PMPoint>& points = {});
// A page item of `cls` without parent, for anchoring in text (TextCmds::AnchorItem) or for
// a table cell's graphic content (TextCmds::SetCellGraphic): `bounds` become its inner
// bounds' size at the translation of their top left. One undo step.
[[nodiscard]] ErrorCode NewFreeItem(Database* db, ClassID cls, const PMRect& bounds,
                                    ItemShape shape = ItemShape::kRectangle, UID* out = nullptr);
// Deletes the items with their children.
[[nodiscard]] ErrorCode DeleteItems(const UIDList& items);
[[nodiscard]] ErrorCode MoveItems(const UIDList& items, PMPoint delta);
// New inner bounds (the transform stays).
[[nodiscard]] ErrorCode ResizeItems(const UIDList& items, const PMRect& bounds);
// Applies `m` after each item's inner-to-parent transform.
[[nodiscard]] ErrorCode TransformItems(const UIDList& items, const PMMatrix& m);
// Groups items of one parent, in their stacking order; the group takes the place of the frontmost.
[[nodiscard]] ErrorCode GroupItems(const UIDList& items, UID* group = nullptr);
[[nodiscard]] ErrorCode SetLocked(const UIDList& items, bool locked);
[[nodiscard]] ErrorCode SetPositionLocked(const UIDList& items, bool locked);
// Moves an item to `index` among its siblings (stacking order, 0 = back).
[[nodiscard]] ErrorCode Arrange(const UIDRef& item, int32_t index);

// Moves top-level items to the spread layer of the document layer `layer` on their own
// spread, each keeping its part of the layer (at the end of that spread layer).
[[nodiscard]] ErrorCode MoveToLayer(const UIDList& items, UID layer);
// Moves a top-level item into `spreadLayer` (a content spread layer of its own spread) at
// `index` among its children (-1: the end).
[[nodiscard]] ErrorCode MoveToSpreadLayer(const UIDRef& item, UID spreadLayer, int32_t index);
[[nodiscard]] ErrorCode NewLayer(Database* db, const std::wstring& name, UID* out = nullptr);
[[nodiscard]] ErrorCode SetLayerAttributes(const UIDRef& layer, const std::wstring& name, bool visible, bool locked, bool printable);
// The document command run over a document before it is written for the server, and the
// layout's follow-up after a document changed. Neither changes the document; the
// document's command observers see both (IID_IDOCUMENT_COMMANDS).
constexpr ClassID kProcessDocumentCmdBoss{0x72A0};
constexpr ClassID kLayoutAfterChangesCmdBoss{0x72A1};
[[nodiscard]] ErrorCode ProcessDocument(Database* db);
[[nodiscard]] ErrorCode LayoutAfterChanges(Database* db);
} // namespace LayoutCmds

// Building blocks that run inside commands (they record their changes for undo).
namespace LayoutOps {
UID CreateSpread(Database* db, int32_t index, int32_t pages, bool master);
UID CreateLayer(Database* db, const std::wstring& name);
// Top-level items of a spread that lie on the page.
std::vector<UID> ItemsOnPage(Database* db, UID page);
void DeleteItemTree(Database* db, UID item);
} // namespace LayoutOps

void RegisterLayoutCommands(ObjectModel& om);

} // namespace host
