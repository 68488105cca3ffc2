// TernDesk's text adornments on stories with TernCore's data-tag attribute, drawn into the
// host's recording port: the tagged range around a line (joined with one run each way),
// tag marks at a range's start and end or the story's end, the insertion-point marker's
// shape, the untagged band and its colour, what each draws without session preferences,
// and nothing for print, PDF or flag 0x1000.
#include "COvLxTextAdornment.h"
#include "DeskSession.h"
#include "ITernLoginData.h"
#include "TernGlobalTextAdornment.h"
#include "TernInsPointAdornment.h"

#include "TernIDs.h"
#include "core/InterfacePtr.h"
#include "core/SessionServices.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/IOvLxPreferences.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextAttrClasses.h"
#include "model/TextCmds.h"
#include "ui/DrawEvents.h"
#include "ui/RecordingPort.h"
#include "ui/TextAdornments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textadornmentstest {

using Lines = std::vector<std::string>;

// The session without its workspace, so without session preferences, for the scope.
class NoWorkspace : public host::SessionServices {
public:
    // The old services are read before this object is installed; the other way round mSession
    // would point to this object and each forwarded call would recurse without end.
    NoWorkspace() : mSession(host::SessionServices::Get()) { host::SessionServices::Install(this); }
    // Puts the earlier services back, so a test that leaves early through an ASSERT still restores
    // them.
    ~NoWorkspace() override { host::SessionServices::Install(mSession); }
    std::vector<host::ClassID> ProvidersOf(host::ServiceID id) const override { return mSession->ProvidersOf(id); }
    void Signal(host::ServiceID id, host::UIDRef doc, const std::filesystem::path& target) override
    {
        mSession->Signal(id, doc, target);
    }
    std::vector<host::Database*> Documents() const override { return mSession->Documents(); }
    host::Database* SessionDatabase() override { return mSession->SessionDatabase(); }
    host::HostObject* SessionObject() override { return mSession->SessionObject(); }
    // The one answer that is not forwarded. With no workspace, QuerySessionPreferences() has
    // nothing to return, while documents and their stories stay reachable.
    host::HostObject* Workspace() override { return nullptr; }

private:
    // Borrowed, not owned: the replaced services must outlive this object.
    host::SessionServices* mSession;
};

// Gives each test a saved document with one text frame and its story, and all three display
// preferences on, so a test that expects nothing drawn has to switch off or take away the one
// thing it is about.
class TextAdornmentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = desk.NewSavedDocument(desk.home.Path() / "Docs" / "Text.indd", 1);
        ASSERT_TRUE(document.IsValid());
        db = document.GetUIDRef().db;
        // The band is active only for kind 1; the band's test changes this to 2 to see it go
        // inactive.
        document.SetKind(1);
        prefs = QuerySessionPreferences();
        ASSERT_TRUE(prefs);
        prefs->SetShowTagMarks(true);
        prefs->SetShowInsertionPoints(true);
        prefs->SetShowUntagged(true);
        // The frame comes first because NewStory below takes its UID. ASSERT in SetUp keeps the
        // test body from running on a half-built document.
        ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]),
                                                host::kTextFrameBoss, host::PMRect(10, 10, 400, 200),
                                                host::ItemShape::kRectangle, &frame),
                  host::kSuccess);
        ASSERT_EQ(host::TextCmds::NewStory(db, &story, frame), host::kSuccess);
    }
    // Text goes in at position 0, so a second call would push earlier text back and shift its
    // ranges. A failing ASSERT leaves only this helper, not the calling test.
    void Insert(const std::wstring& text)
    {
        ASSERT_EQ(host::TextCmds::InsertText(host::UIDRef(db, story), 0, text), host::kSuccess);
    }
    // Every tag carries the name "Body", so two tags differ only by node and object type. Object
    // type 0 still applies the attribute, but the band treats such text as untagged.
    void Tag(int32_t start, int32_t length, int32_t node, int32_t objectType = 6)
    {
        host::PlugInAttr tag = host::MakePlugInAttr(tern::kOvLxDataTagTextAttrBoss);
        host::QueryAs<IOvLxDataTagTextAttr>(tag.boss.get())->Set(L"Body", node, objectType, 21);
        ASSERT_EQ(host::TextCmds::ApplyAttributes(host::UIDRef(db, story), start, length,
                                                  {{tern::kOvLxDataTagTextAttrBoss, tag}}),
                  host::kSuccess);
    }
    // A line made by hand, without layout, so expected coordinates are plain numbers: left edge
    // 20, top 30, bottom 42, thus 12 high. Only the text range varies.
    host::AdornmentLine Line(int32_t start, int32_t length) const
    {
        host::AdornmentLine line;
        line.frame = host::UIDRef(db, frame);
        line.story = story;
        line.textStart = start;
        line.textLength = length;
        line.originX = 20;
        line.top = 30;
        line.bottom = 42;
        return line;
    }
    // Draws once into a fresh port and returns what was recorded. The two adornment interfaces
    // share no Draw used here, so the cast picks the right one; an object with neither gives an
    // empty list, which looks the same as an adornment that drew nothing.
    static Lines Drawn(host::IPMUnknown* adornment, const host::AdornmentLine& line, const host::AdornmentRun& run,
                       uint32_t flags = 0)
    {
        host::RecordingPort port;
        const host::AdornmentDrawData data{&port, flags, &line, &run};
        if (auto* global = dynamic_cast<host::IGlobalTextAdornment*>(adornment))
            global->Draw(data);
        else if (auto* perRun = dynamic_cast<host::ITextAdornment*>(adornment))
            perRun->Draw(data);
        return port.Lines();
    }

    // Declared first and so destroyed last: the adornments, the preferences and the document are
    // gone before the session they live in.
    terntest::DeskSession desk;
    LxDocument document;
    host::Database* db = nullptr;
    host::InterfacePtr<IOvLxPreferences> prefs;
    host::UID frame = host::kInvalidUID, story = host::kInvalidUID;
    COvLxTextAdornment tagMarks{nullptr};
    TernInsPointAdornment insertionPoint{nullptr};
    TernGlobalTextAdornment band{nullptr};
};

TEST_F(TextAdornmentsTest, TagRangeJoinsOnlyTheNeighbouringRuns)
{
    // One tag over [0, 40), split into four runs by the point size; another tag on [40, 50).
    Insert(std::wstring(40, L'a') + std::wstring(10, L'b') + L" plain text");
    Tag(0, 40, 5);
    Tag(40, 10, 9);
    // The size changes on [10, 20) and [30, 40) cut the tag into [0, 10), [10, 20), [20, 30) and
    // [30, 40), all with the same tag value.
    for (int32_t start : {10, 30})
        ASSERT_EQ(host::TextCmds::ApplyAttributes(host::UIDRef(db, story), start, 10,
                                                  {{host::kTextAttrPointSizeBoss, 14.0}}),
                  host::kSuccess);
    struct Case {
        int32_t p, n;
        bool found;
        int32_t start, end;
        bool atStart, atEnd;
    };
    // In these cases a boundary is where an edge of the found range meets the same edge of the
    // line. Line [0, 10) finds [0, 20): the starts agree, but 10 is not 20, so there is no end.
    // Line [20, 30) finds [10, 40), so neither edge agrees, even though the whole tag reaches back
    // to 0.
    for (const Case& c : {
             Case{0, 10, true, 0, 20, true, false},   // the range's first run: a start
             Case{20, 10, true, 10, 40, false, false}, // inside: both neighbours joined
             Case{15, 20, true, 0, 35, false, true},   // past one neighbour: an end inside the range
             Case{30, 10, true, 20, 40, false, true},  // the last run: the other tag is not joined
             Case{40, 10, true, 40, 50, true, true},   // the other tag: its own range
             Case{52, 5, false, 0, 0, false, false},   // untagged
         }) {
        // Start values no range can have. For untagged text only the returned false is checked,
        // not what is left in these two.
        int32_t start = -1, end = -1;
        EXPECT_EQ(COvLxTextAdornment::FindTagRange(db, story, c.p, c.n, start, end), c.found) << c.p;
        if (c.found) {
            EXPECT_EQ(start, c.start) << c.p;
            EXPECT_EQ(end, c.end) << c.p;
        }
        EXPECT_EQ(COvLxTextAdornment::IsAtTagBoundary(Line(c.p, c.n), COvLxTextAdornment::Boundary::kStart),
                  c.atStart)
            << c.p;
        EXPECT_EQ(COvLxTextAdornment::IsAtTagBoundary(Line(c.p, c.n), COvLxTextAdornment::Boundary::kEnd), c.atEnd)
            << c.p;
    }
}

TEST_F(TextAdornmentsTest, TagMarksAtStartAndAtTheStorysEnd)
{
    Insert(L"Hello world");
    Tag(0, 5, 6);
    // Real layout is used here instead of Line(), because the end mark depends on the measured
    // width of the run.
    const auto lines = host::TextAdornmentDrawer::LinesOf(db, frame);
    ASSERT_EQ(lines.size(), 1u);
    const auto& [line, runs] = lines[0];
    ASSERT_FALSE(runs.empty());
    const host::AdornmentRun& hello = runs[0];
    // The tag ends after "Hello", so the attribute change splits the line there and the first run
    // has 5 characters.
    ASSERT_EQ(hello.textLength, 5);
    // The line ends the story: an end mark although the tag ends at "Hello".
    EXPECT_TRUE(COvLxTextAdornment::IsAtTagBoundary(line, COvLxTextAdornment::Boundary::kEnd));
    // The end mark's bar is 2 wide and finishes flush with the run's right edge: a run from 20
    // with width 30 gives xe = 48 and a bar from 48 to 50.
    const double x = line.originX, top = line.top, h = line.Height(), xe = x + hello.width - 2;
    // The comparison is textual, so numbers must be written as the port writes them; %g drops
    // trailing zeros, turning 42.0 into 42.
    auto point = [](const char* op, double a, double b) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %g %g", op, a, b);
        return std::string(text);
    };
    // Each mark is a bar 2 wide with two arms 5 long, at its top and bottom, pointing into the
    // tagged text: right from x + 2 to x + 7 at the start, left from xe to xe - 5 at the end. The
    // marks are two separate paths, start first, each filled red.
    const Lines expected{"newpath",
                         point("moveto", x, top),
                         point("lineto", x + 2, top),
                         point("lineto", x + 2, top + h),
                         point("lineto", x, top + h),
                         point("lineto", x, top),
                         point("moveto", x + 2, top),
                         point("lineto", x + 7, top),
                         point("moveto", x + 2, top + h),
                         point("lineto", x + 7, top + h),
                         "closepath",
                         "setrgbcolor 1 0 0",
                         "fill",
                         "newpath",
                         point("moveto", xe, top),
                         point("lineto", xe + 2, top),
                         point("lineto", xe + 2, top + h),
                         point("lineto", xe, top + h),
                         point("lineto", xe, top),
                         point("moveto", xe, top),
                         point("lineto", xe - 5, top),
                         point("moveto", xe, top + h),
                         point("lineto", xe - 5, top + h),
                         "closepath",
                         "setrgbcolor 1 0 0",
                         "fill"};
    EXPECT_EQ(Drawn(&tagMarks, line, hello), expected);

    // A run that does not start the line has its marks where its glyphs are.
    host::AdornmentRun later = hello;
    // Entry 1 is the first moveto after "newpath", so it alone shows that the start mark moved by
    // the offset.
    later.xOffset = 30;
    EXPECT_EQ(Drawn(&tagMarks, line, later)[1], point("moveto", x + 30, top));
    // A last glyph that is not shown is left out of the width.
    host::AdornmentRun hidden = hello;
    // Glyph -1 stands for one that is not shown. Its width 4 is added to the run's total as well,
    // so ShownWidth has to take it off again to get back to hello.width.
    hidden.glyphs.push_back(-1);
    hidden.widths.push_back(4);
    hidden.width += 4;
    EXPECT_DOUBLE_EQ(COvLxTextAdornment::ShownWidth(hidden), hello.width);
    // Switched off: nothing.
    prefs->SetShowTagMarks(false);
    EXPECT_TRUE(Drawn(&tagMarks, line, hello).empty());
}

TEST_F(TextAdornmentsTest, InsertionPointOnATwelvePointLine)
{
    host::AdornmentLine line = Line(0, 1);
    line.top = 100;
    line.bottom = 112;
    host::AdornmentRun run;
    run.xOffset = 5;
    // The width does not enter the expected path: the marker stands at the run's left edge, 25,
    // not at its middle, 30.
    run.width = 10;
    // x = 20 + 5; a quarter of 12 is 3: the stem from 112 up to 103, the diamond 1.5 each side.
    const Lines path{"newpath",          "moveto 25 112",    "lineto 25 103", "lineto 23.5 101.5",
                     "lineto 25 100",    "lineto 26.5 101.5", "lineto 25 103", "closepath"};
    // The same path is expected twice, once for the stroke and once for the fill, since in the
    // PostScript model painting a path uses it up. The gsave and grestore pair keeps line width
    // and colour from reaching later drawing.
    Lines expected{"gsave", "setlinewidth 2", "setrgbcolor 1 0 0"};
    expected.insert(expected.end(), path.begin(), path.end());
    expected.insert(expected.end(), {"stroke", "setlinewidth 2"});
    expected.insert(expected.end(), path.begin(), path.end());
    expected.insert(expected.end(), {"setrgbcolor 1 0 0", "fill", "grestore"});
    EXPECT_EQ(Drawn(&insertionPoint, line, run), expected);
    prefs->SetShowInsertionPoints(false);
    EXPECT_TRUE(Drawn(&insertionPoint, line, run).empty());
}

TEST_F(TextAdornmentsTest, UntaggedBandInThePreferencesColour)
{
    // Each return counts as a character of its line, so the three lines cover [0, 12), [12, 26)
    // and [26, 35).
    Insert(L"Tagged line\rUntagged line\rType zero");
    Tag(0, 12, 6);
    Tag(26, 9, 7, 0);
    host::InterfacePtr<ITernLoginData>(desk.session.GetWorkspace())->SetPref2(16776960); // yellow
    host::AdornmentRun run;
    run.width = 50;
    const host::UIDRef frameRef(db, frame);

    EXPECT_TRUE(band.IsActive(frameRef));
    EXPECT_TRUE(Drawn(&band, Line(0, 12), run).empty()) << "a tagged line";
    // The rectangle is left edge 20, top 30, the run's width 50 and the height 42 - 30 = 12.
    const Lines yellow{"setrgbcolor 1 1 0", "rectfill 20 30 50 12"};
    EXPECT_EQ(Drawn(&band, Line(12, 14), run), yellow) << "from the line's top to its baseline";
    EXPECT_EQ(Drawn(&band, Line(26, 9), run), yellow) << "tagged with object type 0";
    // Red is the high byte: 0x33, 0x66 and 0x99 are 51, 102 and 153, which over 255 give 0.2, 0.4
    // and 0.6. Three different bytes prove the channel order, and the changed result proves the
    // colour is read again at a later draw.
    host::InterfacePtr<ITernLoginData>(desk.session.GetWorkspace())->SetPref2(0x336699);
    EXPECT_EQ(Drawn(&band, Line(12, 14), run)[0], "setrgbcolor 0.2 0.4 0.6");

    // Active only in system documents of kind 1 with the preference on.
    prefs->SetShowUntagged(false);
    EXPECT_FALSE(band.IsActive(frameRef));
    // Back on, so that the document's kind is the only reason left for the band to be inactive.
    prefs->SetShowUntagged(true);
    document.SetKind(2);
    EXPECT_FALSE(band.IsActive(frameRef));
}

TEST_F(TextAdornmentsTest, WithoutPreferencesOnlyTagMarks)
{
    Insert(L"Hello world");
    Tag(0, 5, 6);
    const auto lines = host::TextAdornmentDrawer::LinesOf(db, frame);
    ASSERT_EQ(lines.size(), 1u);
    const auto& [line, runs] = lines[0];
    // Installed only after the text is laid out, and in force until the test ends.
    NoWorkspace noPreferences;
    // Confirms the preferences are really out of reach; otherwise the checks below would run with
    // every switch on.
    ASSERT_FALSE(QuerySessionPreferences());
    // The defaults differ: without preferences tag marks count as on, the other two adornments as
    // off.
    EXPECT_FALSE(Drawn(&tagMarks, line, runs[0]).empty());
    EXPECT_TRUE(Drawn(&insertionPoint, line, runs[0]).empty());
    EXPECT_FALSE(band.IsActive(host::UIDRef(db, frame)));
}

TEST_F(TextAdornmentsTest, NothingForPrintPdfOrFlag0x1000)
{
    // The first line starts with a tagged run, for the marks; the last line, "More", is untagged,
    // for the band.
    Insert(L"Hello world\rMore");
    Tag(0, 5, 6);
    const auto lines = host::TextAdornmentDrawer::LinesOf(db, frame);
    ASSERT_FALSE(lines.empty());
    const auto& [line, runs] = lines.front();
    host::AdornmentRun whole;
    whole.width = 40;
    // Each flag is tried by itself, so either one alone has to be enough to stop all three
    // adornments.
    for (uint32_t flags : {host::kDrawFlagPrintOrPDF, host::kDrawFlagNoAdornments}) {
        EXPECT_TRUE(Drawn(&tagMarks, line, runs[0], flags).empty()) << flags;
        EXPECT_TRUE(Drawn(&insertionPoint, line, runs[0], flags).empty()) << flags;
        EXPECT_TRUE(Drawn(&band, lines.back().first, whole, flags).empty()) << flags;
    }
    // The same without the flags draws each.
    EXPECT_FALSE(Drawn(&tagMarks, line, runs[0]).empty());
    EXPECT_FALSE(Drawn(&insertionPoint, line, runs[0]).empty());
    EXPECT_FALSE(Drawn(&band, lines.back().first, whole).empty());
    // A missing line or run draws nothing.
    host::RecordingPort port;
    // All three calls share one port, so the single check at the end catches output from any of
    // them. Line and run are both pointers that may be null, and Draw must test them before use.
    tagMarks.Draw({&port, 0, nullptr, &runs[0]});
    insertionPoint.Draw({&port, 0, &line, nullptr});
    band.Draw({&port, 0, nullptr, &whole});
    EXPECT_TRUE(port.Lines().empty());
}

} // namespace textadornmentstest
