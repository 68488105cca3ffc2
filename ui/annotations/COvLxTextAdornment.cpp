/*
 * Draws red marks where a line of text starts or ends a data-tagged range. Draw first rules out
 * output and settings that want no marks, then asks IsAtTagBoundary about each end of the line.
 * That method gets the range from FindTagRange, which reads the attribute runs of the story, and
 * DrawMarks paints the result at the run's place in the line.
 */
#include "COvLxTextAdornment.h"

#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "TernIDs.h"
#include "core/Database.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "model/Story.h"
#include "model/TextAttributes.h"
#include "model/TextModel.h"
#include "ui/DrawEvents.h"
#include "ui/GraphicsPort.h"

#include <algorithm>

OV_REGISTER_IMPLEMENTATION(COvLxTextAdornment, host::ITextAdornment, tern::kCOvLxTextAdornmentImpl);

namespace {

// The data-tag attribute of a run; null when it has none.
const host::PlugInAttr* TagOf(const host::TextRun& run)
{
    // An attribute of another kind, or one without an object behind it, counts as no tag, so
    // callers can use boss without checking it.
    auto found = run.attrs.find(tern::kOvLxDataTagTextAttrBoss);
    const host::PlugInAttr* attr = found == run.attrs.end() ? nullptr : std::get_if<host::PlugInAttr>(&found->second);
    return attr && attr->boss ? attr : nullptr;
}

// The run carries exactly `tag`: the same attribute object, or one with the same state.
bool CarriesTag(const host::TextRun* run, const host::PlugInAttr& tag)
{
    const host::PlugInAttr* other = run ? TagOf(*run) : nullptr;
    // Comparing the object pointers first settles the common case of a shared attribute; the
    // comparison by state finds equal tags held in separate objects.
    return other && (other->boss.get() == tag.boss.get() || *other == tag);
}

} // namespace

bool COvLxTextAdornment::FindTagRange(host::Database* db, host::UID storyUid, int32_t p, int32_t n, int32_t& start,
                                      int32_t& end)
{
    const host::Story* story = db ? host::TextModel::GetStory(db, storyUid) : nullptr;
    if (!story)
        return false;
    const host::Strand& chars = story->CharStrand();
    int32_t s = 0;
    const host::TextRun* run = chars.RunAt(p, &s);
    const host::PlugInAttr* tag = run ? TagOf(*run) : nullptr;
    if (!tag)
        return false;
    // The run may be longer than the line or end inside it, so the smaller length counts. With p
    // 10, n 10 and a run of 10 characters from 10, e is 20; if no run with the same tag follows,
    // the line ends the range.
    int32_t e = p + std::min(n, run->length);
    // Only the directly preceding run is looked at: if it starts at 4 and carries the same tag, a
    // range from 10 now starts at 4, and a line at 10 gets no start mark.
    if (s > 0) {
        int32_t before = 0;
        if (CarriesTag(chars.RunAt(s - 1, &before), *tag))
            s = before;
    }
    if (e < chars.Total()) {
        const host::TextRun* after = chars.RunAt(e);
        if (CarriesTag(after, *tag) && after->length > 0)
            e += after->length;
    }
    const int32_t total = story->Length();
    // start is clamped first because it is the lower bound for end; std::clamp needs a lower bound
    // that is not above the upper one.
    start = std::clamp(s, 0, total);
    end = std::clamp(e, start, total);
    return true;
}

bool COvLxTextAdornment::IsAtTagBoundary(const host::AdornmentLine& line, Boundary mode)
{
    host::Database* db = line.frame.db;
    const host::Story* story = db ? host::TextModel::GetStory(db, line.story) : nullptr;
    if (!story)
        return false;
    const int32_t p = line.textStart, n = line.textLength;
    int32_t start = 0, end = 1;
    // With the fallback range [0, 1), an untagged line counts as a start only at position 0, and
    // as an end only if it stops at 1 or ends the story.
    if (!FindTagRange(db, line.story, p, n, start, end)) {
        start = 0;
        end = 1;
    }
    if (mode == Boundary::kStart)
        return start == p;
    // The story's end: its last character (the end of its primary text, which lines may
    // leave out) or the end of all its text.
    const bool endsStory =
        (p < story->PrimaryLength() && p + n >= story->TextLength()) || p + n == story->Length();
    // For example, with a primary length of 100 and a text length of 99, a line of 19 characters
    // from 80 reaches 99 and ends the story.
    return end == p + n || endsStory;
}

double COvLxTextAdornment::ShownWidth(const host::AdornmentRun& run)
{
    // The last width is subtracted only when there is one width per glyph. A run 50 wide whose
    // hidden last glyph takes 12 gives 38, and the result never drops below zero.
    if (!run.glyphs.empty() && run.glyphs.back() == -1 && run.widths.size() == run.glyphs.size())
        return std::max(0.0, run.width - run.widths.back());
    return run.width;
}

void COvLxTextAdornment::DrawMarks(host::GraphicsPort& port, const host::AdornmentLine& line,
                                   const host::AdornmentRun& run, bool start, bool end)
{
    // The run's own place in the line: a run that does not start the line gets its marks
    // where its glyphs are.
    const double x = line.originX + run.xOffset;
    const double top = line.top;
    const double h = line.Height();
    if (start) {
        port.NewPath();
        port.MoveTo(x, top);
        port.LineTo(x + 2, top);
        port.LineTo(x + 2, top + h);
        port.LineTo(x, top + h);
        port.LineTo(x, top);
        port.MoveTo(x + 2, top);
        port.LineTo(x + 7, top);
        port.MoveTo(x + 2, top + h);
        port.LineTo(x + 7, top + h);
        port.ClosePath();
        port.SetRGBColor(1, 0, 0);
        port.Fill();
    }
    if (end) {
        // Two points are taken off so that the bar ends at the visible edge: with x 100 and a
        // shown width of 50, it covers 148 to 150.
        const double xe = x + ShownWidth(run) - 2;
        port.NewPath();
        port.MoveTo(xe, top);
        port.LineTo(xe + 2, top);
        port.LineTo(xe + 2, top + h);
        port.LineTo(xe, top + h);
        port.LineTo(xe, top);
        port.MoveTo(xe, top);
        port.LineTo(xe - 5, top);
        port.MoveTo(xe, top + h);
        port.LineTo(xe - 5, top + h);
        port.ClosePath();
        port.SetRGBColor(1, 0, 0);
        port.Fill();
    }
}

void COvLxTextAdornment::Draw(const host::AdornmentDrawData& data)
{
    if ((data.flags & (host::kDrawFlagPrintOrPDF | host::kDrawFlagNoAdornments)) || !data.line || !data.run ||
        !data.port)
        return;
    // Missing preferences do not stop the marks; only preferences that switch them off do.
    if (host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences(); prefs && !prefs->GetShowTagMarks())
        return;
    // IsAtTagBoundary takes the story's database from the frame, so a line without one cannot be
    // judged.
    if (data.line->frame.IsNull())
        return;
    const bool start = IsAtTagBoundary(*data.line, Boundary::kStart);
    const bool end = IsAtTagBoundary(*data.line, Boundary::kEnd);
    if (start || end)
        DrawMarks(*data.port, *data.line, *data.run, start, end);
}
