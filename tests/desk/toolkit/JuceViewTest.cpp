// JuceView and its companions headless: the seam to the platform is a double that records
// what is attached where, the native parents come from the host's scripted window service.
#include "JuceDlgDialogController.h"
#include "JucePanelView.h"
#include "JuceView.h"
#include "JuceViewPlatform.h"
#include "OvDialogView.h"
#include "OvIDCCDragDropSource.h"
#include "OvImplementationFactory.h"
#include "TernPaletteRegistration.h"
#include "ToolkitIDs.h"

#include "app/PlugIn.h"
#include "core/InterfacePtr.h"
#include "core/ObjectModel.h"
#include "ui/DialogController.h"
#include "ui/EventHandler.h"
#include "ui/KeyFocus.h"
#include "ui/UIRegistrations.h"
#include "ui/ScriptedWindowService.h"
#include "ui/WindowService.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace host;

namespace juce_view_test {

constexpr ImplementationID kTestViewImpl{0xE7001};
constexpr ClassID kTestViewBoss{0xE7010};     // the test view and our drag source
constexpr ClassID kBareViewBoss{0xE7011};     // the test view alone
constexpr ClassID kTestPanelBoss{0xE7012};    // a palette panel with JucePanelView
constexpr ClassID kTestDialogBoss{0xE7013};   // a dialog with JuceDlgDialogController
constexpr ClassID kDialogViewBoss{0xE7014};   // OvDialogView
constexpr ClassID kWidgetGroupBoss{0xE7015};  // a panel of widgets inside the dialog
constexpr ClassID kFocusPanelBoss{0xE7016};   // a palette's panel and view registered as
constexpr ClassID kFocusViewBoss{0xE7017};    // TernDesk's palettes are

std::vector<std::string> gCalls;
int gPanelsMade = 0;
int gPanelsDeleted = 0;
bool gMakeNoPanel = false;
bool gPanelDrags = false;

// Panel n: at least 150 x 100; drags (with a one-rectangle outline) when gPanelDrags was
// set at its creation.
class TestPanel : public JuceIDPanel {
public:
    TestPanel() : number(++gPanelsMade), drags(gPanelDrags) {}
    ~TestPanel() override { ++gPanelsDeleted; }
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override
    {
        gCalls.push_back("constrain " + std::to_string(size.x) + "x" + std::to_string(size.y));
        return {std::max(size.x, 150), std::max(size.y, 100)};
    }
    bool WillDrag(const DragMouseEvent&) override { return drags; }
    bool AddDragContent(IDragDropController*) override { return drags; }
    bool MakeDragOutline(DragRegion& region) override
    {
        if (drags) region = {{1, 2, 3, 4}};
        return drags;
    }
    const int number;
    const bool drags;
};

class TestView : public JuceView {
public:
    using JuceView::JuceView;
    ~TestView() override = default;

protected:
    JuceIDPanel* CreateComponent() override
    {
        gCalls.push_back("create");
        return gMakeNoPanel ? nullptr : new TestPanel;
    }
};

int NumberOf(const JuceIDPanel* panel) { return panel ? static_cast<const TestPanel*>(panel)->number : 0; }

std::string Hex(NativeWindow w)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(w));
    return text;
}

// The seam's double: native parents through the installed window service, attach and
// detach recorded (panel number, parent, visible, bounds at the time).
class RecordingPlatform : public JuceViewPlatform {
public:
    RecordingPlatform() : mPrevious(SetJuceViewPlatform(this)) {}
    ~RecordingPlatform() override { SetJuceViewPlatform(mPrevious); }
    NativeWindow NativeParent(const IWindow& window) override { return ContentParentOf(window); }
    void Attach(juce::Component& c, NativeWindow parent) override
    {
        gCalls.push_back("attach " + std::to_string(Number(c)) + " to " + Hex(parent) +
                         (c.isVisible() ? " visible" : " hidden"));
    }
    void Detach(juce::Component& c) override { gCalls.push_back("detach " + std::to_string(Number(c))); }
    void Focus(juce::Component& c) override { gCalls.push_back("focus " + std::to_string(Number(c))); }

private:
    static int Number(const juce::Component& c)
    {
        auto* p = dynamic_cast<const TestPanel*>(&c);
        return p ? p->number : 0;
    }
    JuceViewPlatform* mPrevious;
};

template <class Impl, class I>
ImplementationEntry Entry(ImplementationID id)
{
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new Impl(boss)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, nullptr, PluginID()};
}

constexpr PluginID kOwner{0xE700};

// The toolkit's implementations as the plug-in registers them, and the test's classes;
// all under the test's own plug-in ID, dropped after each test.
void RegisterClasses()
{
    ObjectModel& om = GetObjectModel();
    RegisterWindowClass(om);
    RegisterViewClasses(om);
    for (TernImplementationNode* node = OvDeskImplementations::Head(); node; node = node->next) {
        if (om.FindImplementation(node->entry.id))
            continue; // registered by TernDesk in this process already
        ImplementationEntry entry = node->entry;
        entry.owner = kOwner;
        ASSERT_EQ(om.RegisterImplementation(entry), "");
    }
    ImplementationEntry view = Entry<TestView, IControlView>(kTestViewImpl);
    view.owner = kOwner;
    ASSERT_EQ(om.RegisterImplementation(view), "");
    const ClassDefinition classes[] = {
        {kTestViewBoss, kControlViewBoss,
         {{IID_ICONTROLVIEW, kTestViewImpl}, {IID_IDRAGDROPSOURCE, tern::kOvIDCCDragDropSourceImpl}}},
        {kBareViewBoss, kControlViewBoss, {{IID_ICONTROLVIEW, kTestViewImpl}}},
        {kTestPanelBoss, kPalettePanelBoss, {{IID_ICONTROLVIEW, tern::kJucePanelViewImpl}}},
        {kTestDialogBoss, kDialogBoss, {{IID_IDIALOGCONTROLLER, tern::kJuceDlgDialogControllerImpl}}},
        {kDialogViewBoss, kControlViewBoss, {{IID_ICONTROLVIEW, tern::kOvDialogViewImpl}}},
        {kWidgetGroupBoss, kWidgetPanelBoss, {}},
    };
    for (const ClassDefinition& c : classes) ASSERT_EQ(om.RegisterClass(c, kOwner), "");
}

class JuceViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterClasses();
        gCalls.clear();
        gPanelsMade = gPanelsDeleted = 0;
        gMakeNoPanel = gPanelDrags = false;
    }
    void TearDown() override { UnregisterPlugInEverywhere(kOwner); }

    ObjRef<HostObject> NewWindow() { return GetObjectModel().CreateObject(kWindowBoss); }
    ObjRef<HostObject> NewView(ClassID cls = kTestViewBoss) { return GetObjectModel().CreateObject(cls); }
    static InterfacePtr<IControlView> ViewOf(const ObjRef<HostObject>& boss) { return QueryAs<IControlView>(boss.get()); }
    static JuceIDPanel* PanelOf(const ObjRef<HostObject>& boss)
    {
        auto view = ViewOf(boss);
        auto* juceView = dynamic_cast<JuceView*>(view.get());
        return juceView ? juceView->GetComponent() : nullptr;
    }
    static OvIDCCDragDropSource* DragSourceOf(const ObjRef<HostObject>& boss)
    {
        auto source = QueryAs<IDragDropSource>(boss.get());
        return dynamic_cast<OvIDCCDragDropSource*>(source.get());
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ScriptedWindowService mWindows;
    RecordingPlatform mPlatform;
};

// Placed before it has a window, then shown, moved to another window, moved to the same
// one, closed and shown again: the panels made, attached, placed and deleted.
TEST_F(JuceViewTest, PanelFollowsTheViewsFrameAndWindow)
{
    ObjRef<HostObject> boss = NewView();
    auto view = ViewOf(boss);
    ASSERT_TRUE(view);
    ObjRef<HostObject> first = NewWindow(), second = NewWindow();

    view->SetFrame({10, 20, 250, 200});
    view->Show(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"create"}));
    ASSERT_EQ(NumberOf(PanelOf(boss)), 1);
    EXPECT_EQ(PanelOf(boss)->getBounds(), juce::Rectangle<int>(10, 20, 240, 180));

    struct Step {
        const char* what;
        HostObject* window;
        std::vector<std::string> calls;
        int panel;
    } steps[] = {
        {"first window", first.get(), {"attach 1 to 0x102 visible"}, 1},
        {"same window", first.get(), {}, 1},
        {"another window", second.get(), {"attach 1 to 0x112 visible"}, 1},
        {"no window", nullptr, {"detach 1"}, 0},
        {"no window again", nullptr, {}, 0},
        {"a window again", second.get(), {"create", "attach 2 to 0x112 visible"}, 2},
    };
    for (const auto& s : steps) {
        gCalls.clear();
        view->SetParent(s.window);
        view->WindowChanged();
        EXPECT_EQ(gCalls, s.calls) << s.what;
        EXPECT_EQ(NumberOf(PanelOf(boss)), s.panel) << s.what;
    }
    EXPECT_EQ(gPanelsDeleted, 1);
    EXPECT_EQ(PanelOf(boss)->getBounds(), juce::Rectangle<int>(10, 20, 240, 180));

    // A resize reaches the panel; the view's end deletes it.
    view->SetFrame({0, 0, 300.7, 250});
    EXPECT_EQ(PanelOf(boss)->getBounds(), juce::Rectangle<int>(0, 0, 300, 250));
    gCalls.clear();
    view = {};
    boss = {};
    EXPECT_EQ(gCalls, (std::vector<std::string>{"detach 2"}));
    EXPECT_EQ(gPanelsDeleted, 2);
}

// A window change without a frame first makes the panel there; a hidden view attaches a
// hidden panel; the window is found on the view's own boss when no parent has one.
TEST_F(JuceViewTest, WindowChangedFirstMakesThePanel)
{
    ObjRef<HostObject> window = NewWindow();
    ObjRef<HostObject> boss = NewView();
    auto view = ViewOf(boss);
    view->SetParent(window.get());
    view->WindowChanged();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"create", "attach 1 to 0x102 hidden"}));
}

// Each step of finding the native parent fails in turn: nothing is attached and nothing
// fails; the next window change attaches the panel made at the first frame.
TEST_F(JuceViewTest, NoNativeParentAttachesNothingAndRetries)
{
    using S = ScriptedWindowService::Step;
    for (S failing : {S::kPlatformWindow, S::kFirstChild, S::kNextSibling}) {
        gCalls.clear();
        ObjRef<HostObject> window = NewWindow();
        ObjRef<HostObject> boss = NewView();
        auto view = ViewOf(boss);
        view->SetFrame({0, 0, 100, 100});
        view->SetParent(window.get());
        mWindows.failing = failing;
        view->WindowChanged();
        EXPECT_EQ(gCalls, (std::vector<std::string>{"create"})) << int(failing);
        mWindows.failing = S::kNone;
        view->WindowChanged();
        ASSERT_EQ(gCalls.size(), 2u) << int(failing);
        EXPECT_EQ(gCalls[1].rfind("attach " + std::to_string(gPanelsMade) + " to ", 0), 0u) << gCalls[1];
    }
}

// A view whose CreateComponent gives none stays blank and answers every host call.
TEST_F(JuceViewTest, ViewWithoutPanelStaysBlank)
{
    gMakeNoPanel = true;
    ObjRef<HostObject> window = NewWindow();
    ObjRef<HostObject> boss = NewView();
    auto view = ViewOf(boss);
    view->SetFrame({5, 5, 105, 55});
    EXPECT_EQ(view->GetBBox(), (PMRect{5, 5, 105, 55}));
    EXPECT_EQ(view->ConstrainDimensions({30.5, 20.25}), (PMPoint{30.5, 20.25}));
    view->SetParent(window.get());
    view->WindowChanged();
    view->WindowChanged(); // not attached, so it asks again
    EXPECT_EQ(gCalls, (std::vector<std::string>{"create", "create", "create"}));
    EXPECT_FALSE(DragSourceOf(boss)->WillDrag({}));
    EXPECT_EQ(PanelOf(boss), nullptr);
}

// The view passes whole pixels to its panel and answers doubles; without a panel (none
// is made for the question) it answers the dimensions. The palette's panel view answers
// what its first widget does, or the dimensions when it has none.
TEST_F(JuceViewTest, ConstrainDimensions)
{
    ObjRef<HostObject> boss = NewView();
    auto view = ViewOf(boss);
    EXPECT_EQ(view->ConstrainDimensions({200.9, 120.2}), (PMPoint{200.9, 120.2}));
    EXPECT_TRUE(gCalls.empty());
    view->SetFrame({0, 0, 10, 10});
    gCalls.clear();
    EXPECT_EQ(view->ConstrainDimensions({200.9, 120.2}), (PMPoint{200.0, 120.0}));
    EXPECT_EQ(view->ConstrainDimensions({20, 300}), (PMPoint{150.0, 300.0}));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"constrain 200x120", "constrain 20x300"}));

    ObjRef<HostObject> panel = GetObjectModel().CreateObject(kTestPanelBoss);
    auto panelView = ViewOf(panel);
    ASSERT_TRUE(dynamic_cast<JucePanelView*>(panelView.get()));
    EXPECT_EQ(panelView->ConstrainDimensions({40, 30}), (PMPoint{40, 30}));
    QueryAs<IPanelControlData>(panel.get())->AddWidget(boss.get(), WidgetID(0xE7020));
    EXPECT_EQ(panelView->ConstrainDimensions({40, 30}), (PMPoint{150, 100}));
}

// The drag source forwards the host's questions to the attached panel, answers like the
// host's base without one, and forgets a panel the view deletes: a late question then
// answers false instead of reaching the deleted panel.
TEST_F(JuceViewTest, DragSourceForwardsToTheAttachedPanel)
{
    ObjRef<HostObject> window = NewWindow();
    struct Case {
        const char* what;
        bool panelDrags;
        bool drags;
        DragRegion outline;
    } cases[] = {
        {"panel that drags", true, true, {{1, 2, 3, 4}}},
        {"panel with the base's answers", false, false, {{0, 0, 80, 60}}},
    };
    for (const auto& c : cases) {
        gPanelDrags = c.panelDrags;
        ObjRef<HostObject> boss = NewView();
        auto view = ViewOf(boss);
        OvIDCCDragDropSource* source = DragSourceOf(boss);
        ASSERT_NE(source, nullptr);
        view->SetFrame({0, 0, 80, 60});
        EXPECT_EQ(source->GetPanel(), nullptr) << c.what; // set when attached
        view->SetParent(window.get());
        view->WindowChanged();
        EXPECT_EQ(source->GetPanel(), static_cast<OvIDJuceDragDropSourceInterface*>(PanelOf(boss))) << c.what;
        EXPECT_EQ(source->WillDrag({}), c.drags) << c.what;
        EXPECT_EQ(source->DoAddDragContent(nullptr), c.drags) << c.what;
        EXPECT_EQ(source->DoMakeDragOutlineRegion(), c.outline) << c.what;

        view->SetParent(nullptr);
        view->WindowChanged();
        EXPECT_EQ(source->GetPanel(), nullptr) << c.what;
        EXPECT_FALSE(source->WillDrag({})) << c.what;
        EXPECT_FALSE(source->DoAddDragContent(nullptr)) << c.what;
        EXPECT_EQ(source->DoMakeDragOutlineRegion(), (DragRegion{{0, 0, 80, 60}})) << c.what;
    }

    // A boss without a drag source: the panel is attached without drag support.
    gCalls.clear();
    ObjRef<HostObject> bare = NewView(kBareViewBoss);
    ViewOf(bare)->SetParent(window.get());
    ViewOf(bare)->WindowChanged();
    EXPECT_EQ(gCalls.back().rfind("attach ", 0), 0u);
}

// The host-dialog path: the content shows in the view's main panel, sized with it; closing
// the dialog releases it from the view found in the dialog's panel data, so it outlives
// the dialog's objects.
TEST_F(JuceViewTest, DialogClosingReleasesTheContent)
{
    ObjectModel& om = GetObjectModel();
    juce::Component content;
    ObjRef<HostObject> dialog = om.CreateObject(kTestDialogBoss);
    ObjRef<HostObject> group = om.CreateObject(kWidgetGroupBoss);
    ObjRef<HostObject> viewBoss = om.CreateObject(kDialogViewBoss);
    ASSERT_TRUE(dialog && group && viewBoss);
    QueryAs<IPanelControlData>(dialog.get())->AddWidget(group.get(), WidgetID(0xE7021));
    QueryAs<IPanelControlData>(group.get())->AddWidget(viewBoss.get(), tern::kOvDialogViewWidgetID);

    auto view = ViewOf(viewBoss);
    auto* dialogView = dynamic_cast<OvDialogView*>(view.get());
    ASSERT_NE(dialogView, nullptr);
    dialogView->SetContent(&content);
    view->SetFrame({0, 0, 320, 200});
    auto* panel = dynamic_cast<OvJuceDialogMainPanel*>(dialogView->GetComponent());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isOpaque());
    EXPECT_EQ(content.getParentComponent(), panel);
    EXPECT_TRUE(content.isVisible());
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 320, 200));

    QueryAs<IDialog>(dialog.get())->Close();
    EXPECT_EQ(content.getParentComponent(), nullptr);
    EXPECT_EQ(dialogView->GetContent(), nullptr);
    EXPECT_EQ(panel->GetContent(), nullptr);
    view = {};
    group = {};
    viewBoss = {};
    dialog = {}; // the panel goes with the view; the content is still ours
    EXPECT_EQ(content.getNumChildComponents(), 0);
}

// A content that is no longer the panel's child is left alone; a dialog without the view,
// and a view whose panel is already gone, release nothing and do not fail.
TEST_F(JuceViewTest, DialogReleaseEdgeCases)
{
    ObjectModel& om = GetObjectModel();
    juce::Component content, elsewhere;
    OvJuceDialogMainPanel panel(&content);
    elsewhere.addChildComponent(content);
    EXPECT_EQ(panel.ReleaseContent(), &content);
    EXPECT_EQ(content.getParentComponent(), &elsewhere);
    EXPECT_EQ(panel.ReleaseContent(), nullptr);
    OvJuceDialogMainPanel empty(nullptr);
    EXPECT_EQ(empty.getNumChildComponents(), 0);

    ObjRef<HostObject> lone = om.CreateObject(kTestDialogBoss);
    QueryAs<IDialog>(lone.get())->Close();
    EXPECT_TRUE(QueryAs<IDialog>(lone.get())->IsClosed());

    // The view loses its window: its panel, and the content still in it, are deleted; a
    // release afterwards finds no panel.
    ObjRef<HostObject> window = NewWindow();
    ObjRef<HostObject> viewBoss = om.CreateObject(kDialogViewBoss);
    auto view = ViewOf(viewBoss);
    auto* dialogView = dynamic_cast<OvDialogView*>(view.get());
    juce::Component::SafePointer<juce::Component> owned(new juce::Component);
    dialogView->SetContent(owned.getComponent());
    view->SetParent(window.get());
    view->WindowChanged();
    ASSERT_NE(dialogView->GetComponent(), nullptr);
    view->SetParent(nullptr);
    view->WindowChanged();
    EXPECT_EQ(owned.getComponent(), nullptr);
    dialogView->ReleaseContent();
    EXPECT_EQ(dialogView->GetContent(), nullptr);
}

// A palette view registered as TernDesk's palettes are has the toolkit's key handler: the
// host's key focus on its widget gives its panel JUCE's keyboard focus, at once when the
// panel is attached, else when it is; the focus lost, the next attach focuses nothing.
TEST_F(JuceViewTest, KeyFocusReachesThePanel)
{
    PlugInRegistrar registrar(kOwner);
    const TernPaletteSpec spec{WidgetID(0xE7020), L"Focus", kFocusPanelBoss, kFocusViewBoss,
                               {{IID_ICONTROLVIEW, kTestViewImpl}}, WidgetID(0xE7021), {200, 150}};
    ASSERT_EQ(RegisterJucePanelPalette(registrar, spec), "");
    ASSERT_TRUE(registrar.Errors().empty());

    ObjRef<HostObject> boss = NewView(kFocusViewBoss), window = NewWindow();
    auto view = ViewOf(boss);
    auto handler = QueryAs<IEventHandler>(boss.get());
    ASSERT_TRUE(handler);
    auto* juceView = dynamic_cast<JuceView*>(view.get());
    view->SetFrame({0, 0, 200, 150});
    SetKeyFocus(handler.get());
    EXPECT_TRUE(juceView->HasKeyFocus());
    view->SetParent(window.get());
    view->WindowChanged();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"create", "attach 1 to 0x102 hidden", "focus 1"}));

    gCalls.clear();
    SetKeyFocus(nullptr);
    EXPECT_FALSE(juceView->HasKeyFocus());
    SetKeyFocus(handler.get());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"focus 1"}));
    SetKeyFocus(nullptr);
    gCalls.clear();
    view->SetParent(nullptr);
    view->WindowChanged();
    view->SetParent(window.get());
    view->WindowChanged();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"detach 1", "create", "attach 2 to 0x102 hidden"}));
    UnregisterUI(kOwner);
}

} // namespace juce_view_test
