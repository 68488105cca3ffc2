/*
 * Answers where a point falls in a layout and where a text index stands. Item queries walk the
 * shown layers' items and compare boxes on the pasteboard. Text queries first build lines with an
 * x for each caret place, in the frame's inner coordinates, then search those; points are taken
 * into that space and results are taken back out through Geometry::InnerToPasteboard. Nothing is
 * cached, so each call reflects the document as it stands.
 */
#include "ui/LayoutHitTest.h"

#include "model/Compose.h"
#include "model/Layout.h"
#include "model/TextModel.h"
#include "ui/TextAdornments.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Every shown content layer's top-level items of every spread (masters too), back to front.
std::vector<UID> HitTopLevelItems(Database* db)
{
    std::vector<UID> out;
    Document* doc = GetDocument(db);
    if (!doc) return out;
    for (UID s : doc->Spreads()) {
        auto* sp = db->Get<Spread>(s);
        if (!sp) continue;
        for (UID l : sp->Children()) {
            auto* layer = db->Get<SpreadLayer>(l);
            if (!layer || layer->IsPagesLayer()) continue;
            // A layer without a document layer counts as shown; only one that is found and
            // invisible is skipped.
            if (auto* docLayer = db->Get<DocumentLayer>(layer->DocumentLayerUID()); docLayer && !docLayer->IsVisible())
                continue;
            for (UID item : layer->Children())
                if (db->Get<PageItem>(item)) out.push_back(item);
        }
    }
    return out;
}

PMRect HitNormalized(const PMRect& r)
{
    // Puts reversed edges in order: left 50, right 20 becomes left 20, right 50. HitHolds and the
    // overlap test in ItemsIn need ordered edges.
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// The edges belong to the box, so a box without width or height can still be hit.
bool HitHolds(const PMRect& r, PMPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// The frontmost text frame in `item` (itself or inside its groups) whose box holds `p`.
UID HitTextFrameIn(Database* db, UID item, PMPoint p)
{
    auto* pi = db->Get<PageItem>(item);
    if (!pi) return kInvalidUID;
    // A group's own box is not tested; its children are searched from last to first, because the
    // last is the frontmost.
    if (pi->IsGroup()) {
        const std::vector<UID>& kids = pi->Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (UID f = HitTextFrameIn(db, *it, p)) return f;
        return kInvalidUID;
    }
    return pi->IsTextFrame() && HitHolds(LayoutHitTest::ItemBounds(db, item), p) ? item : kInvalidUID;
}

// A composed line of a story with the x of each caret place, in its frame's inner
// coordinates: places[k] is the caret before index indices[k]; the last is the line's end.
struct HitLine {
    UID frame = kInvalidUID;
    int32_t start = 0, length = 0;
    double top = 0, bottom = 0;
    std::vector<int32_t> indices;
    std::vector<double> xs;
    // The last caret place of the line: before a closing paragraph or line break.
    size_t LastPlace(const Story& story) const
    {
        // For "ab\r" starting at 0 the places are 0, 1, 2, 3; the character before place 3 is the
        // break, so the answer is 2 and a click past the end stays on this line. The places must
        // not be empty, which HitLinesOfFrame ensures by adding the line's end.
        size_t last = indices.size() - 1;
        if (last > 0 && length > 0) {
            const char32_t c = story.CodePointAt(indices[last - 1]);
            if (c == U'\r' || c == U'\n' || c == 0x2028) --last;
        }
        return last;
    }
};

std::vector<HitLine> HitLinesOfFrame(Database* db, UID frame)
{
    std::vector<HitLine> out;
    Story* story = TextModel::GetStory(db, TextModel::StoryOfFrame(db, frame));
    if (!story) return out;
    for (const auto& [line, runs] : TextAdornmentDrawer::LinesOf(db, frame)) {
        HitLine h;
        h.frame = frame;
        h.start = line.textStart;
        h.length = line.textLength;
        h.top = line.top;
        h.bottom = line.bottom;
        double x = line.originX;
        for (const AdornmentRun& r : runs) {
            // Each run starts at its own offset, so gaps between runs do not add up into errors.
            // Code points beyond the run's widths share the last x.
            x = line.originX + r.xOffset;
            // One advance per code point of the run.
            size_t g = 0;
            for (const auto& [i, cp] : story->CodePoints(r.textStart, r.textLength)) {
                h.indices.push_back(i);
                h.xs.push_back(x);
                if (g < r.widths.size()) x += r.widths[g++];
            }
        }
        // The closing place is added even to a line without runs, which then has one place at
        // originX.
        h.indices.push_back(line.textStart + line.textLength);
        h.xs.push_back(x);
        out.push_back(std::move(h));
    }
    return out;
}

std::vector<HitLine> HitLinesOfStory(Database* db, UID story)
{
    std::vector<HitLine> out;
    Story* s = TextModel::GetStory(db, story);
    if (!s) return out;
    for (UID frame : s->Frames())
        for (HitLine& l : HitLinesOfFrame(db, frame)) out.push_back(std::move(l));
    return out;
}

// The caret place of `line` nearest x (inner coordinates).
int32_t HitIndexAtX(const Story& story, const HitLine& line, double x)
{
    const size_t last = line.LastPlace(story);
    // The middle between two places decides. With xs 0, 10, 30, an x of 12 lies below 20 and gives
    // the second place, while 25 gives the third.
    for (size_t k = 0; k < last; ++k)
        if (x < (line.xs[k] + line.xs[k + 1]) / 2) return line.indices[k];
    return line.indices[last];
}

// The line of `lines` that shows the caret before `index` (the line it starts, or the one
// it ends when it starts none); -1 when none.
int32_t HitLineOfIndex(const std::vector<HitLine>& lines, int32_t index)
{
    // With lines [0,5) and [5,9), index 5 belongs to the second line, as the one it starts. Index
    // 9 is inside neither, so the second loop finds the line it ends; lines of length zero are
    // found only there.
    for (size_t k = 0; k < lines.size(); ++k)
        if (index >= lines[k].start && index < lines[k].start + lines[k].length) return static_cast<int32_t>(k);
    for (size_t k = lines.size(); k-- > 0;)
        if (index == lines[k].start + lines[k].length) return static_cast<int32_t>(k);
    return -1;
}

double HitXOf(const HitLine& line, int32_t index)
{
    // An index that falls between two recorded places takes the later one.
    for (size_t k = 0; k < line.indices.size(); ++k)
        if (line.indices[k] >= index) return line.xs[k];
    return line.xs.back();
}

} // namespace

PMRect LayoutHitTest::ItemBounds(Database* db, UID item)
{
    auto* pi = db ? db->Get<PageItem>(item) : nullptr;
    if (!pi) return {};
    return HitNormalized(Geometry::InnerToPasteboard(db, item).Transform(pi->InnerBounds()));
}

UID LayoutHitTest::ItemAt(Database* db, PMPoint p)
{
    const std::vector<UID> items = HitTopLevelItems(db);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (HitHolds(ItemBounds(db, *it), p)) return *it;
    return kInvalidUID;
}

std::vector<UID> LayoutHitTest::ItemsIn(Database* db, const PMRect& r)
{
    const PMRect area = HitNormalized(r);
    std::vector<UID> out;
    for (UID item : HitTopLevelItems(db)) {
        const PMRect b = ItemBounds(db, item);
        // Boxes that only touch count as meeting, in keeping with HitHolds.
        if (b.left <= area.right && area.left <= b.right && b.top <= area.bottom && area.top <= b.bottom)
            out.push_back(item);
    }
    return out;
}

std::optional<LayoutHitTest::TextHit> LayoutHitTest::TextAt(Database* db, PMPoint p)
{
    const std::vector<UID> items = HitTopLevelItems(db);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const UID frame = HitTextFrameIn(db, *it, p);
        if (!frame) continue;
        const UID story = TextModel::StoryOfFrame(db, frame);
        // The frontmost frame decides: when it has no story the search ends here and does not go
        // on to a frame behind it.
        if (!TextModel::GetStory(db, story)) return std::nullopt;
        return TextHit{frame, story, IndexInFrame(db, frame, p)};
    }
    return std::nullopt;
}

int32_t LayoutHitTest::IndexInFrame(Database* db, UID frame, PMPoint p)
{
    Story* story = TextModel::GetStory(db, TextModel::StoryOfFrame(db, frame));
    if (!story) return 0;
    const std::vector<HitLine> lines = HitLinesOfFrame(db, frame);
    if (lines.empty()) {
        // Without composed lines there is no place to measure, so the start of the frame's range
        // serves, or the story's end when the frame has no range.
        int32_t start = 0, length = 0;
        return Composer::FrameRange(db, frame, &start, &length) ? start : story->TextLength();
    }
    // The lines are in inner coordinates, so the point is taken there first. With line tops 0, 14
    // and 28, a y of 20 picks the second line.
    const PMPoint q = Geometry::InnerToPasteboard(db, frame).Inverse().Transform(p);
    // The last line whose top lies above the point; the first when none does.
    size_t k = 0;
    while (k + 1 < lines.size() && lines[k + 1].top <= q.y) ++k;
    return HitIndexAtX(*story, lines[k], q.x);
}

std::optional<LayoutHitTest::CaretPlace> LayoutHitTest::CaretAt(Database* db, UID story, int32_t index)
{
    const std::vector<HitLine> lines = HitLinesOfStory(db, story);
    const int32_t k = HitLineOfIndex(lines, index);
    if (k < 0) return std::nullopt;
    const HitLine& line = lines[static_cast<size_t>(k)];
    // Both ends go through the frame's matrix, so the caret leans with a rotated frame.
    const PMMatrix m = Geometry::InnerToPasteboard(db, line.frame);
    const double x = HitXOf(line, index);
    return CaretPlace{line.frame, m.Transform(PMPoint{x, line.top}), m.Transform(PMPoint{x, line.bottom}), k};
}

int32_t LayoutHitTest::IndexOnLine(Database* db, UID story, int32_t index, int32_t lines)
{
    Story* s = TextModel::GetStory(db, story);
    const std::vector<HitLine> all = HitLinesOfStory(db, story);
    const int32_t k = HitLineOfIndex(all, index);
    const int32_t to = k + lines;
    // The target must be checked before it indexes the lines; a move past the first or last line
    // returns the index unchanged.
    if (!s || k < 0 || to < 0 || to >= static_cast<int32_t>(all.size())) return index;
    const double x = HitXOf(all[static_cast<size_t>(k)], index);
    return HitIndexAtX(*s, all[static_cast<size_t>(to)], x);
}

std::vector<PMRect> LayoutHitTest::RangeRects(Database* db, UID story, int32_t start, int32_t end)
{
    std::vector<PMRect> out;
    if (end <= start) return out;
    for (const HitLine& line : HitLinesOfStory(db, story)) {
        // Cuts the range to the line: [3,12) over lines [0,5), [5,10) and [10,15) gives [3,5),
        // [5,10) and [10,12).
        const int32_t a = std::max(start, line.start), b = std::min(end, line.start + line.length);
        if (a >= b) continue;
        const PMMatrix m = Geometry::InnerToPasteboard(db, line.frame);
        out.push_back(HitNormalized(m.Transform(PMRect{HitXOf(line, a), line.top, HitXOf(line, b), line.bottom})));
    }
    return out;
}

} // namespace host
