// Tools and trackers: a drag in the layout view through the active tool's tracker (made
// by the factory a tracker register fills), its calls, points and sprite drawing for a
// table of mouse and key scripts; the tool box's slots; the key handler stack.
#include "app/PlugIn.h"
#include "app/Session.h"
#include "ui/EventHandlerStack.h"
#include "ui/KeyFocus.h"
#include "ui/HostTrackers.h"
#include "ui/LayoutView.h"
#include "ui/RecordingPort.h"
#include "ui/ToolBox.h"
#include "ui/Tracker.h"
#include "ui/TrackerFactory.h"
#include "ui/TrackerSession.h"
#include "ui/UIRegistrations.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace host;

// A named namespace: the test files share unity batches.
namespace toolstest {

// Each registration in Register() is made under kPlug, so TearDown takes them back with one
// UnregisterPlugInEverywhere(kPlug).
constexpr PluginID kPlug{0xE700};
constexpr ClassID kRecTool{0xE710}, kRecTracker{0xE711}, kRecRegister{0xE712}, kOtherSlot{0xE7F0}, kHandlerClass{0xE713};

// One log shared by the tracker, the tool and the key handlers, so a test can check the order of
// calls across objects. It outlives a single test, so SetUp clears it, and tests clear it again
// after steps whose entries they don't want.
std::vector<std::string> gCalls;

// Expected and recorded points both go through this function, so they are compared as text. %g
// drops trailing zeros (100.0 becomes "100") and keeps six significant digits, so smaller
// differences don't show.
std::string Pt(PMPoint p)
{
    char b[64];
    std::snprintf(b, sizeof b, "%g,%g", p.x, p.y);
    return b;
}

// A tracker like a plug-in's: a rectangle from the start to the mouse, the start moving
// with the mouse while space is held, shown by its sprite once dragged.
class RecTracker : public CTracker {
public:
    using CTracker::CTracker;
    bool StartTracking(const HostEvent& e) override
    {
        // When the base class refuses the drag, there must be no sprite, cursor change or log
        // entry.
        if (!CTracker::StartTracking(e)) return false;
        CreateSprite();
        // TrackerScripts looks for this number after the mouse down, and for 0 once the drag has
        // ended or been aborted.
        ChangeModalCursor(309);
        gCalls.push_back("start " + Pt(fStartPoint));
        return true;
    }
    void ContinueTracking(PMPoint p, bool moved) override
    {
        // This must come before the base call, while fCurrentPoint still holds the previous point,
        // since the start moves by the difference. In the "space" script the mouse goes from
        // +10,+10 to +30,+20, so the start moves by +20,+10. A call without movement adds zero.
        if (IsSpaceKeyPressed()) fStartPoint = {fStartPoint.x + p.x - fCurrentPoint.x, fStartPoint.y + p.y - fCurrentPoint.y};
        CTracker::ContinueTracking(p, moved);
        mEnd = p;
        // "still" marks a call made without mouse movement, as when a key changes during the drag.
        // The modifier words come from the live key states, not from an argument.
        gCalls.push_back(std::string("continue ") + Pt(p) + (moved ? "" : " still") + (IsShiftKeyPressed() ? " shift" : "") +
                         (IsSpaceKeyPressed() ? " space" : "") + (IsDragged() ? " dragged" : ""));
        // Until the drag counts as dragged nothing is shown, so a click leaves no strokes. The old
        // rectangle is erased before the new one is shown, and each showing adds one rectstroke
        // line, which is what the scripts count.
        if (IsDragged() && GetSprite()) {
            GetSprite()->Erase({}, 0x40, nullptr);
            GetSprite()->Show({}, 0x40, nullptr);
        }
    }
    bool FinishTracking() override
    {
        // Logged before the base call, so the entry has the start, end and dragged state as the
        // last move left them. A move of 2,1 still ends as a click; one of 20,10 ends as dragged.
        gCalls.push_back("finish " + Pt(fStartPoint) + " " + Pt(mEnd) + (IsDragged() ? " dragged" : " click"));
        return CTracker::FinishTracking();
    }
    void AbortTracking() override
    {
        gCalls.push_back("abort");
        CTracker::AbortTracking();
    }
    PMPoint AutoScroll(PMPoint w) override
    {
        // The base class works out the scroll step, and the same step is logged, applied to the
        // sprite and returned. In the "autoscroll" script the mouse is at x 650 over a view 600
        // wide: the step is 32,0, and the next point is 550 + 32 = 582 from the start.
        PMPoint d = CTracker::AutoScroll(w);
        gCalls.push_back("autoscroll " + Pt(d));
        if (GetSprite()) GetSprite()->Scroll(d, 0x40, nullptr);
        return d;
    }
    // Sorts the corners so that a drag up or to the left also gives a proper rectangle: from
    // 100,100 to 60,120 it is 60,100,100,120. The result is in pasteboard coordinates.
    PMRect Rect() const
    {
        return {std::min(fStartPoint.x, mEnd.x), std::min(fStartPoint.y, mEnd.y), std::max(fStartPoint.x, mEnd.x),
                std::max(fStartPoint.y, mEnd.y)};
    }
    // The point of the latest ContinueTracking, kept here so that Rect() and the finish entry use
    // the same end.
    PMPoint mEnd;
};

// Has no geometry of its own: it asks the tracker on the same boss for the rectangle each time, so
// it works only on a class that carries both interfaces, as kRecTracker does.
class RecSprite : public CSprite {
public:
    using CSprite::CSprite;
    // Gives view coordinates, unlike Rect(). At zoom 2 a rectangle of 20 by 10 points becomes 40
    // by 20 here. Converting two corners is enough as long as the view only scales and shifts.
    PMRect GetShapesBounds() override
    {
        PMRect r = Tracker()->Rect();
        PMPoint a = GetView()->PasteboardToView({r.left, r.top}), b = GetView()->PasteboardToView({r.right, r.bottom});
        return {a.x, a.y, b.x, b.y};
    }
    // Strokes in pasteboard coordinates and ignores the matrix argument. The view's matrix reaches
    // the port as a concat line, which SpriteDrawingAndViewGoing looks for.
    void DrawSpriteHandles(GraphicsPort& port, uint32_t, const PMMatrix*) override { port.StrokeRect(Tracker()->Rect()); }
    RecTracker* Tracker() const
    {
        InterfacePtr<ITracker> t(GetBoss(), IID_ITRACKER);
        // The cast holds because kRecTracker registers RecTracker as its IID_ITRACKER. The caller
        // gets a plain pointer without a reference of its own, to be used only while the boss
        // lives.
        return static_cast<RecTracker*>(t.get());
    }
};

class RecTool : public CTool {
public:
    explicit RecTool(HostObject* boss) : CTool(boss, kToolCreationTool) {}
    void Init(ClassID slot, int32_t index) override
    {
        SetName(PMString(L"kRecToolKey"));
        InitWidget(WidgetID(0xE720), slot, index, {0, 0, 30, 24});
    }
    // Select and Deselect let the base class act first, then log. Only this tool logs, so
    // switching away from the text tool adds no "deselect" entry.
    void Select() override
    {
        CTool::Select();
        gCalls.push_back("select");
    }
    void Deselect() override
    {
        CTool::Deselect();
        gCalls.push_back("deselect");
    }
};

class RecRegister : public CPMUnknown<ITrackerRegister> {
public:
    using CPMUnknown::CPMUnknown;
    // Ties the pair of layout widget and recording tool to the recording tracker. A mouse down in
    // a layout view while kRecTool is active therefore makes a kRecTracker.
    void Register(TrackerFactory* f) override { f->InstallTracker(kLayoutWidgetBoss, kRecTool, kRecTracker); }
};

// A key handler that records keys and consumes the one it is given.
class KeyHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    void Activate() override { gCalls.push_back(mName + " activate"); }
    void Deactivate() override { gCalls.push_back(mName + " deactivate"); }
    bool KeyDown(const HostEvent& e) override
    {
        gCalls.push_back(mName + " down " + std::to_string(e.key.Get()));
        // The handler leaves the stack while the stack is still passing it the key. The return
        // value below still decides whether the key goes on to the next handler.
        if (mSelfRemove) GetEventDispatcher().Remove(this);
        return e.key == mConsumes;
    }
    // Reached instead of KeyDown when the command modifier is held. It returns false, so the key
    // passes through the whole stack and on to the focus.
    bool KeyCmd(const HostEvent& e) override
    {
        gCalls.push_back(mName + " cmd " + std::to_string(e.key.Get()));
        return false;
    }
    std::string mName;
    VirtualKey mConsumes;
    bool mSelfRemove = false;
};

// Builds the entry for class T exposed as interface I. The creator hands out the object as I*, so
// the deleter has to go back through I* before T*; with several bases, a direct cast could give
// the wrong address.
template <class T, class I>
ImplementationEntry Entry(uint32_t id)
{
    return {ImplementationID(id), [](HostObject* b) -> IPMUnknown* { return static_cast<I*>(new T(b)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); }, []() -> int32_t { return sizeof(T); },
            nullptr, kPlug};
}

// Returns void because the ASSERT macros return from the enclosing function without a value. The
// implementation ids used here must match those in the class entries further down.
void Register()
{
    ObjectModel& om = GetObjectModel();
    ASSERT_EQ(om.RegisterImplementation(Entry<RecTool, ITool>(0xE731)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<RecTracker, ITracker>(0xE732)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<RecSprite, ISprite>(0xE733)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<RecRegister, ITrackerRegister>(0xE734)), "");
    ASSERT_EQ(om.RegisterImplementation(Entry<KeyHandler, IEventHandler>(0xE735)), "");
    ASSERT_EQ(om.RegisterClass({kRecTool, ClassID(), {{IID_ITOOL, ImplementationID(0xE731)}}}, kPlug), "");
    // Tracker and sprite sit on one class, which is how RecSprite reaches its tracker through
    // GetBoss().
    ASSERT_EQ(om.RegisterClass({kRecTracker, ClassID(),
                                {{IID_ITRACKER, ImplementationID(0xE732)}, {IID_ISPRITE, ImplementationID(0xE733)}}},
                               kPlug),
              "");
    ASSERT_EQ(om.RegisterClass({kRecRegister, ClassID(), {{IID_ITRACKERREGISTER, ImplementationID(0xE734)}}}, kPlug), "");
    ASSERT_EQ(om.RegisterClass({kHandlerClass, ClassID(), {{IID_IEVENTHANDLER, ImplementationID(0xE735)}}}, kPlug), "");
    // The tool's own slot is kOtherSlot, yet some tests activate it in the text-selection slot to
    // show that the two are independent.
    ASSERT_EQ(RegisterTool(kPlug, {kRecTool, kOtherSlot, PMString(L"kRecToolKey")}), "");
}

HostEvent Mouse(HostEvent::Type t, double x, double y, uint32_t mods = 0)
{
    HostEvent e;
    e.type = t;
    e.global = {x, y};
    e.modifiers = mods;
    return e;
}

HostEvent Key(HostEvent::Type t, VirtualKey k, uint32_t mods = 0)
{
    HostEvent e;
    e.type = t;
    e.key = k;
    e.modifiers = mods;
    return e;
}

class ToolsTest : public ::testing::Test {
protected:
    // The order matters: the tool is registered before the tool box loads, and the temporary home
    // exists before the session. The sprite port and the listener point into this fixture, so
    // TearDown has to take both back.
    void SetUp() override
    {
        Register();
        gCalls.clear();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 1;
        setup.pageWidth = 400;
        setup.pageHeight = 300;
        db = session->NewDocument(setup).db;
        GetToolBox().Load();
        TrackerSession::SetSpritePort(&port);
        listener = AddTrackingListener([this](const TrackingNotification& n) {
            // Indexed by the notification kind, so the words must stay in the order of the enum's
            // values.
            static const char* kinds[] = {"begin", "continue", "end", "abort"};
            notes.push_back(std::string(kinds[n.kind]) + " " + Pt(n.start) + " " + Pt(n.current));
        });
        SetKeyStates(0);
    }
    // Ends a drag that a failed assertion may have left, while the listener and port are still
    // there. Tools and handlers are let go before the plug-in is unregistered, because objects are
    // destroyed through their registered implementation. The session goes before its home folder.
    void TearDown() override
    {
        TrackerSession::Abort();
        RemoveTrackingListener(listener);
        TrackerSession::SetSpritePort(nullptr);
        GetToolBox().Clear();
        GetEventDispatcher().Clear();
        SetKeyFocus(nullptr);
        SetKeyStates(0);
        UnregisterPlugInEverywhere(kPlug);
        session.reset();
        home.reset();
    }
    // Picks the lines that begin with "rectstroke"; rfind with position 0 is a prefix test. It
    // covers everything since the port was last cleared, so a test running several drags clears it
    // in between.
    std::vector<std::string> Strokes() const
    {
        std::vector<std::string> out;
        for (const std::string& l : port.Lines())
            if (l.rfind("rectstroke", 0) == 0) out.push_back(l);
        return out;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    RecordingPort port;
    std::vector<std::string> notes;
    int32_t listener = 0;
};

TEST_F(ToolsTest, ToolBoxSlotsAndFactory)
{
    ToolBox& box = GetToolBox();
    // The tool can be found by slot type, by slot and by class, and the lookups below must give
    // the very same object.
    ITool* text = box.QueryToolByType(kTextSelectionSlot);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(box.QueryTool(kTextSelectionSlot), text);
    EXPECT_EQ(box.QueryTool(kTextToolBoss), text);
    EXPECT_TRUE(text->IsActive());
    ITool* rec = box.QueryTool(kRecTool);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->GetFlags(), kToolCreationTool);
    EXPECT_EQ(rec->GetButtonWidget(), WidgetID(0xE720));
    EXPECT_EQ(rec->GetToolType(), kToolTypeNone);
    // Any tool can be made active in the text-selection slot; the slot's tool stays the text tool.
    EXPECT_TRUE(box.SetActiveTool(rec, kTextSelectionSlot));
    EXPECT_TRUE(rec->IsActive());
    EXPECT_FALSE(text->IsActive());
    EXPECT_EQ(box.QueryToolByType(kTextSelectionSlot), text);
    EXPECT_TRUE(box.SetActiveTool(rec, kTextSelectionSlot)); // again: selected again, not deselected
    EXPECT_EQ(gCalls, (std::vector<std::string>{"select", "select"}));
    EXPECT_FALSE(box.SetActiveTool(nullptr, kTextSelectionSlot));
    EXPECT_EQ(GetTrackerFactory().TrackerClass(kLayoutWidgetBoss, kRecTool), kRecTracker);
    // The host's own tools have their trackers from the host's register.
    EXPECT_EQ(GetTrackerFactory().TrackerClass(kLayoutWidgetBoss, kTextToolBoss), kTextTrackerBoss);
    EXPECT_EQ(GetTrackerFactory().TrackerClass(kLayoutWidgetBoss, kSelectionToolBoss), kSelectionTrackerBoss);
    // Back to the text tool, so the mouse down below starts the host's own text tracker and not
    // the recording one.
    ASSERT_TRUE(box.SetActiveTool(text, kTextSelectionSlot));
    LayoutView view(db, {0, 0, 600, 400});
    EXPECT_TRUE(TrackerSession::MouseDown(&view, Mouse(HostEvent::kLButtonDown, 100, 100)));
    EXPECT_TRUE(TrackerSession::IsTracking());
    // Ends the drag while the view, a local of this test, still exists.
    TrackerSession::Abort();
}

// One script per case: its events, the tracker's calls and how many rectangles the sprite drew.
TEST_F(ToolsTest, TrackerScripts)
{
    struct Step {
        char what; // d down, m move, u up, k key down, K key up, e escape
        double x, y;
        uint32_t mods;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> calls;
        size_t strokes;
        int32_t cursorAfter;
    };
    // In the expected calls P stands for the start point and +dx,+dy for a point that far from it.
    // A key change during a drag brings a "still" call at the same point. After the escape in
    // "abort", the later move and mouse up must leave no entries.
    const Case cases[] = {
        {"click", {{'d', 100, 100, 0}, {'m', 102, 101, 0}, {'u', 102, 101, 0}},
         {"start P", "continue +2,+1", "finish P +2,+1 click"}, 0, 0},
        {"drag", {{'d', 100, 100, 0}, {'m', 120, 110, 0}, {'m', 150, 140, 0}, {'u', 150, 140, 0}},
         {"start P", "continue +20,+10 dragged", "continue +50,+40 dragged", "finish P +50,+40 dragged"}, 2, 0},
        {"shift", {{'d', 100, 100, kShiftModifier}, {'m', 120, 120, kShiftModifier}, {'K', 0, 0, 0}, {'u', 120, 120, 0}},
         {"start P", "continue +20,+20 shift dragged", "continue +20,+20 still dragged", "finish P +20,+20 dragged"}, 2, 0},
        {"space", {{'d', 100, 100, 0}, {'m', 110, 110, 0}, {'k', 0, 0, kSpaceHeld}, {'m', 130, 120, 0}, {'u', 130, 120, 0}},
         {"start P", "continue +10,+10 dragged", "continue +10,+10 still space dragged", "continue +30,+20 space dragged",
          "finish +20,+10 +30,+20 dragged"},
         3, 0},
        {"abort", {{'d', 100, 100, 0}, {'m', 140, 100, 0}, {'e', 0, 0, 0}, {'m', 160, 100, 0}, {'u', 160, 100, 0}},
         {"start P", "continue +40,+0 dragged", "abort"}, 1, 0},
        {"autoscroll", {{'d', 100, 100, 0}, {'m', 650, 100, 0}, {'u', 650, 100, 0}},
         {"start P", "autoscroll 32,0", "continue +582,+0 dragged", "finish P +582,+0 dragged"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        notes.clear();
        port.Clear();
        SetKeyStates(0);
        LayoutView view(db, {0, 0, 600, 400});
        ASSERT_TRUE(GetToolBox().SetActiveTool(GetToolBox().QueryTool(kRecTool), kTextSelectionSlot));
        // Cleared a second time because SetActiveTool has just logged "select", which is not part
        // of the script.
        gCalls.clear();
        PMPoint start;
        for (const Step& s : c.steps) {
            if (s.what == 'd') {
                ASSERT_TRUE(TrackerSession::MouseDown(&view, Mouse(HostEvent::kLButtonDown, s.x, s.y, s.mods)));
                // Taken from the tracker, since the window point 100,100 need not be 100,100 on
                // the pasteboard. It has to be read now: the tracker is gone after the mouse up.
                start = TrackerSession::CurrentTracker()->GetStartPoint();
                EXPECT_EQ(GetModalCursor(), 309);
            } else if (s.what == 'm') {
                TrackerSession::MouseDrag(Mouse(HostEvent::kMouseDrag, s.x, s.y, s.mods));
            } else if (s.what == 'u') {
                TrackerSession::MouseUp(Mouse(HostEvent::kLButtonUp, s.x, s.y, s.mods));
            } else if (s.what == 'k') {
                // kSpaceHeld is masked out of the event, so the held space can only come from the
                // key down itself.
                TrackerSession::Key(Key(HostEvent::kKeyDown, kVirtualSpaceKey, s.mods & ~kSpaceHeld));
            } else if (s.what == 'K') {
                // The event carries no modifiers, so the shift state ends here and the next entry
                // has no "shift".
                TrackerSession::Key(Key(HostEvent::kKeyUp, VirtualKey(0x10010), s.mods));
            } else {
                EXPECT_TRUE(TrackerSession::Key(Key(HostEvent::kKeyDown, kVirtualEscapeKey)));
            }
        }
        // Points relative to the start, in pasteboard units (zoom 1, so the same in pixels).
        std::vector<std::string> want;
        for (std::string w : c.calls) {
            size_t at;
            // Each pass replaces one mark, offsets first, until none is left. This ends because %g
            // writes a plus sign only in exponents, from a million up, and the points stay far
            // below that.
            while ((at = w.find('+')) != std::string::npos || (at = w.find(" P")) != std::string::npos) {
                if (w[at] == ' ') {
                    w.replace(at + 1, 1, Pt(start));
                    continue;
                }
                double dx = 0, dy = 0;
                size_t len = 0;
                // %zn stores how many characters were read, which is the length to replace. For
                // "+2,+1 click" that is 5, and with a start of 50,60 the text becomes "52,61
                // click".
                std::sscanf(w.c_str() + at, "+%lf,+%lf%zn", &dx, &dy, &len);
                w.replace(at, len, Pt({start.x + dx, start.y + dy}));
            }
            want.push_back(w);
        }
        EXPECT_EQ(gCalls, want);
        EXPECT_EQ(Strokes().size(), c.strokes);
        EXPECT_FALSE(TrackerSession::IsTracking());
        EXPECT_EQ(GetModalCursor(), c.cursorAfter);
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.front().rfind("begin ", 0), 0u);
        // Only the "abort" script may end with an abort notification; the others must end with
        // "end".
        EXPECT_EQ(notes.back().rfind(std::string(c.name) == std::string("abort") ? "abort " : "end ", 0), 0u);
    }
}

// The sprite draws in pasteboard coordinates through the view's matrix and invalidates
// what it showed; a view that goes during a drag aborts it.
TEST_F(ToolsTest, SpriteDrawingAndViewGoing)
{
    ASSERT_TRUE(GetToolBox().SetActiveTool(GetToolBox().QueryTool(kRecTool), kOtherSlot));
    gCalls.clear();
    {
        LayoutView view(db, {0, 0, 600, 400});
        view.SetZoom(2);
        ASSERT_TRUE(TrackerSession::MouseDown(&view, Mouse(HostEvent::kLButtonDown, 100, 100)));
        const PMPoint s = TrackerSession::CurrentTracker()->GetStartPoint();
        // Drops whatever the view and the mouse down invalidated, so the rectangles checked later
        // come from the two moves.
        view.ClearInvalidRects();
        TrackerSession::MouseDrag(Mouse(HostEvent::kMouseDrag, 140, 120));
        TrackerSession::MouseDrag(Mouse(HostEvent::kMouseDrag, 160, 140));
        const PMMatrix m = view.PasteboardToWindowMatrix();
        char concat[160], stroke[160];
        std::snprintf(concat, sizeof concat, "concat %g %g %g %g %g %g", m.a, m.b, m.c, m.d, m.tx, m.ty);
        // The second move ends 60 by 40 pixels from the start, which at zoom 2 is 30 by 20 points.
        // The stroke is expected in points, because the matrix does the scaling.
        std::snprintf(stroke, sizeof stroke, "rectstroke %g %g 30 20", s.x, s.y);
        EXPECT_NE(std::find(port.Lines().begin(), port.Lines().end(), std::string(concat)), port.Lines().end());
        ASSERT_EQ(Strokes().size(), 2u);
        EXPECT_EQ(Strokes().back(), stroke);
        // The first showing was erased: its area (20 by 10 points at zoom 2) is invalid.
        ASSERT_FALSE(view.InvalidRects().empty());
        EXPECT_GE(view.InvalidRects().front().Width(), 40);
        // The drag is still running when the block ends, so it is the view's destruction that
        // aborts it.
        EXPECT_TRUE(TrackerSession::IsTracking());
    }
    EXPECT_FALSE(TrackerSession::IsTracking());
    EXPECT_EQ(gCalls.back(), "abort");
}

// The host's snapping applies to tracked points; a tracker may turn it off for its drag.
TEST_F(ToolsTest, Snapping)
{
    ASSERT_TRUE(GetToolBox().SetActiveTool(GetToolBox().QueryTool(kRecTool), kOtherSlot));
    LayoutView view(db, {0, 0, 600, 400});
    TrackerSnap& snap = TrackerSession::Snapping();
    snap.SetGrid(10);
    // Both passes press with snapping on, so the start is snapped each time. The second pass turns
    // it off only after the press, and its move must give the raw point.
    for (bool off : {false, true}) {
        SCOPED_TRACE(off);
        ASSERT_TRUE(TrackerSession::MouseDown(&view, Mouse(HostEvent::kLButtonDown, 103, 107)));
        const PMPoint start = TrackerSession::CurrentTracker()->GetStartPoint();
        EXPECT_EQ(start, snap.Snap(view.WindowToPasteboard(PMPoint{103, 107})));
        if (off) snap.SetEnabled(false); // as a tracker's SetupTracker would
        notes.clear();
        TrackerSession::MouseDrag(Mouse(HostEvent::kMouseDrag, 131, 144));
        const PMPoint raw = view.WindowToPasteboard(PMPoint{131, 144});
        const PMPoint want = off ? raw : snap.Snap(raw);
        ASSERT_EQ(notes.size(), 1u);
        // A note reads as kind, start and current point with spaces between, so the text after the
        // last space is the current point.
        EXPECT_EQ(notes[0].substr(notes[0].rfind(' ') + 1), Pt(want));
        TrackerSession::MouseUp(Mouse(HostEvent::kLButtonUp, 131, 144));
        EXPECT_TRUE(snap.IsEnabled()); // as it was before the drag
    }
    // The snapping object belongs to TrackerSession and TearDown doesn't reset it, so the grid is
    // taken off here for the tests that follow.
    snap.SetGrid(0);
}

// Keys go to the handler pushed last first, then down the stack, then the key focus; the
// first that consumes a key stops it; a handler may take itself off during a key.
TEST_F(ToolsTest, KeyHandlerStack)
{
    ObjectModel& om = GetObjectModel();
    ObjRef<HostObject> a = om.CreateObject(kHandlerClass), b = om.CreateObject(kHandlerClass),
                       f = om.CreateObject(kHandlerClass);
    InterfacePtr<IEventHandler> ha(a.get(), IID_IEVENTHANDLER), hb(b.get(), IID_IEVENTHANDLER),
        hf(f.get(), IID_IEVENTHANDLER);
    auto* ka = static_cast<KeyHandler*>(ha.get());
    auto* kb = static_cast<KeyHandler*>(hb.get());
    static_cast<KeyHandler*>(hf.get())->mName = "focus";
    ka->mName = "a";
    ka->mConsumes = kVirtualBackspaceKey;
    kb->mName = "b";
    kb->mConsumes = kVirtualDeleteKey;
    SetKeyFocus(hf.get());
    EventHandlerStack& stack = GetEventDispatcher();
    // The second argument decides whether the handler is told: a, pushed with true, logs activate
    // and later deactivate, while b, pushed with false, logs neither.
    stack.Push(ha.get(), true);
    stack.Push(hb.get(), false);
    stack.Push(ha.get(), true); // once only
    EXPECT_EQ(stack.Depth(), 2);
    // Delete is consumed by b at the top, so a never sees it. Backspace passes b and stops at a.
    // 'A' is consumed by nobody, reaches the focus and gives false.
    EXPECT_TRUE(TrackerSession::Key(Key(HostEvent::kKeyDown, kVirtualDeleteKey)));
    EXPECT_TRUE(TrackerSession::Key(Key(HostEvent::kKeyDown, kVirtualBackspaceKey)));
    EXPECT_FALSE(TrackerSession::Key(Key(HostEvent::kKeyDown, VirtualKey('A'))));
    EXPECT_FALSE(TrackerSession::Key(Key(HostEvent::kKeyDown, VirtualKey('J'), kCommandModifier)));
    EXPECT_TRUE(IsCommandKeyPressed());
    kb->mSelfRemove = true;
    // b removes itself on this key without consuming it, so a and the focus must still get it.
    EXPECT_FALSE(TrackerSession::Key(Key(HostEvent::kKeyDown, VirtualKey('B'))));
    EXPECT_EQ(stack.Depth(), 1);
    EXPECT_TRUE(stack.Remove(ha.get()));
    EXPECT_FALSE(stack.Remove(ha.get()));
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          "focus activate", "a activate", "b down 65663", "b down 65544", "a down 65544", "b down 65", "a down 65",
                          "focus down 65", "b cmd 74", "a cmd 74", "focus cmd 74", "b down 66", "a down 66",
                          "focus down 66", "a deactivate"}));
    // Space is a live state of its own, set by its key down and cleared by its key up.
    EXPECT_FALSE(TrackerSession::Key(Key(HostEvent::kKeyDown, kVirtualSpaceKey)));
    EXPECT_TRUE(IsSpaceKeyPressed());
    // The up event clears the space state, while the shift state comes from the event's modifiers.
    EXPECT_FALSE(TrackerSession::Key(Key(HostEvent::kKeyUp, kVirtualSpaceKey, kShiftModifier)));
    EXPECT_FALSE(IsSpaceKeyPressed());
    EXPECT_TRUE(IsShiftKeyPressed());

    // The key focus moves: the handler losing it is told first; giving it to the handler
    // that has it tells nobody; dropping it with its widget tells nobody either.
    gCalls.clear();
    SetKeyFocus(hf.get());
    SetKeyFocus(hb.get());
    SetKeyFocus(hb.get());
    SetKeyFocus(nullptr);
    SetKeyFocus(ha.get());
    // Takes the boss object, not its handler. The focus becomes null with no "a deactivate" entry,
    // unlike SetKeyFocus(nullptr) above, which logs "b deactivate".
    DropKeyFocusOn(a.get());
    EXPECT_EQ(GetKeyFocus(), nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"focus deactivate", "b activate", "b deactivate", "a activate"}));
}

} // namespace toolstest
