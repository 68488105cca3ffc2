// A UI plug-in for the host's tests, built with hidden visibility against the shared JUCE.
// It records to $TERN_HOST_TEST_LOG what runs in the host's loop (a component's message,
// a JUCE timer, a JUCE async call, work posted from another thread, an idle task) and the
// steps of the exit: shut-down service, Unload, the object JUCE deletes at its shut-down,
// the library's close. Its palette "Test Palette", shown at start, hosts a JUCE panel the
// way plug-in palettes do: the view makes the panel at its first frame and puts it into
// the palette's content parent when it gets a window. Its draw-event handler paints an
// overlay on layout views: a red frame just inside each page, and on each spread a
// translucent blue band with a curve and a label in the test font. Its selection suite
// (on the layout and the text selection) answers what is selected; its selection observer,
// attached at start-up, records changes and the attribute changes that affect the suite.
#include "app/Session.h"
#include "model/Layout.h"
#include "ui/DrawEvents.h"
#include "ui/GraphicsPort.h"
#include "ui/UIFontManager.h"
#include "ui/DVControlView.h"
#include "ui/StringTables.h"
#include "ui/UIRegistrations.h"
#include "ui/WindowService.h"
#include "ui/ActionTable.h"
#include "ui/ProgressBars.h"
#include "ui/SelectionManager.h"
#include "ui/Tool.h"
#include "ui/Tracker.h"
#include "ui/TrackerFactory.h"

#include "UiTestSelectionSuite.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

using namespace host;

namespace {
// The ids registered below are offsets from this base: the test tool's kBase + 0xB0 is 0xD0B0, for
// instance. DeclaredPluginID returns the base itself. Before taking a new offset, check the ones
// used in RegisterImplementations and in the constants further down.
constexpr uint32_t kBase = 0xD000;
constexpr InterfaceID IID_IUITESTIDLE{0xA0103};

// Opens the log in append mode for each line and closes it at the end of the statement, so a line
// is written out before the next step runs. No stream is kept between calls, which lets the
// library's destructor function log as well. Without the environment variable the call does
// nothing.
void Log(const std::string& line)
{
    if (const char* f = std::getenv("TERN_HOST_TEST_LOG")) std::ofstream(f, std::ios::app) << line << "\n";
}

// Never gets a window: its paint runs through the snapshot taken in Startup, and its command
// message arrives through JUCE's message queue.
class Probe : public juce::Component {
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::red);
        Log("ui:paint");
    }
    void handleCommandMessage(int id) override { Log("ui:component:" + std::to_string(id)); }
};

class OnceTimer : public juce::Timer {
public:
    void timerCallback() override
    {
        // A juce::Timer repeats until stopped, so stopping it here keeps "ui:timer" to a single
        // line.
        stopTimer();
        Log("ui:timer");
    }
};

// Deleted by JUCE at its shut-down, after the plug-in's Unload.
class Keeper : public juce::DeletedAtShutdown {
public:
    ~Keeper() override { Log("ui:deleted-at-shutdown"); }
};

constexpr InterfaceID IID_IUITESTSELECTIONSUITE = IUiTestSelectionSuite::kDefaultIID;


// One implementation serves both selection bosses; RegisterImplementations adds it to the layout
// and to the text selection under the same interface id.
class UiTestSelectionSuite : public CPMUnknown<IUiTestSelectionSuite> {
public:
    using CPMUnknown::CPMUnknown;
    std::string Describe() const override
    {
        SelectionManager* m = SelectionManager::Get();
        // A text selection takes precedence, so items are counted only when there is none. A text
        // range from 3 to 8 gives "text:3-8"; two selected items without text give "items:2", and
        // nothing selected gives "items:0".
        if (m->HasTextSelection()) return "text:" + std::to_string(m->TextStart()) + "-" + std::to_string(m->TextEnd());
        // An int, as elsewhere here: to_string of other types would keep the library loaded.
        return "items:" + std::to_string(static_cast<int>(m->SelectedItems().size()));
    }
};

class SelectionLogger : public ActiveSelectionObserver {
public:
    void HandleSelectionChanged(const SelectionMessage&) override { Log("ui:selection:changed"); }
    void HandleSelectionAttributeChanged(const SelectionMessage& m) override
    {
        // Attribute changes that do not touch this plug-in's suite are dropped silently, whereas
        // HandleSelectionChanged logs each call.
        if (m.WasSuiteAffected(IID_IUITESTSELECTIONSUITE)) Log("ui:selection:attributes");
    }
};

// What the plug-in keeps between Startup, Shutdown and Unload. Shutdown empties timer and probe,
// and Unload then drops juce; components and timers must be gone before the JUCE initialiser is
// released. Declaring juce first also makes it the last member destroyed.
struct State {
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    SelectionLogger selection;
    std::unique_ptr<Probe> probe;
    std::unique_ptr<OnceTimer> timer;
};
State gState;

// Names the service that the class kBase + 0x10 offers; StartupShutdown sits on the same class and
// does the work.
class Provider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<ServiceID> GetServiceIDs() const override { return {kStartupShutdownService}; }
};

class StartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    // Starts one piece of work for each route into the host's loop. The paint is logged during
    // this call, while the command message, timer and async call are logged later, once the loop
    // dispatches them.
    void Startup() override
    {
        Log("ui:startup");
        gState.probe = std::make_unique<Probe>();
        gState.probe->setSize(8, 8);
        // Painting into an image runs paint synchronously, without a window. The size must be set
        // beforehand, as an empty component has nothing to paint. The image itself is discarded.
        static_cast<void>(gState.probe->createComponentSnapshot(gState.probe->getLocalBounds()));
        // Delivered asynchronously to handleCommandMessage, which logs "ui:component:7". The probe
        // must still exist by then, so it is held in gState rather than in a local variable.
        gState.probe->postCommandMessage(7);
        gState.timer = std::make_unique<OnceTimer>();
        gState.timer->startTimer(5);
        juce::MessageManager::callAsync([] { Log("ui:async"); });
        // No pointer is kept because JUCE owns the deletion: the DeletedAtShutdown base registers
        // the object, and JUCE deletes it when it shuts down.
        new Keeper;
        // The second thread just posts; the lambda that logs is run by the loop. Joining at once
        // means that no thread of this plug-in outlives Startup.
        std::thread([] { Session::Get()->Loop().Post([] { Log("ui:posted"); }); }).join();
        // The task is found on the session object because RegisterImplementations adds it there
        // under IID_IUITESTIDLE. Shutdown looks it up the same way to uninstall it.
        InterfacePtr<IIdleTask> task(Session::Get()->GetSessionObject(), IID_IUITESTIDLE);
        if (task) task->InstallTask(0);
        // The manager is given the address of a member of gState, so Shutdown has to detach the
        // same address before the library can go away.
        SelectionManager::Get()->AttachObserver(&gState.selection);
    }
    // Undoes Startup while JUCE is still initialised: first the links held by the host (idle task
    // and observer), then the timer and the probe. The log line comes last, so it marks the end of
    // this clean-up.
    void Shutdown() override
    {
        InterfacePtr<IIdleTask> task(Session::Get()->GetSessionObject(), IID_IUITESTIDLE);
        if (task) task->UninstallTask();
        SelectionManager::Get()->DetachObserver(&gState.selection);
        gState.timer.reset();
        gState.probe.reset();
        Log("ui:shutdown");
    }
};

class IdleTask : public CPMUnknown<IIdleTask> {
public:
    using CPMUnknown::CPMUnknown;
    uint32_t RunTask(uint32_t) override
    {
        Log("ui:idle");
        return kEndOfTime;
    }
    std::string TaskName() const override { return "HostTestUI"; }
};

// The palette's panel: a fixed picture, at least 200 x 150.
class TestPanel : public juce::Component {
public:
    // Its children stay hidden (the picture is the panel's own); `palette components`
    // lists them.
    TestPanel()
    {
        // An opaque component promises JUCE that it covers its whole area, which the fillAll at
        // the start of paint does. If that fill is removed or made translucent, this must change
        // too.
        setOpaque(true);
        setName("TestPanel");
        mCaption.setName("caption");
        mCaption.setText("Say \"hi\"", juce::dontSendNotification);
        mCaption.setColour(juce::Label::textColourId, juce::Colour(0xff112233));
        mCaption.setBounds(10, 10, 50, 20);
        mToggle.setName("toggle");
        mToggle.setButtonText("On");
        mToggle.setToggleState(true, juce::dontSendNotification);
        mGroup.setName("group");
        mGroup.setBounds(0, 40, 200, 60);
        mCombo.setName("combo");
        mCombo.addItem("a", 1);
        mCombo.addItem("b", 2);
        mCombo.setTextWhenNothingSelected("pick");
        mCombo.setBounds(5, 5, 100, 20);
        mSlider.setName("slider");
        // The range has to come before the value: a JUCE slider limits its value to the range, and
        // the default one ends at 10. With 0 to 100 in steps of 0.5, 12.5 is kept exactly.
        mSlider.setRange(0, 100, 0.5);
        mSlider.setValue(12.5, juce::dontSendNotification);
        mSlider.setEnabled(false);
        // addChildComponent, unlike addAndMakeVisible, leaves the child hidden. The combo and the
        // slider hang under the group, so the tree is two levels deep.
        mGroup.addChildComponent(mCombo);
        mGroup.addChildComponent(mSlider);
        addChildComponent(mCaption);
        addChildComponent(mToggle);
        addChildComponent(mGroup);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xfff4f1de));
        g.setColour(juce::Colour(0xff3d405b));
        g.drawRect(getLocalBounds(), 2);
        g.setColour(juce::Colour(0xffe07a5f));
        g.fillRect(12, 12, 60, 40);
        g.setColour(juce::Colour(0xff81b29a));
        g.fillEllipse(84.0f, 12.0f, 40.0f, 40.0f);
        g.setColour(juce::Colour(0xff3d405b));
        // The bar keeps 12 px free on both sides, so a panel 200 px wide gives a bar of 176 px.
        g.fillRect(12, 64, getWidth() - 24, 6);
    }
    // Each side is raised on its own, without keeping the proportions: 120 x 300 becomes 200 x
    // 300.
    juce::Point<int> Constrain(juce::Point<int> size) const { return {std::max(size.x, 200), std::max(size.y, 150)}; }

private:
    juce::Label mCaption;
    juce::ToggleButton mToggle;
    juce::Component mGroup;
    juce::ComboBox mCombo;
    juce::Slider mSlider;
};

// Ties the life of a JUCE panel to the palette's window. The panel is made by whichever comes
// first, a frame or a usable window, and is deleted when the window goes or the view is destroyed.
// SetFrame and WindowChanged both end in PlacePanel, so the panel follows the view's box.
class TestPaletteView : public DVControlView {
public:
    using DVControlView::DVControlView;
    ~TestPaletteView() override { DeletePanel(); }

    void SetFrame(const PMRect& frame, bool invalidate) override
    {
        if (!mPanel) mPanel = std::make_unique<TestPanel>();
        // The base takes the frame first because PlacePanel reads the box back through GetBBox.
        DVControlView::SetFrame(frame, invalidate);
        PlacePanel();
    }

    void WindowChanged() override
    {
        DVControlView::WindowChanged();
        InterfacePtr<IWindow> window(static_cast<IWindow*>(QueryParentFor(IID_IWINDOW)));
        // Without a window the panel is removed at once. Clearing mAttached makes the next window
        // count as new, even if it has the same address as the old one.
        if (!window) {
            DeletePanel();
            mAttached = nullptr;
            return;
        }
        // Further notices about the window already in use end here, so the panel is not added to
        // the desktop again.
        if (window.get() == mAttached) return;
        const NativeWindow parent = ContentParentOf(*window.get());
        // mAttached is left as it was, so the check above does not block a later attempt with this
        // window.
        if (!parent) return; // tried again at the next change
        // The panel may be missing here: no frame has been set yet, or an earlier loss of the
        // window deleted it.
        if (!mPanel) mPanel = std::make_unique<TestPanel>();
        if (IsVisible()) mPanel->setVisible(true);
        // Given a native parent, JUCE creates the panel's own window inside it instead of a
        // top-level one.
        mPanel->addToDesktop(0, reinterpret_cast<void*>(parent));
        PlacePanel();
        mAttached = window.get();
    }

    // Before the panel exists the size passes unchanged. Otherwise fractions are cut off before
    // the minimum applies: 250.7 x 99.5 becomes 250 x 150.
    PMPoint ConstrainDimensions(const PMPoint& dimensions) const override
    {
        if (!mPanel) return dimensions;
        auto allowed = mPanel->Constrain({static_cast<int>(dimensions.x), static_cast<int>(dimensions.y)});
        return {double(allowed.x), double(allowed.y)};
    }

private:
    void PlacePanel()
    {
        if (!mPanel) return;
        const PMRect b = GetBBox();
        mPanel->setBounds(int(b.left), int(b.top), int(b.Width()), int(b.Height()));
    }
    // Takes the panel off the desktop before destroying it. It may be called repeatedly or without
    // a panel, as happens when the view is destroyed after losing its window.
    void DeletePanel()
    {
        if (mPanel && mPanel->isOnDesktop()) mPanel->removeFromDesktop();
        mPanel.reset();
    }

    std::unique_ptr<TestPanel> mPanel;
    // The window the panel was last attached to. It is just compared with the current one and
    // never dereferenced, so it does not keep the window alive.
    const IWindow* mAttached = nullptr;
};

constexpr uint32_t kProgressOpenAction = kBase + 0x63, kProgressCloseAction = kBase + 0x64;

// The range bar the progress-open action makes; it lives until the progress-close action
// or Unload.
std::unique_ptr<RangeProgressBar> gProgress;

// The component of the test actions: shows them checked, logs when they run; the progress
// actions open and close a range bar.
class TestActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(const ActionContext&, ActionStateList* list, PMPoint, IPMUnknown*) override
    {
        // Marks every action in the list alike, without looking at its id, so the component must
        // be given to test actions alone.
        for (int32_t i = 0; i < list->Length(); ++i) list->SetNthActionState(i, kActionEnabledChecked);
    }
    void DoAction(const ActionContext&, ActionID action, PMPoint, IPMUnknown*) override
    {
        // The id is logged in decimal, before any progress bar changes: "Test Action", 0xD062,
        // appears as "ui:action:53346".
        Log("ui:action:" + std::to_string(static_cast<int>(action.Get())));
        if (action.Get() == kProgressOpenAction) {
            // If a bar is already open, the new one is constructed before the assignment destroys
            // the old one, so two exist for a moment.
            gProgress = std::make_unique<RangeProgressBar>(PMString(L"UI Test Progress"), 0, 10);
            gProgress->SetTaskText(PMString(L"UI Test Progress 3/10"));
            // The position matches the fixed text above, 3 in a range of 0 to 10; changing one
            // means changing the other.
            gProgress->SetPosition(3);
        } else if (action.Get() == kProgressCloseAction) {
            gProgress.reset();
        }
    }
};

// Announces the draw-event service for the class kBase + 0x40, on which OverlayHandler does the
// drawing.
class OverlayProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<ServiceID> GetServiceIDs() const override { return {kDrawEventService}; }
};

class OverlayHandler : public CPMUnknown<IDrwEvtHandler> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(DrawEventDispatcher* d) override
    {
        (void)d->RegisterHandler(kEndPageMessage, this, 1);
        (void)d->RegisterHandler(kEndSpreadMessage, this, 1);
    }
    // Must name the same messages as Register; a message added there needs its counterpart here.
    void Unregister(DrawEventDispatcher* d) override
    {
        d->UnregisterHandler(kEndPageMessage, this);
        d->UnregisterHandler(kEndSpreadMessage, this);
    }
    bool HandleEvent(int32_t message, DrawEventData* data) override
    {
        // Skips drawing when there is no data or port, when bit 0x200 is set in the flags, or when
        // the view port is for PDF or printing, so the overlay stays out of such output.
        if (!data || !data->port || (data->flags & 0x200) || data->viewPort.pdf || data->viewPort.printing) return false;
        GraphicsPort& port = *data->port;
        if (message == kEndPageMessage) {
            // The database pointer is tested before the lookup, and the lookup's result
            // afterwards, since the object may not resolve to a page.
            auto* page = data->object.db ? data->object.db->Get<Page>(data->object.uid) : nullptr;
            if (!page) return false;
            const PMRect r = page->InnerBounds();
            port.Save();
            port.SetRGBColor(1, 0, 0);
            port.SetLineWidth(5);
            // A stroke is centred on its path, so half the line width of 5 is the inset. On a page
            // whose left edge is at 0 the line runs at 2.5 and covers 0 to 5, staying inside the
            // page.
            port.StrokeRect({r.left + 2.5, r.top + 2.5, r.right - 2.5, r.bottom - 2.5});
            port.Restore();
        } else if (message == kEndSpreadMessage) {
            port.Save();
            port.SetRGBColor(0, 0, 1);
            port.SetOpacity(0.3);
            port.FillRect({-150, -40, 150, 0});
            // Back to full opacity, so that just the band is translucent and the curve and label
            // are not. Restore then returns the port to its state before Save.
            port.SetOpacity(1);
            port.SetLineWidth(2);
            port.NewPath();
            port.MoveTo(-150, 20);
            port.CurveTo(-75, -30, 75, 70, 150, 20);
            port.CurveTo(180, 0, 150, -20);
            port.Stroke();
            port.SelectFont(UIFontManager::Get().QueryFont(UIFontManager::kTestFontName), 14);
            port.ShowText(L"Overlay", -140, -15);
            port.Restore();
        }
        // The result is false on every path, whether or not something was drawn.
        return false;
    }
};

// A tool whose tracker logs its calls with pasteboard points (whole points: the same
// window points give the same lines from the screen and from a script).
constexpr ClassID kTestTool{kBase + 0xB0}, kTestTracker{kBase + 0xB1}, kTestTrackerRegister{kBase + 0xB2};
constexpr ClassID kTestToolSlot{kBase + 0xBF};

// The casts cut towards zero rather than round: 12.9,-3.7 is logged as "12,-3".
std::string LogPoint(PMPoint p)
{
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

class TestTool : public CTool {
public:
    explicit TestTool(HostObject* boss) : CTool(boss, kToolCreationTool) {}
};

// Adds log lines around CTracker, which still does the tracking; each override passes its call on
// to the base.
class TestTracker : public CTracker {
public:
    using CTracker::CTracker;
    bool StartTracking(const HostEvent& e) override
    {
        // If the base refuses to start, no begin line is logged and the refusal is returned.
        if (!CTracker::StartTracking(e)) return false;
        Log("ui:track:begin " + LogPoint(fStartPoint));
        return true;
    }
    void ContinueTracking(PMPoint p, bool moved) override
    {
        CTracker::ContinueTracking(p, moved);
        // The screen may repeat a point; only moves to a new whole point are logged.
        const std::string at = LogPoint(p);
        // The base has already received the point, so this filter affects the log alone. Moves to
        // 10.2,5.1 and then 10.8,5.9 both read "10,5" and give one line.
        if (!moved || at == mLast) return;
        mLast = at;
        Log("ui:track:continue " + at);
    }
    bool FinishTracking() override
    {
        // Logged before the base finishes, while the start and current points are still those of
        // the track.
        Log("ui:track:end " + LogPoint(fStartPoint) + " " + LogPoint(fCurrentPoint));
        return CTracker::FinishTracking();
    }
    void AbortTracking() override
    {
        Log("ui:track:abort");
        CTracker::AbortTracking();
    }

private:
    std::string mLast;
};

class TestTrackerRegister : public CPMUnknown<ITrackerRegister> {
public:
    using CPMUnknown::CPMUnknown;
    // Links tool and tracker for the layout widget; the ids must be those of the classes
    // registered in RegisterImplementations.
    void Register(TrackerFactory* f) override { f->InstallTracker(kLayoutWidgetBoss, kTestTool, kTestTracker); }
};

template <class T, class I>
ImplementationEntry Entry(uint32_t id)
{
    return {ImplementationID(id),
            [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new T(boss)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(T); },
            nullptr,
            PluginID()};
}

class UiTestPlugIn : public IPlugIn {
public:
    bool Load(Session*) override
    {
        // Only the counted initialiser: the host's count keeps JUCE up after Unload.
        gState.juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        Log("ui:load");
        return true;
    }
    bool Unload() override
    {
        Log("ui:unload");
        // The progress bar goes while the plug-in still holds its JUCE initialiser, which is
        // released on the next line.
        gProgress.reset();
        gState.juce.reset();
        return true;
    }
    PluginID GetPluginID() const override { return mId; }
    void SetPluginID(PluginID id) override { mId = id; }
    PluginID DeclaredPluginID() const override { return PluginID(kBase); }
    // Implementations are registered first, and classes and add-ins then refer to them by id. An
    // id must agree in both places. The calls that return a text report failure through it, an
    // empty text meaning success; a failure is logged and the remaining registrations go on.
    void RegisterImplementations(PlugInRegistrar& r) override
    {
        r.RegisterImplementation(Entry<Provider, IK2ServiceProvider>(kBase + 1));
        r.RegisterImplementation(Entry<StartupShutdown, IStartupShutdownService>(kBase + 2));
        r.RegisterImplementation(Entry<IdleTask, IIdleTask>(kBase + 3));
        r.RegisterClass({ClassID(kBase + 0x10), ClassID(),
                         {{IID_IK2SERVICEPROVIDER, ImplementationID(kBase + 1)},
                          {IID_ISTARTUPSHUTDOWN, ImplementationID(kBase + 2)}}});
        r.RegisterAddIn({kSessionBoss, {{IID_IUITESTIDLE, ImplementationID(kBase + 3)}}});
        r.RegisterImplementation(Entry<TestPaletteView, IControlView>(kBase + 4));
        // Based on kControlViewBoss, with TestPaletteView supplied as its control view.
        r.RegisterClass({ClassID(kBase + 0x20), kControlViewBoss, {{IID_ICONTROLVIEW, ImplementationID(kBase + 4)}}});
        r.RegisterImplementation(Entry<OverlayProvider, IK2ServiceProvider>(kBase + 5));
        r.RegisterImplementation(Entry<OverlayHandler, IDrwEvtHandler>(kBase + 6));
        r.RegisterClass({ClassID(kBase + 0x40), ClassID(),
                         {{IID_IK2SERVICEPROVIDER, ImplementationID(kBase + 5)},
                          {IID_IDRWEVTHANDLER, ImplementationID(kBase + 6)}}});
        RegisterStringTable(r.GetPluginID(), UILanguage::kEnglish, {{L"kHostTestPaletteKey", L"Test Palette"}});
        PaletteDefinition palette;
        palette.id = WidgetID(kBase + 0x30);
        // The title is the key from the string table registered just above, whose English text is
        // "Test Palette"; both spellings must match.
        palette.title = L"kHostTestPaletteKey";
        palette.panelClass = kPalettePanelBoss;
        palette.views = {{ClassID(kBase + 0x20), WidgetID(kBase + 0x31)}};
        palette.size = {240, 180};
        palette.shownAtStart = true;
        if (auto e = RegisterPalette(r.GetPluginID(), palette); !e.empty()) Log("ui:palette:" + e);
        r.RegisterImplementation(Entry<TestActionComponent, IActionComponent>(kBase + 0x60));
        r.RegisterClass({ClassID(kBase + 0x61), ClassID(), {{IID_IACTIONCOMPONENT, ImplementationID(kBase + 0x60)}}});
        if (std::string e = RegisterAction(r.GetPluginID(), {ActionID(kBase + 0x62), L"Main:&Test", L"Test Action",
                                                             ClassID(kBase + 0x61)}); !e.empty())
            Log("ui:action-refused:" + e);
        // Both progress actions share the component class of "Test Action", and DoAction tells
        // them apart by id. Spelling out std::pair for the first element gives the list its type,
        // so the second can be plain braces.
        for (auto [id, text] : {std::pair{kProgressOpenAction, L"Open Progress"}, {kProgressCloseAction, L"Close Progress"}})
            if (std::string e = RegisterAction(r.GetPluginID(), {ActionID(id), L"Main:&Test", text,
                                                                 ClassID(kBase + 0x61)}); !e.empty())
                Log("ui:action-refused:" + e);
        r.RegisterImplementation(Entry<UiTestSelectionSuite, IUiTestSelectionSuite>(kBase + 0xA0));
        r.RegisterAddIn({kLayoutSelectionBoss, {{IID_IUITESTSELECTIONSUITE, ImplementationID(kBase + 0xA0)}}});
        r.RegisterAddIn({kTextSelectionBoss, {{IID_IUITESTSELECTIONSUITE, ImplementationID(kBase + 0xA0)}}});
        r.RegisterImplementation(Entry<TestTool, ITool>(kBase + 0xB3));
        r.RegisterImplementation(Entry<TestTracker, ITracker>(kBase + 0xB4));
        r.RegisterImplementation(Entry<TestTrackerRegister, ITrackerRegister>(kBase + 0xB5));
        r.RegisterClass({kTestTool, ClassID(), {{IID_ITOOL, ImplementationID(kBase + 0xB3)}}});
        r.RegisterClass({kTestTracker, ClassID(), {{IID_ITRACKER, ImplementationID(kBase + 0xB4)}}});
        r.RegisterClass({kTestTrackerRegister, ClassID(), {{IID_ITRACKERREGISTER, ImplementationID(kBase + 0xB5)}}});
        if (std::string e = RegisterTool(r.GetPluginID(), {kTestTool, kTestToolSlot, PMString(L"Test Tool")}); !e.empty())
            Log("ui:tool-refused:" + e);
    }

private:
    // The id handed over through SetPluginID, which GetPluginID returns; DeclaredPluginID gives
    // the constant kBase regardless.
    PluginID mId;
};

// A static object, so the pointer that GetPlugIn hands out is not the caller's to delete and is
// valid only while the library is loaded.
UiTestPlugIn gPlugIn;

// Runs when the library closes: during the session when the host closes it, or at exit.
__attribute__((destructor)) void OnClose() { Log(Session::Get() ? "ui:closed:in-session" : "ui:closed:at-exit"); }
} // namespace

// Needs default visibility because the rest of the library is built hidden, and C linkage so that
// it can be looked up by its plain name.
extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() { return &gPlugIn; }
