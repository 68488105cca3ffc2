/*
 * Keeps a rectangular text note: its record, its resizing by eight handles, and its drawing with
 * the text broken into lines. Changes that affect the line breaks raise mRelayout; Draw sees the
 * flag and calls Layout, which cuts mText at LF and passes the paragraphs to LayoutParagraph until
 * one reports that nothing more fits. That method measures through the draw context and fills
 * mLines with ranges into mText, which Draw then prints. The stored size may be negative during a
 * drag, so drawing goes through GetBounds, and Normalize makes the stored size positive.
 */
#include "annotations/OvAnnotTextShape.h"

#include "annotations/OvAnnotRect.h"
#include "annotations/OvDrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kTextTailVersion = 1;
constexpr double kNoteMinStroke = 6;
constexpr double kNoteHandleReach = 6;
constexpr double kNoteHandleSize = 6;
// Characters of a paragraph measured for the estimate of its characters per line.
constexpr size_t kEstimateChars = 10;

// The order r, g, b, a is part of the record, so ReadColour must keep to it.
bool WriteColour(OvSerializer& out, const OvAnnotColour& c)
{
    return out.WriteDouble(c.r) && out.WriteDouble(c.g) && out.WriteDouble(c.b) && out.WriteDouble(c.a);
}

bool ReadColour(OvSerializer& in, OvAnnotColour& c)
{
    return in.ReadDouble(c.r) && in.ReadDouble(c.g) && in.ReadDouble(c.b) && in.ReadDouble(c.a);
}

// The square includes its edges and is 12 across, twice the width of the handle DrawSelection
// paints, so a near miss still grabs it.
bool NearNoteHandle(double px, double py, double hx, double hy)
{
    return px >= hx - kNoteHandleReach && px <= hx + kNoteHandleReach && py >= hy - kNoteHandleReach && py <= hy + kNoteHandleReach;
}

} // namespace

bool OvAnnotTextShape::Write(OvSerializer& out)
{
    return OvAnnotShape::Write(out) && out.WriteUInt32(kTextTailVersion) && out.WriteDouble(mWidth) &&
           out.WriteDouble(mHeight) && WriteColour(out, mBackground) && out.WriteDouble(mFontSize) &&
           out.WriteWString(mText) && WriteColour(out, mTextColour);
}

bool OvAnnotTextShape::Read(OvSerializer& in)
{
    uint32_t version = 0;
    double fontSize = 0;
    std::wstring text;
    // Raised before the first read, so a Read that fails halfway still marks the old lines as
    // stale.
    mRelayout = true;
    if (!OvAnnotShape::Read(in) || !in.ReadUInt32(version) || !in.ReadDouble(mWidth) || !in.ReadDouble(mHeight) ||
        !ReadColour(in, mBackground) || !in.ReadDouble(fontSize))
        return false;
    SetFontSize(fontSize);
    if (!in.ReadWString(text))
        return false;
    SetText(text);
    return ReadColour(in, mTextColour);
}

void OvAnnotTextShape::SetWidth(double width)
{
    NotifyLayer();
    mWidth = width;
    mRelayout = true;
}

void OvAnnotTextShape::SetHeight(double height)
{
    NotifyLayer();
    mHeight = height;
    mRelayout = true;
}

void OvAnnotTextShape::SetText(const std::wstring& text)
{
    NotifyLayer();
    mText = text;
    mRelayout = true;
}

void OvAnnotTextShape::SetFontSize(double size)
{
    NotifyLayer();
    mFontSize = size;
    mRelayout = true;
}

void OvAnnotTextShape::SetBackgroundColour(const OvAnnotColour& colour)
{
    NotifyLayer();
    mBackground = colour;
}

void OvAnnotTextShape::SetTextColour(const OvAnnotColour& colour)
{
    NotifyLayer();
    mTextColour = colour;
}

// AvailableWidth and AvailableHeight subtract the line width, so a thicker frame can move the line
// breaks.
void OvAnnotTextShape::SetLineWidth(double width)
{
    OvAnnotShape::SetLineWidth(width);
    mRelayout = true;
}

void OvAnnotTextShape::GetBounds(double& x, double& y, double& w, double& h)
{
    x = GetX();
    y = GetY();
    w = mWidth;
    h = mHeight;
    OvAnnotMakePositive(x, y, w, h);
}

void OvAnnotTextShape::GetStrokeBounds(double& x, double& y, double& w, double& h)
{
    GetBounds(x, y, w, h);
    // The margin is at least 3, half of a drawn handle: line width 2 gives max(2, 6) / 2 = 3, line
    // width 10 gives 5.
    OvAnnotGrow(x, y, w, h, std::max(GetLineWidth(), kNoteMinStroke) / 2);
}

// Keeps the covered area and flips negative sizes: x 130 with width -20 becomes x 110 with width
// 20. The position must move first, while the size still has its sign.
void OvAnnotTextShape::Normalize()
{
    if (mWidth < 0) {
        SetX(GetX() + mWidth);
        SetWidth(-mWidth);
    }
    if (mHeight < 0) {
        SetY(GetY() + mHeight);
        SetHeight(-mHeight);
    }
}

void OvAnnotTextShape::MoveBy(double dx, double dy)
{
    SetX(GetX() + dx);
    SetY(GetY() + dy);
}

// Works on the signed size, so while a side is negative the body test cannot match and only the
// handles can be hit.
bool OvAnnotTextShape::HitTest(double px, double py, int32_t& handle)
{
    const double x = GetX(), y = GetY(), w = mWidth, h = mHeight;
    const double points[8][2] = {{x, y},         {x + w / 2, y},     {x + w, y},         {x, y + h / 2},
                                 {x + w, y + h / 2}, {x, y + h}, {x + w / 2, y + h}, {x + w, y + h}};
    // Handles are numbered row by row from the stored corner, the numbers DragHandle switches on.
    // The first match wins, so in a tiny note, where the squares overlap, the lowest number is
    // taken.
    for (int32_t i = 0; i < 8; ++i) {
        if (NearNoteHandle(px, py, points[i][0], points[i][1])) {
            handle = i + 1;
            return true;
        }
    }
    if (px >= x && px <= x + w && py >= y && py <= y + h) {
        handle = kBodyHandle;
        return true;
    }
    handle = kNoHandle;
    return false;
}

// dx and dy are the whole distance from `start`, not a step since the last call, so repeated calls
// do not add up. The edge opposite the handle stays put: x 10, width 100 and handle 4 dragged by
// 120 give x 130 and width -20, with the other edge still at 110.
void OvAnnotTextShape::DragHandle(double dx, double dy, int32_t handle, const OvAnnotPlaceData& start)
{
    const double px = start.position.x, py = start.position.y;
    const double w0 = start.bounds.width, h0 = start.bounds.height;
    NotifyLayer();
    switch (handle) {
    case 1: SetX(px + dx); SetY(py + dy); mWidth = w0 - dx; mHeight = h0 - dy; break;
    case 2: SetY(py + dy); mHeight = h0 - dy; break;
    case 3: SetY(py + dy); mWidth = w0 + dx; mHeight = h0 - dy; break;
    case 4: SetX(px + dx); mWidth = w0 - dx; break;
    case 5: mWidth = w0 + dx; break;
    case 6: SetX(px + dx); mWidth = w0 - dx; mHeight = h0 + dy; break;
    case 7: mHeight = h0 + dy; break;
    case 8: mWidth = w0 + dx; mHeight = h0 + dy; break;
    default: break;
    }
    mRelayout = true;
}

void OvAnnotTextShape::DrawSelection(OvDrawContext& context)
{
    OvAnnotShape::DrawSelection(context);
    double x = 0, y = 0, w = 0, h = 0;
    GetBounds(x, y, w, h);
    const double centres[8][2] = {{x, y},         {x + w / 2, y},     {x + w, y},         {x, y + h / 2},
                                  {x + w, y + h / 2}, {x, y + h}, {x + w / 2, y + h}, {x + w, y + h}};
    const double half = kNoteHandleSize / 2;
    // FillRect takes a corner and a size, FrameRect two corners, so the same square is written in
    // two ways.
    for (const auto& c : centres) {
        context.SetLineWidth(0);
        context.SetRGB(1, 1, 1);
        context.FillRect(c[0] - half, c[1] - half, kNoteHandleSize, kNoteHandleSize);
        context.SetRGB(0, 0, 1);
        context.FrameRect(c[0] - half, c[1] - half, c[0] + half, c[1] + half);
    }
}

// Uses the absolute size because a drag can make it negative. The result is zero or less for a
// small box: width 12 with line width 2 leaves 0, and LayoutParagraph then lays out nothing.
double OvAnnotTextShape::AvailableWidth() const { return std::fabs(mWidth) - (GetLineWidth() + 10); }

double OvAnnotTextShape::AvailableHeight() const { return std::fabs(mHeight) - (GetLineWidth() + 10); }

void OvAnnotTextShape::Draw(OvDrawContext& context)
{
    if (mRelayout)
        Layout(context);
    double bx = 0, by = 0, bw = 0, bh = 0;
    GetBounds(bx, by, bw, bh);
    context.SetColour(mBackground.r, mBackground.g, mBackground.b, mBackground.a);
    context.FillRect(bx, by, bw, bh);
    const OvAnnotColour& line = GetLineColour();
    context.SetColour(line.r, line.g, line.b, line.a);
    context.SetLineWidth(GetLineWidth());
    context.FrameRect(bx, by, bx + bw, by + bh);
    // Half of what AvailableWidth subtracts, so the text has equal room on both sides. The two
    // must change together.
    const double inset = GetLineWidth() * 0.5 + 5;
    context.SetColour(mTextColour.r, mTextColour.g, mTextColour.b, mTextColour.a);
    double advance = inset;
    for (const OvAnnotTextLine& l : mLines) {
        // The height is added before drawing because DrawText wants the baseline: with inset 6 and
        // lines of height 14 the baselines lie 20 and 34 below the top. Empty paragraphs only
        // advance.
        advance += l.height;
        if (l.count > 0)
            context.DrawText(mFontSize, mText.substr(l.start, l.count), bx + inset, by + advance);
    }
}

// Rebuilds mLines from nothing; an empty text leaves no lines. A text ending in LF gets one more,
// empty paragraph after it: "a" and LF make two lines.
void OvAnnotTextShape::Layout(OvDrawContext& context)
{
    mLines.clear();
    mRelayout = false;
    if (mText.empty())
        return;
    double used = 0;
    size_t ps = 0;
    while (true) {
        size_t pe = mText.find(L'\n', ps);
        if (pe == std::wstring::npos)
            pe = mText.size();
        if (!LayoutParagraph(context, used, ps, pe))
            return;
        if (pe >= mText.size())
            return;
        ps = pe + 1;
    }
}

// Adds the paragraph's lines to mLines and their heights to `used`, which carries over between
// paragraphs. A false return ends the whole layout but keeps the lines already added. Every call
// of `measure` overwrites w and h, so h belongs to the last range measured.
bool OvAnnotTextShape::LayoutParagraph(OvDrawContext& context, double& used, size_t ps, size_t pe)
{
    const double wa = AvailableWidth();
    const double ha = AvailableHeight();
    if (!(wa > 0) || !(ha > 0))
        return false;
    const std::wstring& t = mText;
    double w = 0, h = 0;
    auto measure = [&](size_t s, size_t e) {
        context.MeasureText(mFontSize, t.substr(s, e - s), w, h);
        return w;
    };
    if (ps == pe) {
        // An empty range is measured only for its height.
        measure(ps, ps);
        if (used + h > ha)
            return false;
        used += h;
        mLines.push_back({ps, 0, h});
        return true;
    }
    // Characters per line, estimated from the paragraph's first characters.
    const size_t k = std::min(pe - ps, kEstimateChars);
    const double avg = measure(ps, ps + k) / static_cast<double>(k);
    if (!(avg > 0))
        return true; // nothing can be measured: no lines
    // With 50 of room and an average of 6, floor(8.33) gives n = 8. The estimate is only a
    // starting point for the measuring below. It is clamped to 1 and the paragraph's length before
    // the cast, as converting a double out of range is undefined.
    const double estimate = std::floor(wa / avg);
    const size_t n = estimate < 1 ? 1 : estimate > static_cast<double>(pe - ps) ? pe - ps : static_cast<size_t>(estimate);

    auto isSpace = [&](size_t i) { return t[i] == L' '; };
    // The first break after `from` (a space ending a word, or the paragraph's end),
    // skipping the spaces at `from`; the scan stops at `limit`.
    auto nextBreak = [&](size_t from, size_t limit) {
        size_t i = from;
        while (i < pe && isSpace(i))
            ++i;
        while (i < pe && i < limit && !isSpace(i))
            ++i;
        return i;
    };
    // The last break at or before `from` that is after `s`; `s` when none.
    auto prevBreak = [&](size_t from, size_t s) {
        size_t i = from;
        while (i > s && !isSpace(i))
            --i;
        while (i > s && isSpace(i - 1))
            --i;
        return i;
    };

    size_t s = ps;
    while (s < pe) {
        const size_t target = std::min(pe, s + n);
        // Long words are scanned only so far: past this limit a word surely needs a break.
        const size_t limit = std::min(pe, s + 4 * n + kEstimateChars);
        // Start at the word end nearest before the estimate. With n = 8, "hello world foo" has its
        // target inside "world" and steps back to 5. If the first word reaches past the target,
        // take that word instead.
        size_t e = target == pe ? pe : prevBreak(target, s);
        if (e == s)
            e = nextBreak(s, limit);
        double width = measure(s, e);
        if (used + h > ha)
            return false;
        if (width <= wa) {
            // The estimate may have been short, so add whole words while they fit. At 6 per
            // character and 50 of room, "hello world" needs 66, so the line stays "hello".
            while (e < pe) {
                const size_t e2 = nextBreak(e, pe);
                if (!(measure(s, e2) <= wa))
                    break;
                e = e2;
            }
        } else {
            size_t fit = s;
            // The estimate was too long: drop words from the end until the rest fits. Each step
            // starts at p - 1, so p shrinks and the loop ends.
            for (size_t p = prevBreak(e - 1, s); p > s; p = prevBreak(p - 1, s)) {
                if (measure(s, p) <= wa) {
                    fit = p;
                    break;
                }
            }
            if (fit > s) {
                e = fit;
            } else {
                // The first word does not fit: break it after its last character that
                // does, at least one.
                const size_t wordEnd = e;
                // Start from the estimate and correct it by measuring, down and then up. A
                // 20-letter word at 6 per letter in 50 of room breaks into 8, 8 and 4.
                e = std::clamp(s + n, s + 1, wordEnd);
                while (e > s + 1 && !(measure(s, e) <= wa))
                    --e;
                while (e < wordEnd && measure(s, e + 1) <= wa)
                    ++e;
            }
        }
        // The last measurement may have been of a rejected range, so the chosen one is measured
        // again to set h for the line.
        measure(s, e);
        if (used + h > ha)
            return false;
        used += h;
        mLines.push_back({s, e - s, h});
        s = e;
        // Skips the spaces at the break, so the next line starts with a word.
        while (s < pe && isSpace(s))
            ++s;
    }
    return true;
}
