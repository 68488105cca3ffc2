// The overlay shapes' drawing facade, geometry, hit tests, handles and records, drawn
// on the host's recording port with the fixed-advance test font (each character 0.5 x
// size wide, a line 1 x size high).
#include "KdFixtures.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotSelectShape.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/OvDrawContext.h"
#include "annotations/OvDrawContextHostImpl.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegion.h"
#include "annotations/TernAutotagRegionShape.h"

#include "ui/RecordingPort.h"
#include "ui/UIFontManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace overlayshapestest {

using kdtest::Bytes;
using kdtest::Hex;

// A drawing pass on a recording port with the test font.
struct Pass {
    Pass() { static_cast<OvDrawContextHostImpl*>(context.GetImplement())->SetPort(&port); }
    std::vector<std::string> Lines() const { return port.Lines(); }
    bool Has(const std::string& line) const
    {
        return std::find(port.Lines().begin(), port.Lines().end(), line) != port.Lines().end();
    }
    size_t Count(const std::string& prefix) const
    {
        return std::count_if(port.Lines().begin(), port.Lines().end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    host::RecordingPort port;
    OvDrawContext context{host::UIFontManager::kTestFontName};
};

template <class R>
Bytes RecordBytes(R& record)
{
    OvMemSerializer out(nullptr, 0, true);
    EXPECT_TRUE(record.Write(out));
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

struct Box {
    double x, y, w, h;
    friend bool operator==(const Box&, const Box&) = default;
};
template <class S>
Box BoundsOf(S& s)
{
    Box b{};
    s.GetBounds(b.x, b.y, b.w, b.h);
    return b;
}
template <class S>
Box StrokeBoundsOf(S& s)
{
    Box b{};
    s.GetStrokeBounds(b.x, b.y, b.w, b.h);
    return b;
}

TEST(DrawContext, RectanglesOriginAndTextMeasures)
{
    Pass pass;
    pass.context.FrameRect(10, 20, 110, 70);
    pass.context.FillRect(10, 20, 100, 50);
    EXPECT_EQ(pass.Lines(), (std::vector<std::string>{"rectstroke 10 20 100 50", "rectfill 10 20 100 50"}));

    pass.port.Clear();
    pass.context.GetImplement()->SetOrigin(5, 5);
    pass.context.MoveTo(0, 0);
    pass.context.CurveTo2(1, 1, 2, 2);
    pass.context.DrawText(12, L"x", 0, 0);
    pass.context.SetColour(1, 0, 0, 0.5);
    EXPECT_EQ(pass.Lines(), (std::vector<std::string>{"moveto 5 5", "curveto 6 6 7 7", "selectfont \"Tern Test Fixed\" 12",
                                                      "show \"x\" 0 0", "setrgbcolor 1 0 0", "setopacity 1",
                                                      "setopacity 0.5"}));

    double w = -1, h = -1;
    pass.context.MeasureText(12, L"", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 12); // the font's ascent and descent
    pass.context.MeasureText(12, std::wstring(300, L'a'), w, h);
    EXPECT_EQ(w, 1800);
    pass.context.MeasureText(0, L"abc", w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0.0, 0.0));
    EXPECT_EQ(OvDrawContextHostImpl::LineHeight(0, 0, 12), 18);
    EXPECT_EQ(OvDrawContextHostImpl::LineHeight(9, 3, 12), 12);

    // Without a port nothing is drawn and nothing fails; without a back end nothing at all.
    OvDrawContext portless(host::UIFontManager::kTestFontName);
    portless.FrameRect(0, 0, 1, 1);
    portless.DrawText(12, L"x", 0, 0);
    OvDrawContext none{std::unique_ptr<OvDrawContextImplement>()};
    none.MeasureText(12, L"x", w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0.0, 0.0));
}

TEST(AnnotRecords, NoteAndSketchFixturesReadFieldByField)
{
    // Version 1: 32-bit times widened, the password after them still read.
    OvAnnotTextShape note(0, 0, 0, 0);
    kdtest::Bytes v1 = Hex("annot-note-v1.hex");
    OvMemSerializer in1(v1.data(), v1.size(), false);
    ASSERT_TRUE(note.Read(in1));
    EXPECT_EQ(std::make_tuple(note.GetFirstId(), note.GetSpreadUID(), note.GetThirdId(), note.GetOwnerId(),
                              note.GetCreatedBy(), note.GetCreated(), note.GetModified(), note.GetLocalPassword()),
              std::make_tuple(1u, 5u, 3u, 7u, std::wstring(L"An"), int64_t{1000000000}, int64_t{1000000060},
                              std::wstring(L"pw")));
    EXPECT_EQ(std::make_tuple(note.GetX(), note.GetY(), note.GetLineWidth(), note.GetWidth(), note.GetHeight(),
                              note.GetFontSize(), note.GetText()),
              std::make_tuple(10.0, 20.0, 1.0, 100.0, 50.0, 12.0, std::wstring(L"Hi")));
    EXPECT_EQ(note.GetBackgroundColour(), (OvAnnotColour{1, 0.5, 0, 1}));
    EXPECT_EQ(note.GetTextColour(), (OvAnnotColour{0, 0, 1, 1}));
    EXPECT_TRUE(note.NeedsRelayout());

    // Version 2 shapes come from a layer fixture through CreateFromStream.
    kdtest::Bytes layer = Hex("annot-layer-2-live-1-deleted.hex");
    OvMemSerializer in2(layer.data() + 8, layer.size() - 8, false);
    std::unique_ptr<OvAnnotShape> first(OvAnnotShape::CreateFromStream(in2));
    std::unique_ptr<OvAnnotShape> second(OvAnnotShape::CreateFromStream(in2));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->GetKind(), OvAnnotShape::kTextNote);
    ASSERT_EQ(second->GetKind(), OvAnnotShape::kSketch);
    EXPECT_EQ(static_cast<OvAnnotTextShape&>(*first).GetText(), L"Hi");
    EXPECT_EQ(static_cast<OvAnnotBezier&>(*second).GetPoints(), (std::vector<OvAnnotPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(second->GetLocalPassword(), L"pw");
}

TEST(AnnotRecords, UnknownKindsTruncationsAndImpossibleCounts)
{
    // Kind 3 (the rubber band): null, its 4 bytes consumed.
    OvAnnotSelectShape band(1, 2, 3, 4);
    Bytes bandBytes = RecordBytes(band);
    OvMemSerializer in(bandBytes.data(), bandBytes.size(), false);
    EXPECT_EQ(OvAnnotShape::CreateFromStream(in), nullptr);
    EXPECT_EQ(in.Remaining(), bandBytes.size() - 4);

    // Every cut of a note's record fails; no shape is answered for it.
    OvAnnotTextShape note(1, 2, 30, 40);
    note.SetText(L"hello");
    const Bytes full = RecordBytes(note);
    for (size_t cut : {size_t{3}, size_t{8}, size_t{30}, full.size() - 40, full.size() - 1}) {
        Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        OvMemSerializer partIn(part.data(), part.size(), false);
        EXPECT_EQ(OvAnnotShape::CreateFromStream(partIn), nullptr) << cut;
    }

    // A point count of 2^30 with two points stored is refused before anything is made.
    OvAnnotBezier sketch(0, 0);
    sketch.AddPoint(1, 1);
    Bytes bytes = RecordBytes(sketch);
    const uint32_t huge = 1u << 30;
    std::memcpy(bytes.data() + bytes.size() - 2 * 16 - 4, &huge, 4);
    OvAnnotBezier target(7, 8);
    OvMemSerializer hugeIn(bytes.data(), bytes.size(), false);
    EXPECT_FALSE(target.Read(hugeIn));
    EXPECT_EQ(target.GetPoints(), (std::vector<OvAnnotPoint>{{7, 8}}));
}

struct SketchCase {
    std::vector<OvAnnotPoint> points;
    std::vector<OvAnnotPoint> controls;
    Box bounds;
};

TEST(AnnotSketch, ControlPointsAndBounds)
{
    const SketchCase cases[] = {
        {{{0, 0}, {10, 0}, {20, 0}}, {{5, 0}, {15, 0}}, {0, 0, 20, 0}},
        {{{0, 0}, {10, 10}, {20, 0}}, {{5, 10}, {15, 10}}, {0, 0, 20, 10}},
    };
    for (const SketchCase& c : cases) {
        OvAnnotBezier sketch(c.points[0].x, c.points[0].y);
        for (size_t i = 1; i < c.points.size(); ++i)
            sketch.AddPoint(c.points[i].x, c.points[i].y);
        EXPECT_EQ(sketch.GetControlPoints(), c.controls);
        EXPECT_EQ(BoundsOf(sketch), c.bounds);
    }

    // One or two points draw nothing but colour and width; stroke bounds (-3, -3, 6, 6).
    OvAnnotBezier small(0, 0);
    small.AddPoint(4, 4);
    small.AddPoint(4, 4); // a repeated point is stored once
    EXPECT_EQ(small.GetPoints().size(), 2u);
    small.SetLineWidth(2);
    Pass pass;
    small.Draw(pass.context);
    EXPECT_EQ(pass.Lines(), (std::vector<std::string>{"setrgbcolor 0 0 0", "setopacity 1", "setopacity 1",
                                                      "setlinewidth 2"}));
    EXPECT_EQ(StrokeBoundsOf(small), (Box{-3, -3, 6, 6}));
    int32_t handle = -1;
    EXPECT_TRUE(small.HitTest(3, 3, handle));
    EXPECT_EQ(handle, 9);
    EXPECT_FALSE(small.HitTest(3.5, 0, handle));
    EXPECT_EQ(handle, 0);

    // A curve of four points: quadratic, cubic, quadratic.
    OvAnnotBezier curve(0, 0);
    for (OvAnnotPoint p : {OvAnnotPoint{10, 10}, OvAnnotPoint{20, 0}, OvAnnotPoint{30, 10}})
        curve.AddPoint(p.x, p.y);
    Pass drawn;
    curve.Draw(drawn.context);
    EXPECT_EQ(drawn.Count("curveto"), 3u);
    EXPECT_TRUE(drawn.Has("moveto 0 0"));
    EXPECT_TRUE(drawn.Has("stroke"));

    // MoveBy moves the position, the points, the control points and the bounds.
    const std::vector<OvAnnotPoint> controls = curve.GetControlPoints();
    const Box before = BoundsOf(curve);
    curve.MoveBy(5, -5);
    EXPECT_EQ(std::make_pair(curve.GetX(), curve.GetY()), std::make_pair(5.0, -5.0));
    EXPECT_EQ(curve.GetPoints()[3], (OvAnnotPoint{35, 5}));
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(curve.GetControlPoints()[i], (OvAnnotPoint{controls[i].x + 5, controls[i].y - 5}));
    EXPECT_EQ(BoundsOf(curve), (Box{before.x + 5, before.y - 5, before.w, before.h}));
    // SetPosition moves by the difference; the base DragHandle places at start + offset.
    curve.SetPosition(0, 0);
    EXPECT_EQ(curve.GetPoints()[0], (OvAnnotPoint{0, 0}));
    curve.DragHandle(3, 4, 9, curve.GetPlaceData());
    EXPECT_EQ(std::make_pair(curve.GetX(), curve.GetY()), std::make_pair(3.0, 4.0));
}

TEST(AnnotSketch, IncrementalPointsEqualAFullRecomputation)
{
    OvAnnotBezier sketch(0, 0);
    for (int i = 1; i < 400; ++i)
        sketch.AddPoint(i * 3.0 + (i % 7), 40 * std::sin(i * 0.37) + (i % 5));
    const std::vector<OvAnnotPoint> controls = sketch.GetControlPoints();
    const Box bounds = BoundsOf(sketch);
    sketch.ComputeControlPoints();
    EXPECT_EQ(sketch.GetControlPoints(), controls);
    EXPECT_EQ(BoundsOf(sketch), bounds);
    // The curve lies inside its bounds and touches them.
    EXPECT_LT(bounds.y, -30);
    EXPECT_GT(bounds.y + bounds.h, 30);
}

// A note 100 x 50 at (0, 0) with line width 1: 89 x 39 for the text, 14 characters and
// three lines at size 12.
OvAnnotTextShape Note(const std::wstring& text, double width = 100, double height = 50)
{
    OvAnnotTextShape note(0, 0, width, height);
    note.SetLineWidth(1);
    note.SetText(text);
    return note;
}

std::vector<std::wstring> LineTexts(const OvAnnotTextShape& note)
{
    std::vector<std::wstring> out;
    for (const OvAnnotTextLine& l : note.GetLines())
        out.push_back(note.GetText().substr(l.start, l.count));
    return out;
}

TEST(AnnotNote, LayoutTable)
{
    OvAnnotTextShape room = Note(L"");
    EXPECT_EQ(std::make_pair(room.AvailableWidth(), room.AvailableHeight()), std::make_pair(89.0, 39.0));

    struct Case {
        std::wstring text;
        double width;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"fits in one", 100, {L"fits in one"}},
        {L"aaaa bbbb cccc dddd", 100, {L"aaaa bbbb cccc", L"dddd"}},
        {L"aaaa   bbbb cccc dddd", 100, {L"aaaa   bbbb", L"cccc dddd"}},          // spaces at a break skipped
        {L"abcdefghijklmnopqrstuvwxyz", 100, {L"abcdefghijklmn", L"opqrstuvwxyz"}}, // a long word broken
        {L"abcdefghijklmnopq\nxy", 100, {L"abcdefghijklmn", L"opq", L"xy"}},        // later paragraphs laid out
        {L"aaa bbb ccc ddd eee", 40, {L"aaa", L"bbb", L"ccc"}},                     // cut at the last line that fits
        {L"\nx", 100, {L"", L"x"}},
        {L"any text", 10, {}}, // narrower than line width + 10: no text
    };
    for (const Case& c : cases) {
        OvAnnotTextShape note = Note(c.text, c.width);
        Pass pass;
        note.Draw(pass.context);
        EXPECT_FALSE(note.NeedsRelayout());
        EXPECT_EQ(LineTexts(note), c.lines) << std::string(c.text.begin(), c.text.end());
    }

    // A blank line: "b" is drawn two lines under "a".
    OvAnnotTextShape blank = Note(L"a\n\nb");
    Pass pass;
    blank.Draw(pass.context);
    EXPECT_EQ(blank.GetLines(), (std::vector<OvAnnotTextLine>{{0, 1, 12}, {2, 0, 12}, {3, 1, 12}}));
    EXPECT_TRUE(pass.Has("show \"a\" 5.5 17.5"));
    EXPECT_TRUE(pass.Has("show \"b\" 5.5 41.5"));
    EXPECT_EQ(pass.Count("show"), 2u);
    // Background, frame, then the text colour.
    EXPECT_TRUE(pass.Has("rectfill 0 0 100 50"));
    EXPECT_TRUE(pass.Has("rectstroke 0 0 100 50"));

    // A colour change keeps the layout; a size change does not.
    blank.SetBackgroundColour(0, 1, 0, 1);
    blank.SetTextColour(1, 0, 0, 1);
    EXPECT_FALSE(blank.NeedsRelayout());
    blank.SetWidth(200);
    EXPECT_TRUE(blank.NeedsRelayout());
}

TEST(AnnotNote, HandlesHitTestsAndNormalise)
{
    OvAnnotTextShape note = Note(L"x");
    int32_t handle = 0;
    struct Hit {
        double x, y;
        int32_t handle;
    };
    for (Hit h : {Hit{100, 56, 8}, Hit{50, 25, 9}, Hit{-6, -6, 1}, Hit{50, 0, 2}, Hit{0, 25, 4}, Hit{-7, 0, 0}}) {
        EXPECT_EQ(note.HitTest(h.x, h.y, handle), h.handle != 0) << h.x << "," << h.y;
        EXPECT_EQ(handle, h.handle);
    }

    const OvAnnotPlaceData start = note.GetPlaceData();
    Pass pass;
    note.Draw(pass.context);
    note.DragHandle(10, 10, 1, start);
    EXPECT_EQ(BoundsOf(note), (Box{10, 10, 90, 40}));
    EXPECT_TRUE(note.NeedsRelayout());
    note.DragHandle(10, 10, 8, start);
    EXPECT_EQ(BoundsOf(note), (Box{10, 10, 110, 60}));

    // Dragged up and to the left: bounds are normalised, Normalize makes it so.
    OvAnnotTextShape back(50, 50, -20, -10);
    EXPECT_EQ(BoundsOf(back), (Box{30, 40, 20, 10}));
    EXPECT_EQ(StrokeBoundsOf(back), (Box{27, 37, 26, 16}));
    back.Normalize();
    EXPECT_EQ(std::make_tuple(back.GetX(), back.GetY(), back.GetWidth(), back.GetHeight()),
              std::make_tuple(30.0, 40.0, 20.0, 10.0));

    // The selection: the frame and eight handles.
    Pass selected;
    note.DrawSelection(selected.context);
    EXPECT_EQ(selected.Count("rectstroke"), 9u);
    EXPECT_EQ(selected.Count("rectfill"), 8u);
}

TEST(AnnotLayerDrawing, FindShapeAtTakesTheTopmostAndDrawOrder)
{
    OvAnnotLayer layer;
    auto* under = new OvAnnotTextShape(0, 0, 100, 100);
    auto* over = new OvAnnotTextShape(50, 50, 100, 100);
    layer.AddShape(under);
    layer.AddShape(over);
    int32_t handle = 0;
    EXPECT_EQ(layer.FindShapeAt(75, 75, handle), over);
    EXPECT_EQ(handle, 9);
    EXPECT_EQ(layer.FindShapeAt(20, 20, handle), under);
    EXPECT_EQ(layer.FindShapeAt(500, 500, handle), nullptr);
    EXPECT_EQ(handle, 0);

    layer.Select(under);
    Pass pass;
    layer.Draw(pass.context);
    // Two bodies, then one selection frame with its handles.
    EXPECT_EQ(pass.Count("rectstroke"), 2u + 9u);
}

TEST(AutotagRegions, DrawingCellsHitTestsAndHandles)
{
    TernAutotagRegionShape fresh(0, 0, 10, 10);
    EXPECT_EQ(std::make_tuple(fresh.GetCellCount(), fresh.GetOrder(), fresh.IsVertical()), std::make_tuple(1u, 1, false));
    EXPECT_EQ(fresh.GetColour(), (OvAnnotColour{0, 1, 0, 0.1}));
    EXPECT_EQ(RecordBytes(fresh).size(), 97u);
    Pass one;
    fresh.Draw(one.context);
    EXPECT_EQ(one.Count("rectfill"), 1u); // no divider
    EXPECT_TRUE(one.Has("show \"1\" 20 20"));

    // Three vertical cells: hairlines at x + w/3 and x + 2w/3; drawn from the normalised
    // rectangle when the size is negative.
    TernAutotagRegionShape region(90, 60, -90, -60);
    region.SetVertical(true);
    region.SetCellCount(3);
    region.SetOrder(4);
    Pass three;
    region.Draw(three.context);
    EXPECT_EQ(three.Lines(),
              (std::vector<std::string>{"setrgbcolor 0 1 0", "setopacity 1", "setopacity 0.1", "rectfill 0 0 90 60",
                                        "setrgbcolor 0 0 0", "setopacity 1", "setlinewidth 0", "rectfill 30 0 0 60",
                                        "rectfill 60 0 0 60", "selectfont \"Tern Test Fixed\" 16",
                                        "show \"4\" 20 20"}));
    EXPECT_EQ(BoundsOf(region), (Box{0, 0, 90, 60}));
    EXPECT_EQ(StrokeBoundsOf(region), (Box{-3, -3, 96, 66}));
    TernAutotagRegion cell(&region, 2, true);
    EXPECT_EQ(std::make_tuple(cell.GetX(), cell.GetWidth(), cell.GetOrder()), std::make_tuple(30.0, -30.0, 4));
    region.Normalize();
    TernAutotagRegion row(&region, 1, false);
    EXPECT_EQ(std::make_tuple(row.GetX(), row.GetY(), row.GetWidth(), row.GetHeight()),
              std::make_tuple(0.0, 20.0, 90.0, 20.0));

    // Hit tests on the raw fields; handle 9 moves to the start place + offset.
    int32_t handle = 0;
    EXPECT_TRUE(region.HitTest(95, 65, handle));
    EXPECT_EQ(handle, 8);
    EXPECT_TRUE(region.HitTest(45, 30, handle));
    EXPECT_EQ(handle, 9);
    const OvAnnotPlaceData start = region.GetPlaceData();
    region.DragHandle(5, 7, 9, start);
    EXPECT_EQ(std::make_pair(region.GetX(), region.GetY()), std::make_pair(5.0, 7.0));
    region.DragHandle(10, 10, 1, start);
    EXPECT_EQ(BoundsOf(region), (Box{10, 10, 80, 50}));
    region.MoveBy(100, 100); // autotag shapes do not move by offsets
    EXPECT_EQ(region.GetX(), 10);

    Pass selected;
    region.DrawSelection(selected.context);
    EXPECT_EQ(selected.Count("rectstroke"), 9u);
}

TEST(AutotagRegions, ExactlyHalfInsideIsOutside)
{
    TernAutotagLayer layer;
    auto* half = new TernAutotagRegionShape(50, 0, 100, 100);
    auto* most = new TernAutotagRegionShape(40, 0, 100, 100);
    layer.AddShape(half);
    layer.AddShape(most);
    std::vector<TernAutotagShape*> inside;
    layer.ShapesInRect(0, 0, 100, 100, inside);
    EXPECT_EQ(inside, (std::vector<TernAutotagShape*>{most}));
}

} // namespace overlayshapestest
