// Layout view painting: the cost of draw events and text adornments on top of the cached
// page content. Side by side: no handler, a handler on all 21 messages doing nothing, one
// drawing 100 rectangles per spread; 1,000 lines with and without a run adornment.
// Navigation: a repaint after each scroll or zoom step of a document of 25 text frames a
// page, at 1 and at 16 pages, beside a repaint with nothing changed (the cache alone).
#include "CountingPort.h"
#include "StaticBenchJuce.h"

#include "app/Session.h"
#include "model/AttrReport.h"
#include "model/TextAttributes.h"
#include "model/TextCmds.h"
#include "ui/JuceGraphicsPort.h"
#include "ui/LayoutView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace hostuilayoutviewbench {

using namespace host;

// Measures how long LayoutView takes to paint when draw event handlers, text adornments or
// navigation steps come into play. RegisterOnce puts small handler, adornment and attribute report
// classes into the object model, where they are found by class ID. Two benchmarks paint into a
// CountingPort and report the port calls per paint; the third paints into a JUCE image and times
// repaints after a step apart from unchanged ones. Each paints once before its loop, so that the
// first, uncached paint is not in the timings.
constexpr ImplementationID kIdleImpl{0xF0D01}, kRectsImpl{0xF0D02}, kAdornImpl{0xF0D03}, kReportImpl{0xF0D04};
constexpr ClassID kIdleHandler{0xF0D10}, kRectsHandler{0xF0D11}, kAdornment{0xF0D12}, kMarkAttr{0xF0D13};

using tern_bench::CountingPort;

// Joins the dispatcher for each message in kDrawMessages and does no work, so the extra time
// against a run without a handler is the cost of dispatch.
class IdleHandler : public CPMUnknown<IDrwEvtHandler> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(DrawEventDispatcher* d) override
    {
        for (int32_t m : kDrawMessages) (void)d->RegisterHandler(m, this, 1);
    }
    void Unregister(DrawEventDispatcher* d) override
    {
        for (int32_t m : kDrawMessages) d->UnregisterHandler(m, this);
    }
    bool HandleEvent(int32_t, DrawEventData*) override { return false; }
};

class RectsHandler : public CPMUnknown<IDrwEvtHandler> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(DrawEventDispatcher* d) override { (void)d->RegisterHandler(kEndSpreadMessage, this, 1); }
    void Unregister(DrawEventDispatcher* d) override { d->UnregisterHandler(kEndSpreadMessage, this); }
    // Sends 102 port calls per event: a colour, a line width and 100 outlines of 20 by 20, each 2
    // further along the diagonal. The last starts at 198.
    bool HandleEvent(int32_t, DrawEventData* data) override
    {
        data->port->SetRGBColor(1, 0, 0);
        data->port->SetLineWidth(1);
        for (int i = 0; i < 100; ++i) data->port->StrokeRect({i * 2.0, i * 2.0, i * 2.0 + 20, i * 2.0 + 20});
        return false;
    }
};

class Adornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    double GetPriority() const override { return 0; }
    void Draw(const AdornmentDrawData& d) override
    {
        d.port->SetRGBColor(1, 0, 0);
        d.port->FillRect({d.line->originX, d.line->top, d.line->originX + 2, d.line->bottom});
    }
};

// Links the attribute to its adornment: text that carries kMarkAttr is reported here as wanting
// kAdornment, whose Draw then paints the bar.
class Report : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    void AppendDescription(std::wstring&) const override {}
    void AddAdornments(AdornmentList* list) const override
    {
        if (list) list->push_back({kAdornment, kMarkAttr});
    }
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
    // Benchmark functions are called more than once, and these classes are not unregistered here,
    // so the flag keeps the same IDs from being registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    ObjectModel& om = GetObjectModel();
    (void)om.RegisterImplementation(Entry<IdleHandler, IDrwEvtHandler>(kIdleImpl));
    (void)om.RegisterImplementation(Entry<RectsHandler, IDrwEvtHandler>(kRectsImpl));
    (void)om.RegisterImplementation(Entry<Adornment, ITextAdornment>(kAdornImpl));
    (void)om.RegisterImplementation(Entry<Report, IAttrReport>(kReportImpl));
    (void)om.RegisterClass({kIdleHandler, ClassID(), {{IID_IDRWEVTHANDLER, kIdleImpl}}});
    (void)om.RegisterClass({kRectsHandler, ClassID(), {{IID_IDRWEVTHANDLER, kRectsImpl}}});
    (void)om.RegisterClass({kAdornment, ClassID(), {{IID_ITEXTADORNMENT, kAdornImpl}}});
    (void)om.RegisterClass({kMarkAttr, ClassID(), {{IID_IATTRREPORT, kReportImpl}}});
}

// 0: no handler, 1: a handler on all 21 messages doing nothing, 2: 100 rectangles per spread.
void BM_ViewPaint20Spreads200Items(benchmark::State& state)
{
    RegisterOnce();
    Session session;
    DocumentSetup setup;
    setup.pages = 20;
    setup.pageWidth = 400;
    setup.pageHeight = 300;
    Database* db = session.NewDocument(setup).db;
    Document* doc = GetDocument(db);
    for (UID s : doc->Spreads())
        for (int i = 0; i < 200; ++i) {
            // Twenty columns and ten rows: i = 45 gives column 5 and row 2, so x = -95 and y =
            // -84. The grid spans -190 to 186 and -140 to 132, inside a 400 by 300 page centred on
            // the origin.
            const double x = -190 + (i % 20) * 19, y = -140 + (i / 20) * 28;
            if (LayoutCmds::NewPageItem(UIDRef(db, s), kSplineItemBoss, {x, y, x + 15, y + 20}) != kSuccess) {
                state.SkipWithError("no item");
                return;
            }
        }
    LayoutView view(db, {0, 0, 600, 800});
    // Twenty pages 300 high come to 600 at a tenth, which fits the view height of 800 with room
    // for gaps between spreads.
    view.SetZoom(0.1);
    view.ScrollTo({-300, -200});
    ObjRef<HostObject> handler;
    if (state.range(0) > 0) {
        handler = GetObjectModel().CreateObject(state.range(0) == 1 ? kIdleHandler : kRectsHandler);
        InterfacePtr<IDrwEvtHandler>(handler.get())->Register(&view.Dispatcher());
    }
    CountingPort port;
    view.Paint(port, view.GetBounds()); // the page images, once
    for (auto _ : state) view.Paint(port, view.GetBounds());
    // The handler was declared after the view and so is destroyed first; it is taken off the
    // dispatcher while both still exist.
    if (handler) InterfacePtr<IDrwEvtHandler>(handler.get())->Unregister(&view.Dispatcher());
    // The paint before the loop was counted too, hence the extra one: 9 iterations mean 10 paints.
    state.counters["port calls/paint"] = static_cast<double>(port.calls) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_ViewPaint20Spreads200Items)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 1,000 lines in one frame; arg 1: the whole text carries a run adornment.
void BM_ViewPaint1000Lines(benchmark::State& state)
{
    RegisterOnce();
    Session session;
    DocumentSetup setup;
    setup.pageWidth = 400;
    setup.pageHeight = 300;
    Database* db = session.NewDocument(setup).db;
    Document* doc = GetDocument(db);
    UID frame = kInvalidUID, story = kInvalidUID;
    // The frame is 20,140 high, about 20 for each of the 1,000 lines, and runs far beyond both
    // page and view.
    if (LayoutCmds::NewPageItem(UIDRef(db, doc->Spreads()[0]), kTextFrameBoss, {-190, -140, 190, 20000},
                                ItemShape::kRectangle, &frame) != kSuccess ||
        TextCmds::NewStory(db, &story, frame) != kSuccess) {
        state.SkipWithError("no frame");
        return;
    }
    std::wstring text;
    for (int i = 0; i < 1000; ++i) text += L"Line " + std::to_wstring(i) + L" of the story\r";
    if (TextCmds::InsertText(UIDRef(db, story), 0, text) != kSuccess) {
        state.SkipWithError("no text");
        return;
    }
    // The attribute runs from 0 over the full text length, so each line has marked text.
    if (state.range(0) &&
        TextCmds::ApplyAttributes(UIDRef(db, story), 0, static_cast<int32_t>(text.size()),
                                  {{kMarkAttr, MakePlugInAttr(kMarkAttr)}}) != kSuccess) {
        state.SkipWithError("no attribute");
        return;
    }
    LayoutView view(db, {0, 0, 600, 800});
    CountingPort port;
    view.Paint(port, view.GetBounds());
    for (auto _ : state) view.Paint(port, view.GetBounds());
    state.counters["port calls/paint"] = static_cast<double>(port.calls) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_ViewPaint1000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Pages of 25 text frames, each with a few lines of text.
Database* NavigationDocument(Session& session, int pages)
{
    DocumentSetup setup;
    setup.pages = pages;
    setup.pageWidth = 400;
    setup.pageHeight = 300;
    Database* db = session.NewDocument(setup).db;
    for (UID s : GetDocument(db)->Spreads())
        for (int i = 0; i < 25; ++i) {
            // A grid of five by five: i = 13 gives column 3 and row 2, so x = 38 and y = -28.
            // Frames are 70 by 50, with gaps of 6.
            const double x = -190 + (i % 5) * 76, y = -140 + (i / 5) * 56;
            UID frame = kInvalidUID, story = kInvalidUID;
            if (LayoutCmds::NewPageItem(UIDRef(db, s), kTextFrameBoss, {x, y, x + 70, y + 50}, ItemShape::kRectangle,
                                        &frame) != kSuccess ||
                TextCmds::NewStory(db, &story, frame) != kSuccess ||
                TextCmds::InsertText(UIDRef(db, story), 0, L"Frame " + std::to_wstring(i) + L" of a page with words") !=
                    kSuccess)
                return nullptr;
        }
    return db;
}

// Repaints of a 600 x 400 view into an image: one after a step, one with nothing changed
// (the cache alone), timed apart. arg 0: the page count; arg 1: the step, 1 a scroll of
// 40 pixels (down, back up at the ends), 2 a zoom step in or out around the view's
// centre. Counters: milliseconds per repaint of each kind and their ratio (goal: the
// same at 1 and 16 pages, within 50 %).
void BM_ViewNavigationRepaint(benchmark::State& state)
{
    // Static, so JUCE is set up once and stays up for later runs, beyond the life of the image and
    // graphics objects below.
    static StaticBenchJuce juceEnv;
    Session session;
    Database* db = NavigationDocument(session, static_cast<int>(state.range(0)));
    if (!db) {
        state.SkipWithError("no document");
        return;
    }
    LayoutView view(db, {0, 0, 600, 400});
    juce::Image image(juce::Image::RGB, 600, 400, true);
    juce::Graphics g(image);
    JuceGraphicsPort port(g);
    view.Paint(port, view.GetBounds());
    // Pages are taken as 336 apart, 300 of page height and 36 more. For 16 pages the lower end is
    // top + 5080, 127 steps of 40; for one page it is top + 40, so the scroll swings between two
    // positions.
    const double top = view.GetScroll().y, bottom = top + 336.0 * static_cast<double>(state.range(0) - 1) + 40;
    double step = 40;
    bool in = true;
    using Clock = std::chrono::steady_clock;
    Clock::duration moved{}, still{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (state.range(1) == 1) {
            const PMPoint s = view.GetScroll();
            // The step turns before it would pass an end, so the view still moves on that
            // iteration and the repaint follows a real scroll.
            if (s.y + step > bottom || s.y + step < top) step = -step;
            view.ScrollTo({s.x, s.y + step});
        } else {
            // Alternates between 1.25 and 1, so successive passes differ in zoom.
            view.SetZoom(in ? 1.25 : 1);
            in = !in;
        }
        // Timed from t0, so the scroll or zoom call counts towards the step.
        view.Paint(port, view.GetBounds());
        const auto t1 = Clock::now();
        view.Paint(port, view.GetBounds());
        moved += t1 - t0;
        still += Clock::now() - t1;
    }
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const double movedMs = std::chrono::duration<double, std::milli>(moved).count() / n,
                 stillMs = std::chrono::duration<double, std::milli>(still).count() / n;
    // The benchmark's own time adds both paints together; these counters split them.
    state.counters["ms/step repaint"] = movedMs;
    state.counters["ms/cached repaint"] = stillMs;
    state.counters["ratio"] = stillMs > 0 ? movedMs / stillMs : 0;
}
BENCHMARK(BM_ViewNavigationRepaint)
    ->ArgsProduct({{1, 16}, {1, 2}})
    ->ArgNames({"pages", "step"})
    ->Unit(benchmark::kMillisecond);

} // namespace hostuilayoutviewbench
