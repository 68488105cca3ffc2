// Palettes headless: what the host calls on a palette's views when it shows, hides,
// resizes, moves and re-docks it, with the window-service double failing at each step;
// where the dock places them.
#include "app/PlugIn.h"
#include "app/Session.h"
#include "ui/ActionManager.h"
#include "ui/ActionMenuBar.h"
#include "ui/ActionTable.h"
#include "ui/DVControlView.h"
#include "ui/DialogController.h"
#include "ui/KeyFocus.h"
#include "ui/PaletteManager.h"
#include "ui/MainWindow.h"
#include "ui/PaletteDock.h"
#include "ui/ScriptedWindowService.h"
#include "ui/StringTables.h"
#include "ui/UIRegistrations.h"
#include "ui/WindowMenu.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace host;

namespace palette_test {

constexpr PluginID kOwner{0xE500};
constexpr ImplementationID kViewImpl{0xE501}, kHandlerImpl{0xE502};
constexpr ClassID kViewBoss{0xE510};
constexpr ClassID kNoViewBoss{0xE511}; // a panel class without a view
constexpr WidgetID kPalette{0xE520}, kView{0xE521}, kBare{0xE522}, kBroken{0xE523};

std::vector<std::string> gCalls;
int gPanelsMade = 0;

std::string Rect(const PMRect& r)
{
    return std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + "," + std::to_string(int(r.right)) + "," +
           std::to_string(int(r.bottom));
}

// A view that hosts platform content as plug-in palettes do: the content ("panel") is made
// at the first frame, put into the window's content parent when the view gets a window,
// and deleted when it loses it; it allows no less than 200 x 150.
class RecordingView : public DVControlView {
public:
    using DVControlView::DVControlView;

    void SetFrame(const PMRect& frame, bool invalidate) override
    {
        if (!mPanel) MakePanel();
        DVControlView::SetFrame(frame, invalidate);
        gCalls.push_back("SetFrame " + Rect(frame));
    }
    void WindowChanged() override
    {
        InterfacePtr<IWindow> window(static_cast<IWindow*>(QueryParentFor(IID_IWINDOW)));
        if (!window) {
            gCalls.push_back(mPanel ? "WindowChanged: panel deleted" : "WindowChanged: no window");
            mPanel = 0;
            mAttached = nullptr;
            return;
        }
        if (window.get() == mAttached) {
            gCalls.push_back("WindowChanged: same window");
            return;
        }
        const NativeWindow parent = ContentParentOf(*window.get());
        if (!parent) {
            gCalls.push_back("WindowChanged: no content parent");
            return;
        }
        if (!mPanel) MakePanel();
        char text[64];
        std::snprintf(text, sizeof text, "WindowChanged: panel %d in 0x%llx%s", mPanel,
                      static_cast<unsigned long long>(parent), IsVisible() ? ", visible" : "");
        gCalls.push_back(text);
        mAttached = window.get();
    }
    PMPoint ConstrainDimensions(const PMPoint& d) const override
    {
        gCalls.push_back("ConstrainDimensions");
        return {std::max(d.x, 200.0), std::max(d.y, 150.0)};
    }

private:
    void MakePanel() { mPanel = ++gPanelsMade; }
    int mPanel = 0;
    const IWindow* mAttached = nullptr;
};

class Handler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
};

template <class Impl, class I>
ImplementationEntry Entry(ImplementationID id)
{
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new Impl(boss)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, nullptr, PluginID()};
}

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        gPanelsMade = 0;
        ObjectModel& om = GetObjectModel();
        ImplementationEntry view = Entry<RecordingView, IControlView>(kViewImpl);
        view.owner = kOwner;
        ImplementationEntry handler = Entry<Handler, IEventHandler>(kHandlerImpl);
        handler.owner = kOwner;
        ASSERT_EQ(om.RegisterImplementation(view), "");
        ASSERT_EQ(om.RegisterImplementation(handler), "");
        ASSERT_EQ(om.RegisterClass({kViewBoss, kControlViewBoss,
                                    {{IID_ICONTROLVIEW, kViewImpl}, {IID_IEVENTHANDLER, kHandlerImpl}}},
                                   kOwner),
                  "");
        ASSERT_EQ(om.RegisterClass({kNoViewBoss, ClassID(), {{IID_IEVENTHANDLER, kHandlerImpl}}}, kOwner), "");
        PaletteDefinition def;
        def.id = kPalette;
        def.title = L"kPaletteTitle";
        def.panelClass = kPalettePanelBoss;
        def.views = {{kViewBoss, kView}};
        def.size = {240, 180};
        def.shownAtStart = true;
        ASSERT_EQ(RegisterPalette(kOwner, def), "");
        PaletteDefinition bare{kBare, L"Bare", kPalettePanelBoss, {}, {100, 80}, false};
        ASSERT_EQ(RegisterPalette(kOwner, bare), "");
        PaletteDefinition broken{kBroken, L"Broken", kPalettePanelBoss, {{kNoViewBoss, kView}}, {100, 80}, false};
        ASSERT_EQ(RegisterPalette(kOwner, broken), "");
    }
    void TearDown() override { UnregisterPlugInEverywhere(kOwner); }
};

// Show, resize, move, re-dock, hide and show again: the views' frames, their window
// changes and the panel they host, step by step.
TEST_F(PaletteTest, ShowResizeMoveRedockHide)
{
    ScriptedWindowService windows;
    PaletteManager palettes;
    struct Step {
        std::string what;
        std::function<void()> run;
        std::vector<std::string> calls;
    } steps[] = {
        {"show at start", [&] { ASSERT_TRUE(palettes.ShowPalettesAtStart()); },
         {"SetFrame 0,0,240,180", "WindowChanged: panel 1 in 0x102, visible"}},
        {"resize within limits", [&] { EXPECT_EQ(palettes.Resize(kPalette, {300, 250}), (PMPoint{300, 250})); },
         {"ConstrainDimensions", "SetFrame 0,0,300,250"}},
        {"resize below limits", [&] { EXPECT_EQ(palettes.Resize(kPalette, {120.9, 90}), (PMPoint{200, 150})); },
         {"ConstrainDimensions", "SetFrame 0,0,200,150"}},
        {"move", [&] { palettes.Move(kPalette, {500, 400}); }, {"WindowChanged: same window"}},
        {"re-dock", [&] { palettes.Redock(kPalette); }, {"WindowChanged: panel 1 in 0x112, visible"}},
        {"hide", [&] { palettes.Hide(kPalette); }, {"WindowChanged: panel deleted"}},
        {"hidden: resize does nothing", [&] { palettes.Resize(kPalette, {400, 400}); }, {}},
        {"show again", [&] { ASSERT_TRUE(palettes.Show(kPalette)); },
         {"SetFrame 0,0,200,150", "WindowChanged: panel 2 in 0x122, visible"}},
    };
    for (const auto& step : steps) {
        gCalls.clear();
        step.run();
        EXPECT_EQ(gCalls, step.calls) << step.what;
    }
    EXPECT_TRUE(palettes.IsShown(kPalette));
    EXPECT_TRUE(palettes.IsDocked(kPalette)); // it stays where it was re-docked
    EXPECT_EQ(palettes.GetFrame(kPalette), (PMRect{1080, 44, 1280, 214})); // panel plus title bar
    auto window = QueryAs<IWindow>(palettes.GetWindow(kPalette));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetTitle().Text(), L"kPaletteTitle");
    palettes.CloseAll();
    EXPECT_EQ(gCalls.back(), "WindowChanged: panel deleted");
    EXPECT_EQ(palettes.GetPanel(kPalette), nullptr);
}

// The window service fails at each step in turn: the view attaches nothing and the host
// call completes; the next window change (a move) attaches.
TEST_F(PaletteTest, WindowServiceFailsAtEachStep)
{
    using S = ScriptedWindowService::Step;
    struct Case {
        S failing;
        std::vector<std::string> service;
    } cases[] = {
        {S::kPlatformWindow, {"platform"}},
        {S::kFirstChild, {"platform", "first-child"}},
        {S::kNextSibling, {"platform", "first-child", "next-sibling"}},
    };
    for (const auto& c : cases) {
        ScriptedWindowService windows;
        windows.failing = c.failing;
        PaletteManager palettes;
        gCalls.clear();
        ASSERT_TRUE(palettes.Show(kPalette));
        EXPECT_EQ(gCalls, (std::vector<std::string>{"SetFrame 0,0,240,180", "WindowChanged: no content parent"}))
            << int(c.failing);
        EXPECT_EQ(windows.calls, c.service) << int(c.failing);
        windows.failing = S::kNone;
        gCalls.clear();
        palettes.Move(kPalette, {10, 10});
        ASSERT_EQ(gCalls.size(), 1u);
        EXPECT_EQ(gCalls[0].rfind("WindowChanged: panel ", 0), 0u) << gCalls[0]; // the panel made at SetFrame
        EXPECT_NE(gCalls[0].find(" in 0x102"), std::string::npos) << gCalls[0];
    }
    // Headless (no service installed) there are no platform windows.
    PaletteManager palettes;
    gCalls.clear();
    ASSERT_TRUE(palettes.Show(kPalette));
    EXPECT_EQ(gCalls.back(), "WindowChanged: no content parent");
}

// Panels: widgets by ID at any depth, the size a panel without widgets allows, a palette
// that cannot be made, and the key focus of a widget that goes away.
TEST_F(PaletteTest, PanelsWidgetsAndKeyFocus)
{
    PaletteManager palettes;
    EXPECT_FALSE(palettes.Show(WidgetID(0xE5FF))); // not registered
    EXPECT_FALSE(palettes.Show(kBroken));          // its view class has no view
    EXPECT_FALSE(palettes.IsShown(kBroken));

    ASSERT_TRUE(palettes.Show(kBare));
    auto bare = QueryAs<IControlView>(palettes.GetPanel(kBare));
    EXPECT_EQ(bare->ConstrainDimensions({12.5, 7}), (PMPoint{12.5, 7}));
    EXPECT_EQ(palettes.Resize(kBare, {12.5, 7}), (PMPoint{12.5, 7}));

    ASSERT_TRUE(palettes.Show(kPalette));
    HostObject* panel = palettes.GetPanel(kPalette);
    auto data = QueryAs<IPanelControlData>(panel);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Length(), 1);
    // A panel inside the view's panel holds a widget two levels down.
    ObjRef<HostObject> inner = GetObjectModel().CreateObject(kWidgetPanelBoss);
    ObjRef<HostObject> deep = GetObjectModel().CreateObject(kViewBoss);
    QueryAs<IPanelControlData>(inner.get())->AddWidget(deep.get(), WidgetID(0xE5A0));
    data->AddWidget(inner.get(), WidgetID(0xE5A1));
    EXPECT_EQ(data->FindWidget(WidgetID(0xE5A0)).get(), deep.get());
    EXPECT_EQ(data->FindWidget(WidgetID(0xE5A0), 1).get(), nullptr);
    EXPECT_EQ(data->FindWidget(kView).get(), data->GetWidget(0).get());
    auto view = QueryAs<IControlView>(data->GetWidget(0).get());
    EXPECT_EQ(view->GetWidgetID(), kView);
    EXPECT_EQ(view->GetParent(), panel);
    EXPECT_EQ(QueryAs<IControlView>(panel)->GetWidgetID(), kPalette);
    // The panel's size follows its first widget.
    EXPECT_EQ(QueryAs<IControlView>(panel)->ConstrainDimensions({1, 1}), (PMPoint{200, 150}));

    auto handler = QueryAs<IEventHandler>(data->GetWidget(0).get());
    SetKeyFocus(handler.get());
    EXPECT_EQ(GetKeyFocus(), handler.get());
    palettes.Hide(kPalette);
    EXPECT_EQ(GetKeyFocus(), nullptr);
}

// Registrations: IDs registered twice are refused; a plug-in's palettes, menu items, tools
// and string tables go with its registrations.
TEST_F(PaletteTest, RegistrationsGoWithThePlugIn)
{
    constexpr PluginID kOther{0xE600};
    PaletteDefinition again{kPalette, L"Again", kPalettePanelBoss, {}, {10, 10}, false};
    EXPECT_NE(RegisterPalette(kOther, again), "");
    ASSERT_EQ(RegisterAction(kOther, {ActionID(0xE601), L"Main:&Window:Test", L"kItem", ClassID(0xE602), 1}), "");
    EXPECT_NE(RegisterAction(kOther, {ActionID(0xE601), L"Main:&Window:Twice", L"kItem", ClassID(0xE602), 2}), "");
    ASSERT_EQ(RegisterTool(kOther, {ClassID(0xE603), ClassID(0x1D010), L"kTool"}), "");
    EXPECT_NE(RegisterTool(kOther, {ClassID(0xE603), ClassID(0x1D010), L"kTool"}), "");
    RegisterStringTable(kOther, UILanguage::kEnglish, {{L"kTool", L"Test tool"}});
    EXPECT_EQ(TranslateKey(L"kTool"), L"Test tool");
    ASSERT_NE(ActionTable::Current().Find(ActionID(0xE601)), nullptr);
    EXPECT_EQ(ActionTable::Current().Find(ActionID(0xE601))->def.menuPath, L"Main:&Window:Test");

    UnregisterPlugInEverywhere(kOther);
    EXPECT_EQ(ActionTable::Current().Find(ActionID(0xE601)), nullptr);
    EXPECT_TRUE(RegisteredTools().empty());
    EXPECT_EQ(TranslateKey(L"kTool"), L"kTool");
    EXPECT_TRUE(FindPalette(kPalette).has_value()); // the first owner's stays

    UnregisterPlugInEverywhere(kOwner);
    EXPECT_FALSE(FindPalette(kPalette).has_value());
    PaletteManager palettes;
    EXPECT_FALSE(palettes.Show(kPalette));
}

// The Window menu: one entry per registered palette with its title, in registration
// order; checked while shown; choosing an entry shows or hides its palette; a palette
// that cannot be shown stays unchecked; the entries go with the plug-in.
TEST_F(PaletteTest, WindowMenuShowsAndHidesPalettes)
{
    ScriptedWindowService windows;
    ActionMenuBar bar;
    struct Entry {
        std::string text;
        bool enabled, ticked;
        int id;
    };
    auto window = [&] {
        std::vector<Entry> out;
        const juce::StringArray names = bar.getMenuBarNames();
        const int index = names.indexOf("Window");
        if (index < 0) return out;
        juce::PopupMenu menu = bar.getMenuForIndex(index, names[index]);
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            out.push_back({it.getItem().text.toStdString(), it.getItem().isEnabled, it.getItem().isTicked,
                           it.getItem().itemID});
        return out;
    };
    {
        std::vector<Entry> entries = window(); // no palette manager: listed, disabled
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_FALSE(entries[0].enabled);
    }
    PaletteManager palettes;
    std::vector<Entry> entries = window();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "kPaletteTitle");
    EXPECT_EQ(entries[1].text, "Bare");
    EXPECT_EQ(entries[2].text, "Broken");
    for (const Entry& e : entries) EXPECT_TRUE(e.enabled && !e.ticked) << e.text;
    EXPECT_EQ(entries[0].id, 0x7F00E520); // the base plus the widget ID
    EXPECT_EQ(ActionID(static_cast<uint32_t>(entries[0].id)), WindowMenuAction(kPalette));
    EXPECT_FALSE(WindowMenuAction(WidgetID(0x01000000)).IsValid());

    bar.menuItemSelected(entries[0].id, 0);
    EXPECT_TRUE(palettes.IsShown(kPalette));
    EXPECT_TRUE(window()[0].ticked);
    EXPECT_FALSE(window()[1].ticked);
    bar.menuItemSelected(entries[0].id, 0);
    EXPECT_FALSE(palettes.IsShown(kPalette));
    EXPECT_FALSE(window()[0].ticked);
    EXPECT_TRUE(ActionManager::InvokeAction(WindowMenuAction(kBare)));
    EXPECT_TRUE(ActionManager::ActionState(WindowMenuAction(kBare)).IsChecked());
    EXPECT_TRUE(ActionManager::InvokeAction(WindowMenuAction(kBroken))); // runs, shows nothing
    EXPECT_FALSE(palettes.IsShown(kBroken));
    EXPECT_FALSE(ActionManager::ActionState(WindowMenuAction(kBroken)).IsChecked());

    const ActionID kept = WindowMenuAction(kPalette);
    palettes.CloseAll(); // as before plug-ins unload
    UnregisterPlugInEverywhere(kOwner);
    EXPECT_TRUE(window().empty());
    EXPECT_FALSE(bar.getMenuBarNames().contains("Window"));
    EXPECT_FALSE(ActionManager::ActionState(kept).known);
    PaletteDefinition again{kPalette, L"Again", kPalettePanelBoss, {}, {10, 10}, false};
    ASSERT_EQ(RegisterPalette(kOwner, again), "");
    EXPECT_EQ(WindowMenuAction(kPalette), kept);
    ASSERT_EQ(window().size(), 1u);
    EXPECT_EQ(window()[0].text, "Again");
}

// The dock: columns from the right edge leftwards, each as wide as its widest palette and
// stacked from the top; a third palette that fits no column becomes a tab of the first
// slot where it fits (the column inside the area), else of the last slot; a column left
// empty goes and the next one moves right; a slot too low moves up into the area.
TEST(PaletteDock, ColumnsThenTabs)
{
    const PMRect area{0, 44, 1280, 1024};
    const WidgetID a{1}, b{2}, c{3}, d{4}, e{5};
    struct Step {
        const char* what;
        std::function<void(PaletteDock&)> run;
        std::vector<std::pair<WidgetID, PMRect>> frames; // of the front tabs
        double left;
    } steps[] = {
        {"first: right edge, top", [&](PaletteDock& k) { k.Add(a, {420, 620}); }, {{a, {860, 44, 1280, 664}}}, 860},
        {"too tall below it: a second column", [&](PaletteDock& k) { k.Add(b, {300, 520}); },
         {{a, {860, 44, 1280, 664}}, {b, {550, 44, 850, 564}}}, 550},
        {"below the first, right-aligned", [&](PaletteDock& k) { k.Add(c, {390, 270}); },
         {{c, {890, 674, 1280, 944}}}, 550},
        {"no room in two columns: a tab of the first slot it fits", [&](PaletteDock& k) { k.Add(d, {300, 640}); },
         {{d, {860, 44, 1160, 684}}, {c, {890, 694, 1280, 964}}, {b, {550, 44, 850, 564}}}, 550},
        {"fits no slot: a tab of the last one", [&](PaletteDock& k) { k.Add(e, {300, 1000}); },
         {{e, {550, 44, 850, 1044}}}, 550},
        {"the front tab goes: the first one left shows", [&](PaletteDock& k) { k.Remove(e); },
         {{b, {550, 44, 850, 564}}}, 550},
        {"a tab brought to the front", [&](PaletteDock& k) { k.BringToFront(a); }, {{a, {860, 44, 1280, 664}}}, 550},
        {"the first column empties: the second moves to the edge",
         [&](PaletteDock& k) {
             k.Remove(a);
             k.Remove(c);
             k.Remove(d);
         },
         {{b, {980, 44, 1280, 564}}}, 980},
        {"a size change", [&](PaletteDock& k) { k.SetSize(b, {200, 100}); }, {{b, {1080, 44, 1280, 144}}}, 1080},
        {"empty", [&](PaletteDock& k) { k.Remove(b); }, {}, 1280},
    };
    PaletteDock dock;
    dock.SetArea(area, 10);
    for (const Step& step : steps) {
        step.run(dock);
        for (const auto& [id, frame] : step.frames) {
            EXPECT_TRUE(dock.IsFront(id)) << step.what << ": " << id.Get();
            EXPECT_EQ(dock.FrameOf(id), frame) << step.what << ": " << id.Get();
        }
        EXPECT_EQ(dock.Left(), step.left) << step.what;
    }
    EXPECT_FALSE(dock.Contains(a));
    EXPECT_EQ(dock.FrameOf(a), PMRect{});
}

// The palettes the main road opens dock beside each other; none stands over another's
// visible frame or off the screen, the layout view's place ends left of the dock. A
// palette moved floats and keeps its place when shown again; one dropped over the dock
// docks again; hidden, its slot goes to the others.
TEST_F(PaletteTest, PalettesDockAndFloat)
{
    struct Road {
        WidgetID id;
        PMPoint size;
        PMRect frame;
    } road[] = {
        {WidgetID{0xE530}, {420, 600}, {860, 44, 1280, 664}},
        {WidgetID{0xE531}, {300, 500}, {550, 44, 850, 564}},
        {WidgetID{0xE532}, {390, 250}, {890, 674, 1280, 944}},
        {WidgetID{0xE533}, {300, 620}, {860, 44, 1160, 684}}, // a tab beside the first
    };
    for (const Road& r : road)
        ASSERT_EQ(RegisterPalette(kOwner, {r.id, L"Road", kPalettePanelBoss, {}, r.size, false}), "");
    ScriptedWindowService windows;
    MainWindow main(false);
    PaletteManager palettes;
    for (const Road& r : road) {
        ASSERT_TRUE(palettes.Show(r.id));
        EXPECT_EQ(palettes.GetFrame(r.id), r.frame);
        EXPECT_TRUE(palettes.IsDocked(r.id) && palettes.IsVisible(r.id));
    }
    EXPECT_FALSE(palettes.IsVisible(road[0].id)); // behind the tab shown last
    EXPECT_EQ(palettes.GetFrame(road[2].id), (PMRect{890, 694, 1280, 964})); // below the taller tab
    EXPECT_EQ(main.LayoutViewArea(), (PMRect{0, 24, 540, 1004}));

    palettes.ShowTab(road[0].id);
    EXPECT_TRUE(palettes.IsVisible(road[0].id));
    EXPECT_FALSE(palettes.IsVisible(road[3].id));

    gCalls.clear();
    palettes.Move(road[1].id, {20, 300}); // out of the dock: the second column goes
    EXPECT_FALSE(palettes.IsDocked(road[1].id));
    EXPECT_EQ(palettes.GetFrame(road[1].id), (PMRect{20, 300, 320, 820}));
    EXPECT_EQ(main.LayoutViewArea(), (PMRect{0, 24, 850, 1004}));
    palettes.Hide(road[1].id);
    ASSERT_TRUE(palettes.Show(road[1].id));
    EXPECT_EQ(palettes.GetFrame(road[1].id), (PMRect{20, 300, 320, 820}));

    palettes.Drop(road[1].id, {500, 50}, {1200, 60}); // over the dock: docked again
    EXPECT_TRUE(palettes.IsDocked(road[1].id));
    EXPECT_EQ(palettes.GetFrame(road[1].id), (PMRect{550, 44, 850, 564}));
    palettes.Drop(road[1].id, {400, 50}, {450, 60}); // over the layout view: floats there
    EXPECT_FALSE(palettes.IsDocked(road[1].id));
    EXPECT_EQ(palettes.GetFrame(road[1].id), (PMRect{400, 50, 700, 570}));

    // The main window made smaller: the palettes dock again in it, none over another.
    main.SetFrame({0, 0, 1000, 800});
    EXPECT_EQ(palettes.GetFrame(road[0].id), (PMRect{580, 44, 1000, 664}));
    EXPECT_EQ(palettes.GetFrame(road[3].id), (PMRect{270, 44, 570, 684})); // the second column
    EXPECT_EQ(palettes.GetFrame(road[2].id), (PMRect{580, 44, 970, 314})); // a tab in front of the first
    EXPECT_TRUE(palettes.IsVisible(road[2].id) && palettes.IsVisible(road[3].id));
    palettes.CloseAll();
    EXPECT_EQ(main.LayoutViewArea(), (PMRect{0, 24, 1000, 780}));
}

// Where the user left a palette comes back in the next session through the workspace
// file: a floating place and a size; a place the screen's work area no longer holds docks.
TEST_F(PaletteTest, PlacesComeBackInTheNextSession)
{
    terntest::TempHome home;
    ScriptedWindowService windows;
    struct Run {
        const char* what;
        std::function<void(PaletteManager&)> act; // after showing both palettes
        bool docked;
        PMRect frame;
    } runs[] = {
        {"first start: docked at the right edge",
         [](PaletteManager& p) {
             p.Resize(kPalette, {300, 250});
             p.Move(kPalette, {100, 200});
         },
         true, {1040, 44, 1280, 244}},
        {"moved and resized last time", [](PaletteManager& p) { p.Move(kPalette, {1200, 900}); }, false,
         {100, 200, 400, 470}},
        {"left off the screen: docked, at its size", [](PaletteManager&) {}, true, {980, 44, 1280, 314}},
    };
    for (const Run& run : runs) {
        Session session;
        session.Startup();
        PaletteManager palettes;
        ASSERT_TRUE(palettes.Show(kPalette));
        EXPECT_EQ(palettes.IsDocked(kPalette), run.docked) << run.what;
        EXPECT_EQ(palettes.GetFrame(kPalette), run.frame) << run.what;
        ASSERT_TRUE(palettes.Show(kBare));
        EXPECT_TRUE(palettes.IsDocked(kBare)) << run.what;
        run.act(palettes);
        palettes.CloseAll();
    }
}

} // namespace palette_test
