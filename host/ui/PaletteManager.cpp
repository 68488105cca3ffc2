#include "ui/PaletteManager.h"

#include "ui/ControlView.h"
#include "ui/DialogController.h"
#include "ui/DragDropSource.h"
#include "ui/JuceWindowFrame.h"
#include "ui/KeyFocus.h"
#include "ui/MainWindow.h"
#include "ui/PalettePlacement.h"
#include "ui/StringTables.h"
#include "ui/UIRegistrations.h"
#include "ui/Window.h"

#include <algorithm>

namespace host {

namespace {

PaletteManager* gPaletteManager = nullptr;

// A 1280x1024 screen: floating palettes tiled down its right side (PalettePlacement.h)
// beside the main window's layout view, never over its title strip and menu bar; docked
// ones at the main window's right edge.
constexpr double kDockedRight = 950, kDockedTop = 40, kGap = 10;
constexpr double kScreenWidth = 1280, kScreenHeight = 1024;

} // namespace

struct PaletteManager::Palette {
    PaletteDefinition def;
    ObjRef<HostObject> panel;
    std::vector<ObjRef<HostObject>> views;
    ObjRef<HostObject> window; // while shown
    std::unique_ptr<JuceWindowFrame> frame;
    PMPoint size;
    std::optional<PMPoint> place; // floating: where it stood last, kept while hidden
    bool docked = false;
    bool resizing = false;
};

PaletteManager::PaletteManager(bool nativeWindows) : mNative(nativeWindows) { gPaletteManager = this; }

PaletteManager::~PaletteManager()
{
    CloseAll();
    if (gPaletteManager == this) gPaletteManager = nullptr;
}

PaletteManager* PaletteManager::Get() { return gPaletteManager; }

PaletteManager::Palette* PaletteManager::Find(WidgetID id) const
{
    auto it = mPalettes.find(id);
    return it == mPalettes.end() ? nullptr : it->second.get();
}

PMPoint PaletteManager::PlaceOf(WidgetID id, bool docked)
{
    Palette* p = Find(id);
    if (!docked) {
        if (p && p->place)
            return *p->place;
        std::vector<PMRect> shown;
        for (const auto& [other, palette] : mPalettes)
            if (other != id && palette->window)
                shown.push_back(QueryAs<IWindow>(palette->window.get())->GetFrame());
        const PMPoint size = p ? p->size : PMPoint{};
        const double menuBottom = JuceWindowFrame::kTitleHeight + MainWindow::MenuBarArea().bottom;
        const PaletteScreen screen{{0, 0, kScreenWidth, kScreenHeight}, {0, 0, MainWindow::kWidth, menuBottom}, kGap};
        const PMPoint place = PaletteFirstPlace(screen, {size.x, size.y + JuceWindowFrame::kTitleHeight}, shown);
        if (p)
            p->place = place;
        return place;
    }
    double top = kDockedTop;
    for (const PaletteDefinition& def : RegisteredPalettes()) {
        if (def.id == id)
            return {kDockedRight - (p ? p->size.x : def.size.x), top};
        top += def.size.y + JuceWindowFrame::kTitleHeight + kGap;
    }
    return {kDockedRight, top};
}

bool PaletteManager::Show(WidgetID id)
{
    if (Palette* p = Find(id); p && p->window) return true;
    std::optional<PaletteDefinition> def = FindPalette(id);
    if (!def) return false;

    Palette* p = Find(id);
    if (!p) {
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
        p = made.get();
        mPalettes[id] = std::move(made);
    }
    OpenWindow(*p);
    LayOut(*p);
    QueryAs<IControlView>(p->panel.get())->Show(true);
    for (const auto& v : p->views) QueryAs<IControlView>(v.get())->Show(true);
    WindowChanged(*p);
    return true;
}

void PaletteManager::OpenWindow(Palette& p)
{
    const PMRect frame = JuceWindowFrame::FrameFor(JuceWindowFrame::Kind::kPalette, PlaceOf(p.def.id, p.docked), p.size);
    p.window = GetObjectModel().CreateObject(kWindowBoss);
    auto window = QueryAs<IWindow>(p.window.get());
    window->SetTitle(p.def.title);
    window->SetFrame(frame);
    if (mNative) {
        const WidgetID id = p.def.id;
        p.frame = std::make_unique<JuceWindowFrame>(JuceWindowFrame::Kind::kPalette, ShownText(p.def.title), frame,
                                                    [this, id](PMPoint size) { Resize(id, size); });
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
}

PMPoint PaletteManager::Resize(WidgetID id, PMPoint size)
{
    Palette* p = Find(id);
    if (!p || !p->window) return p ? p->size : PMPoint{};
    if (p->resizing) return p->size;
    p->resizing = true;
    const PMPoint allowed = QueryAs<IControlView>(p->panel.get())->ConstrainDimensions(size);
    p->size = allowed;
    auto window = QueryAs<IWindow>(p->window.get());
    const PMRect old = window->GetFrame();
    const PMRect frame =
        JuceWindowFrame::FrameFor(JuceWindowFrame::Kind::kPalette, {old.left, old.top}, allowed);
    window->SetFrame(frame);
    if (p->frame) p->frame->SetFrame(frame);
    LayOut(*p);
    p->resizing = false;
    return allowed;
}

void PaletteManager::Move(WidgetID id, PMPoint topLeft)
{
    Palette* p = Find(id);
    if (!p || !p->window) return;
    auto window = QueryAs<IWindow>(p->window.get());
    const PMRect frame = JuceWindowFrame::FrameFor(JuceWindowFrame::Kind::kPalette, topLeft, p->size);
    window->SetFrame(frame);
    if (p->frame) p->frame->SetFrame(frame);
    if (!p->docked) p->place = topLeft;
    WindowChanged(*p);
}

void PaletteManager::Redock(WidgetID id)
{
    Palette* p = Find(id);
    if (!p || !p->window) return;
    // The old window goes after the views have moved out of it.
    ObjRef<HostObject> oldWindow = std::move(p->window);
    std::unique_ptr<JuceWindowFrame> oldFrame = std::move(p->frame);
    p->docked = !p->docked;
    OpenWindow(*p);
    WindowChanged(*p);
    oldFrame.reset();
}

bool PaletteManager::ShowPalettesAtStart()
{
    bool ok = true;
    for (const PaletteDefinition& def : RegisteredPalettes())
        if (def.shownAtStart && !Show(def.id)) ok = false;
    return ok;
}

void PaletteManager::CloseAll()
{
    for (auto& [id, p] : mPalettes) Hide(id);
    mPalettes.clear();
}

bool PaletteManager::IsShown(WidgetID id) const
{
    const Palette* p = Find(id);
    return p && p->window;
}

bool PaletteManager::IsDocked(WidgetID id) const
{
    const Palette* p = Find(id);
    return p && p->docked;
}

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
        if (!p->window) continue;
        const PMRect frame = QueryAs<IWindow>(p->window.get())->GetFrame();
        const PMPoint inWindow{global.x - frame.left, global.y - frame.top - JuceWindowFrame::kTitleHeight};
        if (inWindow.x < 0 || inWindow.y < 0 || inWindow.x >= p->size.x || inWindow.y >= p->size.y) continue;
        for (const auto& v : p->views) {
            auto view = QueryAs<IControlView>(v.get());
            if (!view->IsVisible() || !view->GetBBox().Contains(inWindow)) continue;
            if (!QueryAs<IDragDropSource>(v.get())) continue;
            if (where) *where = inWindow;
            return ObjRef<HostObject>::Keep(v.get());
        }
    }
    return {};
}

} // namespace host
