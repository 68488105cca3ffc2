/*
 * Keeps one record per palette and brings the dock's slots, the window object and, with native
 * windows, the JUCE frame in line with it. Show builds the record once and opens a window each
 * time; Hide drops the window but keeps the panel, views, size and place. Handlers set in
 * OpenWindow lead the user's actions on a JUCE frame to Resize, Drop and ShowTab, the same methods
 * other callers use. A change to the dock is followed by ApplyDock, which moves the docked windows
 * and tells the main window the dock's width.
 */
#include "ui/PaletteManager.h"

#include "app/WorkspacePalettes.h"
#include "ui/ControlView.h"
#include "ui/DialogController.h"
#include "ui/DragDropSource.h"
#include "ui/JuceWindowFrame.h"
#include "ui/KeyFocus.h"
#include "ui/MainWindow.h"
#include "ui/StringTables.h"
#include "ui/UIRegistrations.h"
#include "ui/Window.h"

#include <algorithm>

namespace host {

namespace {

PaletteManager* gPaletteManager = nullptr;

constexpr auto kPaletteKind = JuceWindowFrame::Kind::kPalette;

// The dock and the window frames work with whole windows while Palette::size is the content alone,
// so the title bar's height is added on the way.
PMPoint FrameSize(PMPoint content) { return {content.x, content.y + JuceWindowFrame::kTitleHeight}; }

// Edges that coincide count as inside, so a window flush with the work area's border passes.
bool Inside(const PMRect& outer, const PMRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

// One palette's state, which outlives its window. `window` is null while the palette is hidden,
// and this is the test for "shown" throughout; `frame` is set only with native windows.
struct PaletteManager::Palette {
    PaletteDefinition def;
    ObjRef<HostObject> panel;
    std::vector<ObjRef<HostObject>> views;
    ObjRef<HostObject> window; // while shown
    std::unique_ptr<JuceWindowFrame> frame;
    // The content's size, without the title bar.
    PMPoint size;
    std::optional<PMPoint> place; // floating: where it stood last, kept while hidden
    // Stays as it is while the palette is hidden, so the next Show knows whether to ask the dock
    // for a slot.
    bool docked = true;
    // Set while Resize runs; a nested call then returns the current size and changes nothing.
    bool resizing = false;
};

PaletteManager::PaletteManager(bool nativeWindows) : mNative(nativeWindows)
{
    gPaletteManager = this;
    mDock.SetArea(DockArea(), kGap);
    // The handler captures `this`, so the destructor has to replace it with an empty one.
    if (MainWindow* main = MainWindow::Get()) main->SetFrameHandler([this] { ApplyDock(); });
}

PaletteManager::~PaletteManager()
{
    CloseAll();
    if (MainWindow* main = MainWindow::Get()) main->SetFrameHandler({});
    // A manager made later may have taken the pointer over; it is then left alone.
    if (gPaletteManager == this) gPaletteManager = nullptr;
}

PaletteManager* PaletteManager::Get() { return gPaletteManager; }

PaletteManager::Palette* PaletteManager::Find(WidgetID id) const
{
    auto it = mPalettes.find(id);
    return it == mPalettes.end() ? nullptr : it->second.get();
}

PMRect PaletteManager::DockArea() const
{
    if (const MainWindow* main = MainWindow::Get()) return main->DockArea();
    // Without a main window the dock takes the work area, less a strip at the top as high as a
    // title bar and a menu bar.
    const PMRect screen = MainWindow::WorkArea();
    return {screen.left, screen.top + JuceWindowFrame::kTitleHeight + MainWindow::kMenuBarHeight, screen.right,
            screen.bottom};
}

bool PaletteManager::Show(WidgetID id)
{
    // A palette that is already shown stays as it is, even behind another tab; ShowTab brings it
    // forward.
    if (Palette* p = Find(id); p && p->window) return true;
    std::optional<PaletteDefinition> def = FindPalette(id);
    if (!def) return false;

    Palette* p = Find(id);
    if (!p) {
        // The record is built aside and enters mPalettes only when the panel and each view are
        // ready. A failure on the way leaves no half-made palette behind, and the next Show starts
        // afresh.
        auto made = std::make_unique<Palette>();
        made->def = *def;
        made->size = def->size;
        made->panel = GetObjectModel().CreateObject(def->panelClass);
        auto panelView = QueryAs<IControlView>(made->panel.get());
        auto panelData = QueryAs<IPanelControlData>(made->panel.get());
        if (!panelView || !panelData) return false;
        panelView->SetWidgetID(def->id);
        for (const auto& v : def->views) {
            ObjRef<HostObject> view = GetObjectModel().CreateObject(v.viewClass);
            auto control = QueryAs<IControlView>(view.get());
            if (!control) return false;
            control->SetWidgetID(v.widget);
            control->SetParent(made->panel.get());
            panelData->AddWidget(view.get(), v.widget);
            made->views.push_back(std::move(view));
        }
        // Where the user left it last time: its size when the panel allows it, its floating
        // place when the window fits the screen.
        if (std::optional<PalettePlace> kept = WorkspacePalettes::Get(id.Get())) {
            // A kept size without a positive width and height is ignored, and the registered size
            // stays. The size has to be settled before the next step, because the frame tested
            // against the work area is built from it.
            if (kept->size.x > 0 && kept->size.y > 0) made->size = panelView->ConstrainDimensions(kept->size);
            const PMRect frame = JuceWindowFrame::FrameFor(kPaletteKind, kept->topLeft, made->size);
            // A floating place that no longer fits, for example after a screen was taken away, is
            // dropped and the palette opens docked.
            if (kept->floating && Inside(MainWindow::WorkArea(), frame)) {
                made->docked = false;
                made->place = kept->topLeft;
            }
        }
        p = made.get();
        mPalettes[id] = std::move(made);
    }
    // Refreshed before a slot is asked for, since the slot's frame depends on the area.
    mDock.SetArea(DockArea(), kGap);
    PMRect frame;
    if (p->docked) {
        // Hide gave the slot up, so a docked palette is added again at each show.
        mDock.Add(id, FrameSize(p->size));
        frame = mDock.FrameOf(id);
    } else {
        // Wherever `docked` becomes false a place is set too, so the zero point is only a
        // fallback.
        frame = JuceWindowFrame::FrameFor(kPaletteKind, p->place.value_or(PMPoint{}), p->size);
    }
    OpenWindow(*p, frame);
    LayOut(*p);
    QueryAs<IControlView>(p->panel.get())->Show(true);
    for (const auto& v : p->views) QueryAs<IControlView>(v.get())->Show(true);
    WindowChanged(*p);
    ApplyDock();
    Keep(*p);
    return true;
}

// Makes the window object and, with native windows, the JUCE frame that stands for it on the
// screen, then makes the window the panel's parent. It neither sizes nor shows the views: Show
// does that itself, and Redock relies on them keeping the frames they had.
void PaletteManager::OpenWindow(Palette& p, const PMRect& frame)
{
    p.window = GetObjectModel().CreateObject(kWindowBoss);
    auto window = QueryAs<IWindow>(p.window.get());
    window->SetTitle(p.def.title);
    window->SetFrame(frame);
    if (mNative) {
        // The handlers capture the id rather than the record, and each call looks the palette up
        // again; one that arrives after the palette was hidden finds no window and does nothing.
        const WidgetID id = p.def.id;
        JuceWindowFrame::Handlers handlers;
        // JUCE reports the whole window, while Resize expects the content's size.
        handlers.resized = [this, id](const PMRect& f) { Resize(id, JuceWindowFrame::ContentSize(kPaletteKind, f)); };
        handlers.dropped = [this, id](PMPoint topLeft, PMPoint pointer) { Drop(id, topLeft, pointer); };
        handlers.tabChosen = [this, id](int tab) {
            // `tab` is an index into the titles ApplyDock handed out. The list is fetched at the
            // click, and an index outside it is ignored.
            const std::vector<WidgetID> tabs = mDock.TabsOf(id);
            if (tab >= 0 && tab < static_cast<int>(tabs.size())) ShowTab(tabs[static_cast<size_t>(tab)]);
        };
        p.frame = std::make_unique<JuceWindowFrame>(kPaletteKind, ShownText(p.def.title), frame, std::move(handlers));
        window->SetSystemWindow(p.frame->SystemWindow());
    }
    QueryAs<IControlView>(p.panel.get())->SetParent(p.window.get());
}

void PaletteManager::LayOut(Palette& p)
{
    const PMRect bounds{0, 0, p.size.x, p.size.y};
    QueryAs<IControlView>(p.panel.get())->SetFrame(bounds);
    for (const auto& v : p.views) QueryAs<IControlView>(v.get())->SetFrame(bounds);
}

void PaletteManager::WindowChanged(Palette& p)
{
    QueryAs<IControlView>(p.panel.get())->WindowChanged();
    for (const auto& v : p.views) QueryAs<IControlView>(v.get())->WindowChanged();
}

void PaletteManager::SetWindowFrame(Palette& p, const PMRect& frame)
{
    QueryAs<IWindow>(p.window.get())->SetFrame(frame);
    if (p.frame) p.frame->SetFrame(frame);
}

// Goes over the shown docked palettes and moves those whose frame differs from their slot; hidden
// and floating ones are passed over. It also runs as the main window's frame handler, which is why
// it reads the dock area again first. WindowChanged comes last for each palette, when its frame,
// tabs and visibility are already up to date.
void PaletteManager::ApplyDock()
{
    mDock.SetArea(DockArea(), kGap);
    for (auto& [id, p] : mPalettes) {
        if (!p->window || !p->docked) continue;
        const PMRect frame = mDock.FrameOf(id);
        const bool moved = QueryAs<IWindow>(p->window.get())->GetFrame() != frame;
        if (moved) SetWindowFrame(*p, frame);
        if (p->frame) {
            const std::vector<WidgetID> tabs = mDock.TabsOf(id);
            std::vector<std::wstring> titles;
            int own = 0;
            for (WidgetID tab : tabs) {
                // The position of this palette's own title: with tabs A, B, C it is 1 for B.
                if (tab == id) own = static_cast<int>(titles.size());
                const Palette* other = Find(tab);
                titles.push_back(other ? ShownText(other->def.title) : std::wstring());
            }
            p->frame->SetTabs(titles, own);
            // Palettes sharing a slot each keep their own JUCE window, and only the front one is
            // visible.
            p->frame->SetVisible(mDock.IsFront(id));
        }
        if (moved) WindowChanged(*p);
    }
    if (MainWindow* main = MainWindow::Get()) {
        const PMRect area = mDock.Area();
        // The width includes the gap beside the layout view: with the area's right edge at 1200
        // and the dock's left at 900 it is 300 + 10 = 310. A dock that takes no width gives 0,
        // without the gap.
        main->SetDockWidth(mDock.Left() < area.right ? area.right - mDock.Left() + kGap : 0);
    }
}

void PaletteManager::Keep(const Palette& p)
{
    PalettePlace place;
    place.floating = !p.docked;
    // A palette that has never floated stores (0, 0); Show does not use it, because `floating` is
    // false then.
    place.topLeft = p.place.value_or(PMPoint{});
    place.size = p.size;
    static_cast<void>(WorkspacePalettes::Set(p.def.id.Get(), place)); // nothing kept without a session
}

// Does nothing for a palette that is unknown or already hidden. Key focus is dropped from each
// view and from the panel, so that none keeps it while invisible.
void PaletteManager::Hide(WidgetID id)
{
    Palette* p = Find(id);
    if (!p || !p->window) return;
    auto panel = QueryAs<IControlView>(p->panel.get());
    for (const auto& v : p->views) {
        QueryAs<IControlView>(v.get())->Show(false);
        DropKeyFocusOn(v.get());
    }
    panel->Show(false);
    DropKeyFocusOn(p->panel.get());
    panel->SetParent(nullptr);
    WindowChanged(*p);
    p->frame.reset();
    p->window = {};
    // The window is already null here, so ApplyDock passes this palette over and only rearranges
    // the others. `docked` stays true for the next Show.
    if (p->docked) {
        mDock.Remove(id);
        ApplyDock();
    }
}

PMPoint PaletteManager::Resize(WidgetID id, PMPoint size)
{
    Palette* p = Find(id);
    if (!p || !p->window) return p ? p->size : PMPoint{};
    if (p->resizing) return p->size;
    p->resizing = true;
    const PMPoint allowed = QueryAs<IControlView>(p->panel.get())->ConstrainDimensions(size);
    p->size = allowed;
    const PMRect old = QueryAs<IWindow>(p->window.get())->GetFrame();
    if (p->docked) {
        // The slot must know the new size before FrameOf is asked. As the window is placed right
        // here, ApplyDock below finds it in its slot, unless the dock area changed as well, and
        // sends WindowChanged only to palettes that moved.
        mDock.SetSize(id, FrameSize(allowed));
        SetWindowFrame(*p, mDock.FrameOf(id));
    } else {
        // A floating palette keeps its top left corner and grows or shrinks to the right and down.
        SetWindowFrame(*p, JuceWindowFrame::FrameFor(kPaletteKind, {old.left, old.top}, allowed));
    }
    LayOut(*p);
    if (p->docked) ApplyDock();
    Keep(*p);
    p->resizing = false;
    return allowed;
}

void PaletteManager::Move(WidgetID id, PMPoint topLeft)
{
    Palette* p = Find(id);
    if (!p || !p->window) return;
    const bool wasDocked = p->docked;
    if (wasDocked) {
        mDock.Remove(id);
        p->docked = false;
        if (p->frame) {
            // A window leaving the dock loses its tabs and is made visible, as it may have been
            // hidden behind another tab.
            p->frame->SetTabs({}, 0);
            p->frame->SetVisible(true);
        }
    }
    SetWindowFrame(*p, JuceWindowFrame::FrameFor(kPaletteKind, topLeft, p->size));
    p->place = topLeft;
    WindowChanged(*p);
    // The palettes left in the dock are rearranged only after this one has moved out.
    if (wasDocked) ApplyDock();
    Keep(*p);
}

void PaletteManager::Drop(WidgetID id, PMPoint topLeft, PMPoint pointer)
{
    Palette* p = Find(id);
    if (!p || !p->window) return;
    const PMRect area = DockArea();
    // The zone begins at the dock's left edge or kDockBand from the right edge, whichever is
    // further left. With the right edge at 1200 the band begins at 1152, so a dock without width
    // can still be hit; a dock whose left is at 900 takes drops from 900 on.
    const bool overDock = pointer.x >= std::min(mDock.Left(), area.right - kDockBand) && pointer.x < area.right &&
                          pointer.y >= area.top && pointer.y < area.bottom;
    if (!overDock) {
        Move(id, topLeft);
        return;
    }
    // A palette dragged within the dock keeps the slot it has and must not be added twice.
    if (!p->docked) {
        p->docked = true;
        mDock.Add(id, FrameSize(p->size));
    }
    // The window goes (back) to its slot.
    const PMRect frame = mDock.FrameOf(id);
    const bool moved = QueryAs<IWindow>(p->window.get())->GetFrame() != frame;
    // Done even when `moved` is false: a title drag is reported only at its end, so the window
    // object can still hold the slot's frame while the JUCE frame stands elsewhere.
    SetWindowFrame(*p, frame);
    if (moved) WindowChanged(*p);
    ApplyDock();
    Keep(*p);
}

void PaletteManager::Redock(WidgetID id)
{
    Palette* p = Find(id);
    if (!p || !p->window) return;
    // The old window goes after the views have moved out of it.
    ObjRef<HostObject> oldWindow = std::move(p->window);
    std::unique_ptr<JuceWindowFrame> oldFrame = std::move(p->frame);
    const PMRect old = QueryAs<IWindow>(oldWindow.get())->GetFrame();
    p->docked = !p->docked;
    PMRect frame;
    if (p->docked) {
        mDock.Add(id, FrameSize(p->size));
        frame = mDock.FrameOf(id);
    } else {
        mDock.Remove(id);
        // A palette that leaves the dock floats exactly where its slot was, and that becomes its
        // remembered place.
        p->place = PMPoint{old.left, old.top};
        frame = old;
    }
    // The size does not change, so the views need no new layout.
    OpenWindow(*p, frame);
    WindowChanged(*p);
    oldFrame.reset();
    ApplyDock();
    Keep(*p);
}

void PaletteManager::ShowTab(WidgetID id)
{
    // Hide takes a palette out of the dock, so a hidden one is ignored here, as is a floating one.
    if (!mDock.Contains(id) || mDock.IsFront(id)) return;
    mDock.BringToFront(id);
    ApplyDock();
}

bool PaletteManager::ShowPalettesAtStart()
{
    // One palette that fails does not stop the others; the result only records that it happened.
    bool ok = true;
    for (const PaletteDefinition& def : RegisteredPalettes())
        if (def.shownAtStart && !Show(def.id)) ok = false;
    return ok;
}

void PaletteManager::CloseAll()
{
    for (auto& [id, p] : mPalettes) {
        if (!p->window) continue;
        // Hide changes records but erases none, so this loop over mPalettes stays valid; the
        // records go afterwards in one step.
        Hide(id);
    }
    mPalettes.clear();
}

bool PaletteManager::IsShown(WidgetID id) const
{
    const Palette* p = Find(id);
    return p && p->window;
}

// Also true for a hidden palette that will open docked; IsShown tells whether it has a window.
bool PaletteManager::IsDocked(WidgetID id) const
{
    const Palette* p = Find(id);
    return p && p->docked;
}

bool PaletteManager::IsVisible(WidgetID id) const { return IsShown(id) && (!IsDocked(id) || mDock.IsFront(id)); }

HostObject* PaletteManager::GetPanel(WidgetID id) const
{
    const Palette* p = Find(id);
    return p ? p->panel.get() : nullptr;
}

HostObject* PaletteManager::GetWindow(WidgetID id) const
{
    const Palette* p = Find(id);
    return p ? p->window.get() : nullptr;
}

PMRect PaletteManager::GetFrame(WidgetID id) const
{
    const Palette* p = Find(id);
    return p && p->window ? QueryAs<IWindow>(p->window.get())->GetFrame() : PMRect{};
}

ObjRef<HostObject> PaletteManager::DragSourceAt(PMPoint global, PMPoint* where) const
{
    for (const auto& [id, p] : mPalettes) {
        if (!IsVisible(id)) continue;
        const PMRect frame = QueryAs<IWindow>(p->window.get())->GetFrame();
        // From screen to content coordinates: with the frame's corner at (500, 200), the point
        // (520, 230 + title height) becomes (20, 30). A point on the title bar gets a negative y
        // and is skipped.
        const PMPoint inWindow{global.x - frame.left, global.y - frame.top - JuceWindowFrame::kTitleHeight};
        if (inWindow.x < 0 || inWindow.y < 0 || inWindow.x >= p->size.x || inWindow.y >= p->size.y) continue;
        for (const auto& v : p->views) {
            auto view = QueryAs<IControlView>(v.get());
            if (!view->IsVisible() || !view->GetBBox().Contains(inWindow)) continue;
            // The views lie on top of each other, so the first visible one that offers a drag
            // source wins, in the order they were registered.
            if (!QueryAs<IDragDropSource>(v.get())) continue;
            if (where) *where = inWindow;
            return ObjRef<HostObject>::Keep(v.get());
        }
    }
    return {};
}

} // namespace host
