// A tracker move in the layout view: one mouse drag event through the tracking session,
// the tracker erasing and showing its sprite. Side by side: a sprite of 100 shapes and a
// tracker without sprite.
#include "CountingPort.h"

#include "app/Session.h"
#include "ui/LayoutView.h"
#include "ui/RecordingPort.h"
#include "ui/ToolBox.h"
#include "ui/Tracker.h"
#include "ui/TrackerFactory.h"
#include "ui/TrackerSession.h"
#include "ui/UIRegistrations.h"

#include <benchmark/benchmark.h>

namespace hostuitoolsbench {

using namespace host;

// Registers a small set of host classes and then times how long a mouse drag takes to reach a
// tracker and its sprite. BM_TrackerMove chooses the tracker class, loads the toolbox, activates
// the bench tool and sends a button-down, which has to start a tracker before drags can be
// measured. The tracker stores the latest mouse point, and the sprite reads it back through the
// boss object they share. What the sprite draws goes to a counting port, which supplies the
// reported counter.
constexpr PluginID kBenchPlug{0xF0E00};
constexpr ClassID kBenchTool{0xF0E10}, kSpriteTracker{0xF0E11}, kBareTracker{0xF0E12}, kBenchRegister{0xF0E13};
constexpr ClassID kBenchSlot{0xF0E1F};

using tern_bench::CountingPort;

class MoveTracker : public CTracker {
public:
    using CTracker::CTracker;
    bool StartTracking(const HostEvent& e) override
    {
        if (!CTracker::StartTracking(e)) return false;
        CreateSprite();
        return true;
    }
    void ContinueTracking(PMPoint p, bool moved) override
    {
        CTracker::ContinueTracking(p, moved);
        // Stored before the sprite calls because ShapesSprite takes its bounds and shapes from
        // this member, not from an argument.
        end = p;
        // Null for kBareTracker, which is registered without IID_ISPRITE, so its move ends here.
        if (ISprite* s = GetSprite()) {
            s->Erase({}, 0x40, nullptr);
            s->Show({}, 0x40, nullptr);
        }
    }
    PMPoint end;
};

// 100 rectangles along the line from the start to the mouse.
class ShapesSprite : public CSprite {
public:
    using CSprite::CSprite;
    // The cast holds because kSpriteTracker, the one class registered with this sprite, has
    // MoveTracker as its ITracker.
    MoveTracker* Tracker() const { return static_cast<MoveTracker*>(InterfacePtr<ITracker>(GetBoss(), IID_ITRACKER).get()); }
    PMRect GetShapesBounds() override
    {
        MoveTracker* t = Tracker();
        PMPoint s = t->GetStartPoint();
        // Min and max keep the corners ordered when the drag runs left or up. The 4 added below
        // covers the side of the last rectangle: start (100, 100) and end (200, 150) give
        // pasteboard corners (100, 100) and (204, 154).
        PMPoint a = GetView()->PasteboardToView({std::min(s.x, t->end.x), std::min(s.y, t->end.y)});
        PMPoint b = GetView()->PasteboardToView({std::max(s.x, t->end.x) + 4, std::max(s.y, t->end.y) + 4});
        return {a.x, a.y, b.x, b.y};
    }
    void DrawSpriteHandles(GraphicsPort& port, uint32_t, const PMMatrix*) override
    {
        MoveTracker* t = Tracker();
        PMPoint s = t->GetStartPoint();
        for (int i = 0; i < 100; ++i) {
            // Dividing by 99 puts rectangle 0 on the start and rectangle 99 exactly on the end.
            double f = i / 99.0;
            double x = s.x + (t->end.x - s.x) * f, y = s.y + (t->end.y - s.y) * f;
            port.StrokeRect({x, y, x + 4, y + 4});
        }
    }
};

class BenchRegister : public CPMUnknown<ITrackerRegister> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(TrackerFactory* f) override { f->InstallTracker(kLayoutWidgetBoss, kBenchTool, tracker); }
    // Static because instances are created through Entry, leaving the benchmark none to configure;
    // it must be set before Register runs.
    static inline ClassID tracker = kSpriteTracker;
};

template <class T, class I>
ImplementationEntry Entry(uint32_t id)
{
    return {ImplementationID(id), [](HostObject* b) -> IPMUnknown* { return static_cast<I*>(new T(b)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); }, []() -> int32_t { return sizeof(T); },
            nullptr, kBenchPlug};
}

void RegisterOnce()
{
    // The benchmark library can call BM_TrackerMove repeatedly, for both arguments and while
    // settling the iteration count.
    static bool done = false;
    if (done) return;
    done = true;
    ObjectModel& om = GetObjectModel();
    (void)om.RegisterImplementation(Entry<CTool, ITool>(0xF0E21));
    (void)om.RegisterImplementation(Entry<MoveTracker, ITracker>(0xF0E22));
    (void)om.RegisterImplementation(Entry<ShapesSprite, ISprite>(0xF0E23));
    (void)om.RegisterImplementation(Entry<BenchRegister, ITrackerRegister>(0xF0E24));
    (void)om.RegisterClass({kBenchTool, ClassID(), {{IID_ITOOL, ImplementationID(0xF0E21)}}}, kBenchPlug);
    (void)om.RegisterClass(
        {kSpriteTracker, ClassID(), {{IID_ITRACKER, ImplementationID(0xF0E22)}, {IID_ISPRITE, ImplementationID(0xF0E23)}}},
        kBenchPlug);
    (void)om.RegisterClass({kBareTracker, ClassID(), {{IID_ITRACKER, ImplementationID(0xF0E22)}}}, kBenchPlug);
    (void)om.RegisterClass({kBenchRegister, ClassID(), {{IID_ITRACKERREGISTER, ImplementationID(0xF0E24)}}}, kBenchPlug);
    (void)RegisterTool(kBenchPlug, {kBenchTool, kBenchSlot, PMString(L"Bench")});
}

void BM_TrackerMove(benchmark::State& state)
{
    RegisterOnce();
    // The argument is only a switch; the 100 shapes are fixed in DrawSpriteHandles.
    BenchRegister::tracker = state.range(0) ? kSpriteTracker : kBareTracker;
    Session session;
    DocumentSetup setup;
    setup.pages = 1;
    Database* db = session.NewDocument(setup).db;
    LayoutView view(db, {0, 0, 800, 600});
    CountingPort port;
    TrackerSession::SetSpritePort(&port);
    ToolBox& box = GetToolBox();
    box.Load();
    if (!box.SetActiveTool(box.QueryTool(kBenchTool), kBenchSlot)) {
        state.SkipWithError("no tool");
        return;
    }
    HostEvent e;
    e.type = HostEvent::kLButtonDown;
    e.global = {100, 100};
    if (!TrackerSession::MouseDown(&view, e)) {
        state.SkipWithError("no tracker");
        return;
    }
    e.type = HostEvent::kMouseDrag;
    int i = 0;
    for (auto _ : state) {
        // The masks cycle x through 200 to 263 and y through 150 to 181, so successive moves
        // always differ; i = 70 gives (206, 156).
        e.global = {200.0 + (i & 63), 150.0 + (i & 31)};
        ++i;
        TrackerSession::MouseDrag(e);
    }
    TrackerSession::Abort();
    view.ClearInvalidRects();
    box.Clear();
    TrackerSession::SetSpritePort(nullptr);
    state.counters["port calls/move"] = static_cast<double>(port.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrackerMove)->Arg(100)->Arg(0);

} // namespace hostuitoolsbench
