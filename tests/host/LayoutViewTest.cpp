// The layout view headless: coordinates, spreads under points, current spread and layout
// actions, invalidation; draw events and text adornments through the recording port.
#include "app/Session.h"
#include "model/AttrReport.h"
#include "model/Compose.h"
#include "model/LayoutCmds.h"
#include "model/TextAttributes.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Render.h"
#include "ui/LayoutAction.h"
#include "ui/EventHandlerStack.h"
#include "ui/LayoutView.h"
#include "ui/LayoutViewNavigation.h"
#include "ui/RecordingPort.h"
#include "ui/UIFontManager.h"

#include "TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace host;

namespace layout_view_test {

constexpr ImplementationID kHandlerImpl{0xF0C01}, kRunAdornmentImpl{0xF0C02}, kGlobalAdornmentImpl{0xF0C03},
    kReportImpl{0xF0C04}, kActionImpl{0xF0C05}, kKeyEaterImpl{0xF0C06};
constexpr ClassID kHandlerA{0xF0C10}, kHandlerB{0xF0C11}, kHandlerC{0xF0C12}, kRunAdornment{0xF0C13},
    kGlobalAdornment{0xF0C14}, kMarkAttr{0xF0C15}, kAction{0xF0C16}, kKeyEater{0xF0C17};

// What each handler class registers for, with its priority; the message on which it ends
// the dispatch (0: none).
struct HandlerSetup {
    std::vector<int32_t> messages;
    int32_t priority = 0;
    int32_t stopsOn = 0;
};
std::map<ClassID, HandlerSetup> gSetups;
std::vector<std::string> gActions;
int gEvents = 0;
std::vector<uint32_t> gFlags;
UID gActiveFrame = kInvalidUID;

std::string Tag(ClassID cls) { return cls == kHandlerA ? "A" : cls == kHandlerB ? "B" : "C"; }

class Handler : public CPMUnknown<IDrwEvtHandler> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(DrawEventDispatcher* d) override
    {
        const HandlerSetup& s = gSetups[GetBoss()->GetClass()];
        for (int32_t m : s.messages) EXPECT_TRUE(d->RegisterHandler(m, this, s.priority));
    }
    void Unregister(DrawEventDispatcher* d) override
    {
        for (int32_t m : gSetups[GetBoss()->GetClass()].messages) d->UnregisterHandler(m, this);
    }
    bool HandleEvent(int32_t message, DrawEventData* data) override
    {
        ++gEvents;
        gFlags.push_back(data->flags);
        const ClassID cls = GetBoss()->GetClass();
        if (auto* rec = dynamic_cast<RecordingPort*>(data->port))
            rec->Note(Tag(cls) + " " + DrawMessageName(message));
        if (cls == kHandlerB) {
            data->port->SetRGBColor(1, 0, 0);
            data->port->StrokeRect({0, 0, 10, 10});
        }
        return gSetups[cls].stopsOn == message;
    }
};

// Notes "run <start> <length>" for each run it is asked to draw.
class RunAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    double GetPriority() const override { return 5; }
    void Draw(const AdornmentDrawData& d) override
    {
        dynamic_cast<RecordingPort*>(d.port)->Note("run " + std::to_string(d.line->frame.uid) + " " +
                                                  std::to_string(d.run->textStart) + " " +
                                                  std::to_string(d.run->textLength));
    }
};

// Active on gActiveFrame only; notes "global <line start>".
class GlobalAdornment : public CPMUnknown<IGlobalTextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    double GetPriority() const override { return -10; }
    bool IsActive(const UIDRef& frame) override { return frame.uid == gActiveFrame; }
    void Draw(const AdornmentDrawData& d) override
    {
        dynamic_cast<RecordingPort*>(d.port)->Note("global " + std::to_string(d.line->textStart));
    }
};

class MarkReport : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    void AppendDescription(std::wstring& text) const override { text += L"mark"; }
    void AddAdornments(AdornmentList* list) const override
    {
        if (list) list->push_back({kRunAdornment, kMarkAttr});
    }
};

class Action : public CPMUnknown<ILayoutAction> {
public:
    using CPMUnknown::CPMUnknown;
    void DoAction(const UIDRef& spread) override { gActions.push_back(std::to_string(spread.uid)); }
};

// A key handler that consumes every key.
class KeyEater : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool KeyDown(const HostEvent&) override { return true; }
    bool KeyCmd(const HostEvent&) override { return true; }
};

template <class Impl, class I>
ImplementationEntry Entry(ImplementationID id)
{
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new Impl(boss)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, nullptr, PluginID()};
}

void RegisterOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    ObjectModel& om = GetObjectModel();
    ASSERT_EQ(om.RegisterImplementation(Entry<Handler, IDrwEvtHandler>(kHandlerImpl)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<RunAdornment, ITextAdornment>(kRunAdornmentImpl)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<GlobalAdornment, IGlobalTextAdornment>(kGlobalAdornmentImpl)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<MarkReport, IAttrReport>(kReportImpl)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<Action, ILayoutAction>(kActionImpl)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<KeyEater, IEventHandler>(kKeyEaterImpl)), "");
    for (ClassID c : {kHandlerA, kHandlerB, kHandlerC})
        ASSERT_EQ(om.RegisterClass({c, ClassID(), {{IID_IDRWEVTHANDLER, kHandlerImpl}}}), "");
    ASSERT_EQ(om.RegisterClass({kRunAdornment, ClassID(), {{IID_ITEXTADORNMENT, kRunAdornmentImpl}}}), "");
    ASSERT_EQ(om.RegisterClass({kGlobalAdornment, ClassID(), {{IID_IGLOBALTEXTADORNMENT, kGlobalAdornmentImpl}}}), "");
    ASSERT_EQ(om.RegisterClass({kMarkAttr, ClassID(), {{IID_IATTRREPORT, kReportImpl}}}), "");
    ASSERT_EQ(om.RegisterClass({kAction, ClassID(), {{IID_ILAYOUTACTION, kActionImpl}}}), "");
    ASSERT_EQ(om.RegisterClass({kKeyEater, ClassID(), {{IID_IEVENTHANDLER, kKeyEaterImpl}}}), "");
}

// The session's services with service providers of the test's own.
class Services : public SessionServices {
public:
    explicit Services(Session& s) : mSession(s) {}
    std::vector<ClassID> ProvidersOf(ServiceID id) const override
    {
        std::vector<ClassID> out = mSession.ProvidersOf(id);
        if (auto it = providers.find(id); it != providers.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        return out;
    }
    void Signal(ServiceID id, UIDRef doc, const std::filesystem::path& target) override { mSession.Signal(id, doc, target); }
    std::vector<Database*> Documents() const override { return mSession.Documents(); }
    Database* SessionDatabase() override { return mSession.GetSessionDatabase(); }
    HostObject* SessionObject() override { return mSession.GetSessionObject(); }
    HostObject* Workspace() override { return mSession.GetWorkspace(); }
    std::map<ServiceID, std::vector<ClassID>> providers;

private:
    Session& mSession;
};

class LayoutViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterOnce();
        gSetups.clear();
        gActions.clear();
        gEvents = 0;
        gFlags.clear();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        services = std::make_unique<Services>(*session);
        SessionServices::Install(services.get());
        DocumentSetup setup;
        setup.pages = 2;
        setup.pageWidth = 400;
        setup.pageHeight = 300;
        db = session->NewDocument(setup).db;
    }
    void TearDown() override
    {
        SessionServices::Remove(services.get());
        services.reset();
        session.reset();
        home.reset();
    }
    std::filesystem::path Dir() const { return std::filesystem::path(home->Path().string()); }
    UID Page(int i) const { return GetDocument(db)->Pages()[static_cast<size_t>(i)]; }
    UID SpreadOf(int i) const { return db->Get<host::Page>(Page(i))->GetSpread(); }
    UID Item(int page, ClassID cls, PMRect r)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, SpreadOf(page)), cls, r, ItemShape::kRectangle, &uid), kSuccess);
        return uid;
    }
    // Lines noted by handlers and adornments, and by the port between a handler's notes.
    static std::vector<std::string> Notes(const RecordingPort& port)
    {
        std::vector<std::string> out;
        for (const std::string& l : port.Lines())
            if (l[0] == 'A' || l[0] == 'B' || l[0] == 'C' || l.rfind("run ", 0) == 0 || l.rfind("global ", 0) == 0)
                out.push_back(l);
        return out;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    std::unique_ptr<Services> services;
    Database* db = nullptr;
};

TEST_F(LayoutViewTest, CoordinatesAndSpreadsUnderPoints)
{
    LayoutView view(db, {10, 30, 610, 430});
    EXPECT_EQ(LayoutView::Front(), &view);
    // Spreads lie one below the other, a page height and 36 points apart, their pages
    // centred on the spread's origin: the first page spans -200,-150 to 200,150.
    struct Case {
        double zoom;
        PMPoint scroll, pasteboard, viewPt, window;
    };
    const Case cases[] = {
        {1, {-20, -20}, {0, 0}, {20, 20}, {30, 50}},
        {1, {-20, -20}, {100, 50}, {120, 70}, {130, 100}},
        {2, {0, 336}, {50, 400}, {100, 128}, {110, 158}},
        {0.5, {-100, 0}, {300, 200}, {200, 100}, {210, 130}},
    };
    for (const Case& c : cases) {
        view.SetZoom(c.zoom);
        view.ScrollTo(c.scroll);
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(view.PasteboardToView(c.pasteboard), c.viewPt);
        EXPECT_EQ(view.ViewToWindow(c.viewPt), c.window);
        EXPECT_EQ(view.PasteboardToWindow(c.pasteboard), c.window);
        EXPECT_EQ(view.WindowToPasteboard(c.window), c.pasteboard);
        EXPECT_EQ(view.WindowToGlobal(c.window), c.window); // headless: the window at 0,0
        EXPECT_EQ(view.PasteboardToWindowMatrix().Transform(c.pasteboard), c.window);
    }
    LayoutView onScreen(db, {0, 24, 960, 700}, {0, 20});
    EXPECT_EQ(LayoutView::Front(), &onScreen);
    EXPECT_EQ(onScreen.WindowToGlobal({5, 6}), (PMPoint{5, 26}));
    EXPECT_EQ(onScreen.GlobalToWindow({5, 26}), (PMPoint{5, 6}));

    struct Under {
        PMPoint p;
        UID spread, page;
    };
    const Under unders[] = {
        {{10, 10}, SpreadOf(0), Page(0)},     {{199, 149}, SpreadOf(0), Page(0)},
        {{0, 168}, kInvalidUID, kInvalidUID}, // between the spreads
        {{0, 300}, SpreadOf(1), Page(1)},     {{-205, 10}, kInvalidUID, kInvalidUID},
    };
    for (const Under& u : unders) {
        EXPECT_EQ(view.SpreadUnder(u.p), u.spread) << u.p.x << "," << u.p.y;
        EXPECT_EQ(view.PageUnder(u.p), u.page) << u.p.x << "," << u.p.y;
    }
}

TEST_F(LayoutViewTest, CurrentSpreadLayoutActionsInvalidationAndScrollToText)
{
    LayoutView view(db, {0, 0, 600, 400});
    EXPECT_EQ(view.GetCurrentSpread(), SpreadOf(0));
    EXPECT_EQ(view.GetCurrentPage(), Page(0));
    EXPECT_FALSE(view.SetCurrentSpread(Page(0)));
    view.ClearInvalidRects();
    view.Invalidate({-50, 100, 50, 120}); // clipped to the view
    view.Invalidate({700, 0, 800, 10});   // outside: nothing
    ASSERT_EQ(view.InvalidRects().size(), 1u);
    EXPECT_EQ(view.InvalidRects()[0], (PMRect{0, 100, 50, 120}));

    // Scrolling the second spread under the view's centre makes it current; the first goes
    // to the layout action.
    view.CenterOn({0, 336});
    EXPECT_EQ(view.GetCurrentSpread(), SpreadOf(1));
    EXPECT_EQ(view.GetCurrentPage(), Page(1));
    EXPECT_EQ(gActions, std::vector<std::string>{std::to_string(SpreadOf(0))});
    EXPECT_FALSE(view.InvalidRects().empty());

    // A story in a frame on the first page: scrolling to its text brings the first spread back.
    UID frame = Item(0, kTextFrameBoss, {20, 20, 200, 200}), story = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &story, frame), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, L"Some text"), kSuccess);
    ASSERT_TRUE(view.ScrollToText(story, 3));
    EXPECT_EQ(view.GetCurrentSpread(), SpreadOf(0));
    EXPECT_EQ(view.GetCurrentPage(), Page(0));
    EXPECT_EQ(gActions.back(), std::to_string(SpreadOf(1)));
    const PMPoint line = view.PasteboardToWindow(PMPoint{20, 20});
    EXPECT_TRUE(view.GetBounds().Contains(line));
    EXPECT_FALSE(view.ScrollToText(story, 100)); // no frame shows it
    EXPECT_TRUE(view.ShowPage(Page(1)));
    EXPECT_EQ(view.GetCurrentPage(), Page(1));
    EXPECT_EQ(view.PasteboardToWindow(PMPoint{-200, 186}), (PMPoint{20, 20}));

    // A view whose document closed first goes without touching it; its component, still
    // on the screen until the view goes, paints the empty background and takes no input.
    juce::ScopedJuceInitialiser_GUI juce;
    auto last = std::make_unique<LayoutView>(db, PMRect{0, 0, 100, 100});
    EXPECT_TRUE(last->DocumentOpen());
    juce::Component* component = last->GetComponent();
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    EXPECT_FALSE(last->DocumentOpen());
    const juce::Image picture = component->createComponentSnapshot(component->getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(50, 50), juce::Colour::fromFloatRGBA(0.85f, 0.85f, 0.85f, 1.0f));
    EXPECT_FALSE(component->keyPressed(juce::KeyPress('a')));
    last.reset();
}

TEST_F(LayoutViewTest, DrawEventsInOrderByPriorityUntilOneAnswersTrue)
{
    const auto& all = kDrawMessages;
    gSetups[kHandlerA] = {{all.begin(), all.end()}, 1, 0};
    gSetups[kHandlerB] = {{kEndSpreadMessage}, 5, kEndSpreadMessage};
    gSetups[kHandlerC] = {{kEndPageMessage, kBeginShapeMessage}, 1, 0};
    services->providers[kDrawEventService] = {kHandlerA, kHandlerB, kHandlerC};
    const UID rect = Item(0, kSplineItemBoss, {10, 10, 50, 50});
    const UID a = Item(0, kSplineItemBoss, {60, 10, 90, 50}), b = Item(0, kSplineItemBoss, {100, 10, 150, 50});
    UIDList pair(db);
    pair.push_back(a);
    pair.push_back(b);
    ASSERT_EQ(LayoutCmds::GroupItems(pair), kSuccess);
    (void)rect;

    LayoutView view(db, {0, 0, 600, 320});
    RecordingPort port;
    view.Paint(port, view.GetBounds());
    // The view shows the first spread only.
    const std::vector<std::string> expected = {
        "A kBeginSpreadMessage", "A kDrawSpreadMessage",
        "A kBeginSpreadPageMessage", "A kDrawSpreadPageMessage", "A kEndSpreadPageMessage",
        "A kBeginMasterSpreadMessage", "A kDrawMasterSpreadMessage", "A kEndMasterSpreadMessage",
        "A kBeginLayerMessage", "A kDrawLayerMessage",
        "A kBeginShapeMessage", "C kBeginShapeMessage", "A kDrawShapeMessage", "A kEndShapeMessage",
        "A kBeginGroupMessage", "A kDrawGroupMessage",
        "A kBeginShapeMessage", "C kBeginShapeMessage", "A kDrawShapeMessage", "A kEndShapeMessage",
        "A kBeginShapeMessage", "C kBeginShapeMessage", "A kDrawShapeMessage", "A kEndShapeMessage",
        "A kEndGroupMessage",
        "A kEndLayerMessage",
        "A kBeginLayerMessage", "A kDrawLayerMessage", "A kEndLayerMessage", // the layer's second part, empty
        "A kBeginPageMessage", "A kDrawPageMessage", "A kEndPageMessage", "C kEndPageMessage",
        "B kEndSpreadMessage", // B answers true: A never gets the spread's end
    };
    EXPECT_EQ(Notes(port), expected);
    // Content first (one image of the spread at zoom 1), then each message with the port's
    // state saved and the object's inner coordinates mapped to the window.
    const auto& lines = port.Lines();
    auto image = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("image", 0) == 0; });
    ASSERT_NE(image, lines.end());
    EXPECT_EQ(*image, "image 400 300 20 20 400 300");
    auto endSpread = std::find(lines.begin(), lines.end(), "B kEndSpreadMessage");
    ASSERT_GE(endSpread - lines.begin(), 2);
    EXPECT_EQ(*(endSpread - 2), "gsave");
    EXPECT_EQ(*(endSpread - 1), "concat 1 0 0 1 220 170");
    const std::vector<std::string> tail(endSpread + 1, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"setrgbcolor 1 0 0", "rectstroke 0 0 10 10", "grestore"}));
    for (uint32_t f : gFlags) EXPECT_EQ(f, 0u);

    // Both spreads in view: every message of each; a cached image is drawn again, not remade.
    view.SetZoom(0.5);
    port.Clear();
    gEvents = 0;
    view.Paint(port, view.GetBounds());
    EXPECT_EQ(std::count(port.Lines().begin(), port.Lines().end(), "B kEndSpreadMessage"), 2);
    // Zoomed far in, the page image covers the view and one view's size around it only.
    view.SetZoom(40);
    EXPECT_TRUE(view.RefreshImages());
    port.Clear();
    view.Paint(port, view.GetBounds());
    EXPECT_EQ(std::count_if(port.Lines().begin(), port.Lines().end(),
                            [](const std::string& l) { return l == "image 1800 960 -600 -320 1800 960"; }),
              1);
    view.SetZoom(0.5);

    // A view snapshot dispatches with flags 0; PDF export and item snapshots dispatch none.
    gEvents = 0;
    gFlags.clear();
    ASSERT_EQ(view.Snapshot(Dir() / "view.png"), kSuccess);
    EXPECT_GT(gEvents, 0);
    for (uint32_t f : gFlags) EXPECT_EQ(f, 0u);
    gEvents = 0;
    ASSERT_EQ(Output::ExportPDF(db, {}, Dir() / "out.pdf", L"[High Quality Print]"), kSuccess);
    ASSERT_EQ(Output::SnapshotItem(db, rect, Dir() / "item.png", 1, 1, 72, 72), kSuccess);
    EXPECT_EQ(gEvents, 0);

    // Unregistered handlers get nothing.
    view.Dispatcher().RemoveProviders();
    port.Clear();
    view.Paint(port, view.GetBounds());
    EXPECT_TRUE(Notes(port).empty());
}

TEST_F(LayoutViewTest, AdornmentsOnAStoryOverTwoFrames)
{
    services->providers[kGlobalTextAdornmentService] = {kGlobalAdornment};
    const UID first = Item(0, kTextFrameBoss, {20, 20, 140, 80});
    const UID second = Item(0, kTextFrameBoss, {20, 120, 140, 280});
    UID story = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &story, first), kSuccess);
    ASSERT_EQ(TextCmds::ThreadAfter(UIDRef(db, first), second), kSuccess);
    std::wstring text;
    for (int i = 0; i < 40; ++i) text += L"word" + std::to_wstring(i) + L" ";
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
    int32_t start1 = 0, len1 = 0, start2 = 0, len2 = 0;
    ASSERT_TRUE(Composer::FrameRange(db, first, &start1, &len1));
    ASSERT_TRUE(Composer::FrameRange(db, second, &start2, &len2));
    ASSERT_GT(len1, 10);
    ASSERT_GT(len2, 10);
    // The mark runs from the middle of the first frame's text to the middle of the second's.
    const int32_t m0 = start1 + len1 / 2, m1 = start2 + len2 / 2;
    ASSERT_EQ(TextCmds::ApplyAttributes(UIDRef(db, story), m0, m1 - m0, {{kMarkAttr, MakePlugInAttr(kMarkAttr)}}),
              kSuccess);
    gActiveFrame = first;

    LayoutView view(db, {0, 0, 600, 400});
    RecordingPort port;
    view.Paint(port, view.GetBounds());
    const auto notes = Notes(port);
    std::set<int32_t> marked;
    std::map<UID, int> runsPerFrame;
    size_t globals = 0;
    for (const std::string& n : notes) {
        if (n.rfind("global ", 0) == 0) {
            ++globals;
            continue;
        }
        unsigned frame = 0;
        int s = 0, l = 0;
        ASSERT_EQ(std::sscanf(n.c_str(), "run %u %d %d", &frame, &s, &l), 3) << n;
        ++runsPerFrame[UID(frame)];
        for (int i = s; i < s + l; ++i) EXPECT_TRUE(marked.insert(i).second) << "index drawn twice: " << i;
    }
    // Every marked index in exactly one run, in both frames; the global adornment on each
    // line of the frame it is active for, and before that line's runs (lower priority).
    std::set<int32_t> want;
    for (int32_t i = m0; i < m1; ++i) want.insert(i);
    EXPECT_EQ(marked, want);
    EXPECT_GT(runsPerFrame[first], 0);
    EXPECT_GT(runsPerFrame[second], 0);
    EXPECT_EQ(globals, Composer::LinesOfFrame(db, first).size());
    // On the first frame's lines the order is global, then runs: a run is never directly
    // followed by the global note of the same line.
    for (size_t i = 1; i < notes.size(); ++i) {
        if (notes[i].rfind("global ", 0) != 0) continue;
        const int32_t lineStart = std::stoi(notes[i].substr(7));
        if (notes[i - 1].rfind("run ", 0) == 0) {
            int s = 0, l = 0;
            unsigned f = 0;
            std::sscanf(notes[i - 1].c_str(), "run %u %d %d", &f, &s, &l);
            EXPECT_LT(s, lineStart) << "a run of the line drawn before its global adornment";
        }
    }
    // The adornments of a frame are drawn in its inner coordinates.
    const auto& all = port.Lines();
    auto firstNote = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("global ", 0) == 0; });
    ASSERT_NE(firstNote, all.end());
    EXPECT_EQ(*(firstNote - 1), "concat 1 0 0 1 240 190");

    // Printing, PDF output and the no-adornment flag draw none.
    for (uint32_t flags : {kDrawFlagPrintOrPDF, kDrawFlagNoAdornments}) {
        port.Clear();
        view.Paint(port, view.GetBounds(), flags);
        EXPECT_TRUE(Notes(port).empty()) << flags;
    }
}

TEST(UIFontManager, HostFontsAndTheFixedAdvanceTestFont)
{
    UIFontManager& fm = UIFontManager::Get();
    const HostFont* test = fm.QueryFont(UIFontManager::kTestFontName);
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->IsTestFont());
    EXPECT_DOUBLE_EQ(test->Advance(L"abcd", 10), 20);
    EXPECT_DOUBLE_EQ(test->Advance(L"", 10), 0);
    EXPECT_DOUBLE_EQ(test->Ascent(12) + test->Descent(12), 12);
    EXPECT_EQ(test->Advance(L"abc", 0), 0);
    EXPECT_EQ(fm.QueryFont(L"No Such Family"), nullptr);
    const HostFont* dflt = fm.QueryFont(fm.GetDefaultFontName());
    ASSERT_NE(dflt, nullptr);
    EXPECT_EQ(fm.QueryFont(fm.GetDefaultFontName()), dflt);
    EXPECT_GT(dflt->Advance(L"mmm", 12), dflt->Advance(L"iii", 12));
    EXPECT_GT(dflt->Ascent(12), 0);
    RecordingPort port;
    port.SelectFont(test, 12);
    port.ShowText(L"Hi", 3, 4);
    EXPECT_EQ(port.Lines(), (std::vector<std::string>{"selectfont \"Tern Test Fixed\" 12", "show \"Hi\" 3 4"}));
}

// A spread's bounds are the union of its pages, in spread coordinates; a spread without
// pages has none. The view makes a spread current by itself: its first page becomes the
// document's current page and the spread left goes to the layout actions.
TEST_F(LayoutViewTest, SpreadBoundsAndCurrentSpreadThroughTheView)
{
    const UID firstSpread = SpreadOf(0), secondSpread = SpreadOf(1);
    {
        LayoutView view(db, {0, 0, 600, 400});
        gActions.clear();
        EXPECT_TRUE(view.SetCurrentSpread(secondSpread));
        EXPECT_EQ(view.GetCurrentSpread(), secondSpread);
        EXPECT_EQ(view.GetCurrentPage(), Page(1));
        EXPECT_EQ(gActions, std::vector<std::string>{std::to_string(firstSpread)});
        EXPECT_TRUE(view.SetCurrentSpread(secondSpread)); // already current: no layout action
        EXPECT_EQ(gActions.size(), 1u);
    }

    EXPECT_EQ(Geometry::SpreadBounds(db, firstSpread), (PMRect{-200, -150, 200, 150}));
    ASSERT_EQ(LayoutCmds::MovePageToSpread(UIDRef(db, Page(1)), firstSpread, 1), kSuccess);
    auto* spread = db->Get<Spread>(firstSpread);
    ASSERT_EQ(spread->PageCount(), 2);
    const PMRect a = Geometry::SpreadBounds(db, Page(0)), b = Geometry::SpreadBounds(db, Page(1));
    const PMRect both{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
    EXPECT_EQ(Geometry::SpreadBounds(db, firstSpread), both);
    EXPECT_EQ(both.Width(), 800);
    ASSERT_EQ(LayoutCmds::MovePageInSpread(UIDRef(db, Page(1)), {0, 50}), kSuccess);
    EXPECT_EQ(spread->InnerBounds().Height(), 350);
    if (auto* emptied = db->Get<Spread>(secondSpread); emptied && emptied->PageCount() == 0) {
        EXPECT_TRUE(emptied->InnerBounds().IsEmpty());
    }
}

// The board: the pages of both spreads (-200,-150 .. 200,486) with 36 points around them.
// A 600 x 400 view at zoom 1 is wider than the board (it stays wholly in view) and
// shorter (the view stays inside it).
TEST_F(LayoutViewTest, KeysScrollAndZoomWithinTheBoard)
{
    LayoutView view(db, {0, 0, 600, 400});
    EXPECT_EQ(view.Board(), (PMRect{-236, -186, 236, 522}));
    const PMPoint start = view.GetScroll();
    ASSERT_EQ(start, (PMPoint{-220, -170}));
    const juce::ModifierKeys none, ctrl(juce::ModifierKeys::ctrlModifier),
        ctrlShift(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier),
        ctrlAlt(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    const double fit = (400 - 2 * LayoutViewNavigation::kFitMargin) / 300; // the page's height decides
    struct Case {
        const char* name;
        juce::KeyPress key;
        bool used;
        double zoom;
        PMPoint scroll;
        int page;
    };
    const Case cases[] = {
        {"page down", juce::KeyPress(juce::KeyPress::pageDownKey), true, 1, {-236, 122}, 1},
        {"page up", juce::KeyPress(juce::KeyPress::pageUpKey), true, 1, {-236, -186}, 0},
        {"end", juce::KeyPress(juce::KeyPress::endKey), true, 1, {-236, 122}, 1},
        {"home", juce::KeyPress(juce::KeyPress::homeKey), true, 1, {-236, -186}, 0},
        // Around the view's centre (80,30): 1.25 is the next step.
        {"ctrl plus", juce::KeyPress('+', ctrlShift, '+'), true, 1.25, {-236, -130}, 0},
        {"ctrl =", juce::KeyPress('=', ctrl, '='), true, 1.25, {-236, -130}, 0},
        {"ctrl minus", juce::KeyPress('-', ctrl, '-'), true, 0.75, {-320, -186}, 0},
        {"ctrl 0", juce::KeyPress('0', ctrl, '0'), true, fit, {-300 / fit, -200 / fit}, 0},
        {"ctrl alt 0", juce::KeyPress('0', ctrlAlt, '0'), true, fit, {-300 / fit, -200 / fit}, 0},
        {"plus alone", juce::KeyPress('+', none, '+'), false, 1, start, 0},
        {"ctrl page down", juce::KeyPress(juce::KeyPress::pageDownKey, ctrl, 0), false, 1, start, 0},
        {"a", juce::KeyPress('a', none, 'a'), false, 1, start, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetZoom(1);
        view.ScrollTo(start);
        EXPECT_EQ(LayoutViewNavigation::Key(view, c.key), c.used);
        EXPECT_DOUBLE_EQ(view.GetZoom(), c.zoom);
        EXPECT_NEAR(view.GetScroll().x, c.scroll.x, 1e-9);
        EXPECT_NEAR(view.GetScroll().y, c.scroll.y, 1e-9);
        EXPECT_EQ(view.GetCurrentPage(), Page(c.page));
    }

    // The spread of two facing pages fits whole; a page of it alone is larger.
    Session facingSession;
    DocumentSetup setup;
    setup.pages = 3;
    setup.pageWidth = 400;
    setup.pageHeight = 300;
    setup.facingPages = true;
    Database* facing = facingSession.NewDocument(setup).db;
    LayoutView two(facing, {0, 0, 600, 400});
    ASSERT_TRUE(two.ShowPage(GetDocument(facing)->Pages()[1]));
    EXPECT_TRUE(LayoutViewNavigation::Key(two, juce::KeyPress('0', ctrlAlt, '0')));
    EXPECT_DOUBLE_EQ(two.GetZoom(), (600 - 2 * LayoutViewNavigation::kFitMargin) / 800);
    const PMPoint centre = two.PasteboardToView(two.PagesArea(two.GetCurrentSpread()).Center());
    EXPECT_NEAR(centre.x, 300, 1e-9);
    EXPECT_NEAR(centre.y, 200, 1e-9);
    EXPECT_TRUE(LayoutViewNavigation::Key(two, juce::KeyPress('0', ctrl, '0')));
    EXPECT_DOUBLE_EQ(two.GetZoom(), fit);

    // Zoom steps stop at 5 % and 4000 %.
    struct Step {
        double zoom;
        int direction;
        double next;
    };
    for (const Step& s : {Step{1, 1, 1.25}, Step{1, -1, 0.75}, Step{0.3, 1, 0.3333}, Step{0.05, -1, 0.05},
                          Step{0.05, 1, 0.0833}, Step{32, 1, 40}, Step{40, 1, 40}, Step{0.06, -1, 0.05}})
        EXPECT_DOUBLE_EQ(LayoutViewNavigation::NextZoom(s.zoom, s.direction), s.next) << s.zoom << " " << s.direction;
    view.SetZoom(100);
    EXPECT_EQ(view.GetZoom(), LayoutView::kMaxZoom);
    view.SetZoom(0.001);
    EXPECT_EQ(view.GetZoom(), LayoutView::kMinZoom);
    EXPECT_EQ(LayoutViewNavigation::ZoomText(0.05), "5%");
    EXPECT_EQ(LayoutViewNavigation::ZoomText(1.0 / 3), "33.3%");
    EXPECT_EQ(LayoutViewNavigation::ZoomText(40), "4000%");
}

// At zoom 2 a 600 x 400 view shows 300 x 200 points: the board is larger both ways.
TEST_F(LayoutViewTest, WheelScrollsSidewaysWithShiftAndZoomsAroundThePointerWithCtrl)
{
    LayoutView view(db, {0, 0, 600, 400});
    struct Case {
        const char* name;
        double dx, dy;
        uint32_t modifiers;
        double zoom;
        PMPoint scroll;
    };
    const Case cases[] = {
        {"down", 0, -0.5, 0, 2, {-100, 64}},
        {"up, kept in the board", 0, 2, 0, 2, {-100, -186}},
        {"shift down: right", 0, -0.25, kShiftModifier, 2, {-68, 0}},
        {"sideways wheel", -0.25, 0, 0, 2, {-68, 0}},
        {"sideways, kept in the board", -4, 0, 0, 2, {-64, 0}},
        // The point under the pointer (150,100), pasteboard -25,50, stays under it.
        {"ctrl up", 0, 0.2, kCommandModifier, 3, {-75, 50 - 100.0 / 3}},
        // ... unless the board's edge comes into view: -125 would show left of it.
        {"ctrl down", 0, -0.2, kCommandModifier, 1.5, {-164, 50 - 100 / 1.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetZoom(2);
        view.ScrollTo({-100, 0});
        LayoutViewNavigation::Wheel(view, {150, 100}, c.dx, c.dy, c.modifiers);
        EXPECT_DOUBLE_EQ(view.GetZoom(), c.zoom);
        EXPECT_NEAR(view.GetScroll().x, c.scroll.x, 1e-9);
        EXPECT_NEAR(view.GetScroll().y, c.scroll.y, 1e-9);
    }
    // The scroll range holds the board and a view scrolled off it.
    view.ScrollTo({-1000, 0});
    EXPECT_EQ(view.ScrollRange(), (PMRect{-1000, -186, 236, 522}));
}

// Scrolling and zooming repaint from the cached page images; a refresh renders those
// drawn scaled anew; a change of the document drops them.
TEST_F(LayoutViewTest, ScrollAndZoomRepaintFromTheCachedImages)
{
    const UID frame = Item(0, kTextFrameBoss, {20, 20, 200, 200});
    UID story = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &story, frame), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, L"Some text on the first page"), kSuccess);
    LayoutView view(db, {0, 0, 600, 400});
    RecordingPort port;
    view.Paint(port, view.GetBounds());
    const int64_t first = view.RenderCount();
    EXPECT_EQ(first, 2); // both spreads meet the view
    EXPECT_FALSE(view.ImagesPending());
    for (int i = 0; i < 5; ++i) {
        LayoutViewNavigation::Wheel(view, {300, 200}, 0, -0.2, 0);
        view.Paint(port, view.GetBounds());
    }
    EXPECT_TRUE(LayoutViewNavigation::Key(view, juce::KeyPress('+', juce::ModifierKeys::ctrlModifier, '+')));
    port.Clear();
    view.Paint(port, view.GetBounds());
    EXPECT_EQ(view.RenderCount(), first);
    // The first spread's image, made at zoom 1, drawn at 1.25.
    const auto image = std::find_if(port.Lines().begin(), port.Lines().end(),
                                    [](const std::string& l) { return l.rfind("image 400 300 ", 0) == 0; });
    ASSERT_NE(image, port.Lines().end());
    EXPECT_NE(image->find(" 500 375"), std::string::npos) << *image;

    EXPECT_TRUE(view.ImagesPending());
    EXPECT_TRUE(view.RefreshImages());
    EXPECT_FALSE(view.ImagesPending());
    const int64_t refreshed = view.RenderCount();
    port.Clear();
    view.Paint(port, view.GetBounds());
    EXPECT_EQ(view.RenderCount(), refreshed);
    EXPECT_NE(std::find_if(port.Lines().begin(), port.Lines().end(),
                           [](const std::string& l) { return l.rfind("image 500 375 ", 0) == 0; }),
              port.Lines().end());

    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, L"More "), kSuccess);
    view.Paint(port, view.GetBounds());
    EXPECT_GT(view.RenderCount(), refreshed);
}

// On the screen keys reach the view's component: key handlers first, then the view's keys.
TEST_F(LayoutViewTest, ComponentKeysGoToKeyHandlersFirst)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LayoutView view(db, {0, 0, 600, 400});
    juce::Component* component = view.GetComponent();
    const PMPoint start = view.GetScroll();
    ObjRef<HostObject> eater = GetObjectModel().CreateObject(kKeyEater);
    InterfacePtr<IEventHandler> handler(eater.get());
    GetEventDispatcher().Push(handler.get(), false);
    EXPECT_TRUE(component->keyPressed(juce::KeyPress(juce::KeyPress::pageDownKey)));
    EXPECT_EQ(view.GetScroll(), start);
    EXPECT_TRUE(GetEventDispatcher().Remove(handler.get()));
    EXPECT_TRUE(component->keyPressed(juce::KeyPress(juce::KeyPress::pageDownKey)));
    EXPECT_GT(view.GetScroll().y, start.y);
    EXPECT_FALSE(component->keyPressed(juce::KeyPress('q')));
}

} // namespace layout_view_test
