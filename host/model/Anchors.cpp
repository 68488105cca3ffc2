/*
 * Finds where an owned item's anchor or a piece of a table is shown, by reading the composed
 * layout. Place gets the story and index from FindAnchor, looks up the composed line holding that
 * index, and turns the position on it into frame and then spread coordinates. The TableLayout
 * functions work on the pieces that Composer::TableBlocks returns, numbered by their order there.
 * FindAnchor also refills the workspace's owner cache whenever it has to walk the stories.
 */
#include "model/Anchors.h"
#include "model/Story.h"
#include "model/TextWorkspace.h"

#include <algorithm>

namespace host {

bool Anchors::FindAnchor(Database* db, UID item, UID* story, int32_t* anchor)
{
    if (!db || item == kInvalidUID) return false;
    // Text owns only items outside the page-item hierarchy (anchoring refuses an item with
    // a parent), so an item with a parent answers at once instead of after a pass over
    // every story.
    if (const auto* pageItem = db->Get<PageItem>(item); pageItem && pageItem->Parent() != kInvalidUID)
        return false;
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    if (!ws) return false;
    auto answer = [&](UID s, Story* st) {
        int32_t at = st ? st->AnchorOf(item) : -1;
        if (at < 0) return false;
        *story = s;
        *anchor = at;
        return true;
    };
    // The workspace's owner cache answers while its entry's story still owns the item; a
    // complete cache without an entry answers "no story". Otherwise one pass over the
    // stories answers and refills the cache for every owned item.
    const UID cached = ws->CachedOwnerOf(item);
    if (cached == kInvalidUID && ws->IsOwnerCacheComplete()) return false;
    // The entry may be stale. `answer` asks the story itself and writes the results only if it
    // still holds the item; otherwise the full pass below runs.
    if (cached != kInvalidUID && answer(cached, TextModel::GetStory(db, cached))) return true;
    bool found = false;
    std::vector<std::pair<UID, UID>> owners;
    for (UID s : ws->Stories()) {
        Story* st = TextModel::GetStory(db, s);
        if (!st) continue;
        for (const auto& [at, owned] : st->OwnedItems()) owners.emplace_back(owned.uid, s);
        // The walk goes on after a hit, because the cache needs the owned items of every story.
        if (!found) found = answer(s, st);
    }
    ws->ResetOwnerCache(owners);
    return found;
}

namespace {
// The x of `index` on a line that starts at `line.start`, in the line's coordinates.
double XOnLine(Database* db, Story* story, const ComposedLine& line, int32_t index)
{
    double x = line.left;
    // The clamp to 0 makes an index before the line give its left edge. With left 10 and advances
    // 5 and 6, index start + 2 gives 21.
    for (auto [i, cp] : story->CodePoints(line.start, std::max(index - line.start, 0))) {
        const RunFont f = FontOfRun(db, story->StyleAt(i));
        x += FontManager::Get().Advance(f.face, cp, f.size);
    }
    return x;
}
} // namespace

bool Anchors::Place(Database* db, UID item, AnchorPlace* out)
{
    AnchorPlace p;
    if (!FindAnchor(db, item, &p.story, &p.anchor)) return false;
    *out = p;
    // `out` already holds the story and anchor, so the early returns below answer true with no
    // frame.
    Story* story = TextModel::GetStory(db, p.story);
    const Composition& c = Composer::Compose(db, p.story);
    // Finds the last line starting at or before the anchor: with starts 0, 10 and 25, anchor 12
    // stops at 25 and the line before it is taken. An anchor past that line's end is on no
    // composed line.
    auto it = std::upper_bound(c.lines.begin(), c.lines.end(), p.anchor,
                               [](int32_t i, const ComposedLine& l) { return i < l.start; });
    if (it == c.lines.begin() || p.anchor >= (it - 1)->start + (it - 1)->length) return true;
    const ComposedLine& line = *(it - 1);
    auto* frame = db->Get<PageItem>(line.frame);
    if (!frame) return true;
    PMPoint at{XOnLine(db, story, line, p.anchor), line.baseline};
    if (line.kind == LineBreak::kTable) {
        // Anchored in a cell: the cell line's place, moved by the table's.
        for (const ComposedTable& t : c.tables) {
            if (t.textStart != line.start) continue;
            at = {0, t.top};
            // The table's top left stands unless a cell line holds the anchor. An empty cell line
            // counts as one character long, so it still claims its start index.
            for (const ComposedCell& cell : t.cells)
                for (const ComposedLine& cl : cell.lines)
                    if (p.anchor >= cl.start && p.anchor < cl.start + std::max(cl.length, 1))
                        at = {XOnLine(db, story, cl, p.anchor), t.top + cl.baseline};
        }
    }
    PMRect ib = frame->InnerBounds();
    p.frame = line.frame;
    p.inFrame = {ib.left + at.x, ib.top + at.y};
    p.inSpread = Geometry::InnerToSpread(db, p.frame).Transform(p.inFrame);
    p.spread = Geometry::SpreadOf(db, p.frame);
    p.page = Geometry::OwnerPage(db, p.frame);
    *out = p;
    return true;
}

namespace {
const ComposedTable* PieceOfTable(Database* db, UID table, int32_t piece)
{
    auto blocks = Composer::TableBlocks(db, table);
    // Null covers a negative piece, one past the last, and a table with no blocks.
    return piece >= 0 && piece < static_cast<int32_t>(blocks.size()) ? blocks[static_cast<size_t>(piece)] : nullptr;
}
} // namespace

std::vector<UID> TableLayout::Frames(Database* db, UID table)
{
    std::vector<UID> out;
    for (const ComposedTable* t : Composer::TableBlocks(db, table)) out.push_back(t->frame);
    return out;
}

UID TableLayout::Frame(Database* db, UID table, int32_t piece)
{
    const ComposedTable* t = PieceOfTable(db, table, piece);
    return t ? t->frame : kInvalidUID;
}

bool TableLayout::Bounds(Database* db, UID table, PMRect* bounds, int32_t piece)
{
    const ComposedTable* t = PieceOfTable(db, table, piece);
    if (!t) return false;
    *bounds = {0, 0, t->Width(), t->Height()};
    return true;
}

bool TableLayout::CellBounds(Database* db, UID table, GridAddress at, PMRect* bounds)
{
    auto* model = db ? db->Get<Table>(table) : nullptr;
    if (!model || !model->CellArea(at)) return false;
    // Composed cells are matched by anchor address, so an address covered by a spanning cell finds
    // that cell's box.
    const GridAddress anchor = model->AnchorOf(at);
    for (const ComposedTable* t : Composer::TableBlocks(db, table))
        for (const ComposedCell& cell : t->cells)
            if (cell.row == anchor.row && cell.col == anchor.col) {
                *bounds = cell.box;
                return true;
            }
    return false;
}

bool TableLayout::InnerToFrame(Database* db, UID table, PMMatrix* out, int32_t piece)
{
    const ComposedTable* t = PieceOfTable(db, table, piece);
    auto* frame = t ? db->Get<PageItem>(t->frame) : nullptr;
    if (!frame) return false;
    // With inner bounds starting at (5, 10) and the piece's top at 40, the piece's corner (0, 0)
    // lies at (5, 50) in the frame.
    PMRect ib = frame->InnerBounds();
    *out = PMMatrix::Translation(ib.left, ib.top + t->top);
    return true;
}

bool TableLayout::InnerToSpread(Database* db, UID table, PMMatrix* out, int32_t piece)
{
    PMMatrix toFrame;
    if (!InnerToFrame(db, table, &toFrame, piece)) return false;
    *out = toFrame * Geometry::InnerToSpread(db, Frame(db, table, piece));
    return true;
}

} // namespace host
