// Drag and drop from a palette onto page items of a layout view through the host's
// controller, and the extension event bus with events from a worker thread.
#include "app/PlugIn.h"
#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"
#include "ui/DialogController.h"
#include "ui/DragDropController.h"
#include "ui/DragFeedback.h"
#include "ui/DVControlView.h"
#include "ui/EventBus.h"
#include "ui/EventBusPanel.h"
#include "ui/JuceWindowFrame.h"
#include "ui/LayoutView.h"
#include "ui/PaletteDragRouter.h"
#include "ui/PaletteManager.h"
#include "ui/SuppressedUI.h"
#include "ui/UIRegistrations.h"

#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace host;

namespace drag_drop_test {

// Everything the tests register carries this owner, so TearDown can remove it all with one call.
constexpr PluginID kOwner{0xE700};
constexpr PMFlavor kBinaryFlavor = 0x4D46;
constexpr InterfaceID IID_ISCRAPDATA{0xE7F0};
constexpr ImplementationID kViewImpl{0xE701}, kSourceImpl{0xE702}, kHandlerImpl{0xE703}, kScrapImpl{0xE704},
    kHelperImpl{0xE705}, kSuppressImpl{0xE706};
constexpr ClassID kViewBoss{0xE710}, kHandlerBoss{0xE711}, kHelperBoss{0xE712}, kSuppressBoss{0xE713};
constexpr WidgetID kPalette{0xE720}, kView{0xE721};

// The palette's state: the binaries selected in its list (the list fills its top 100
// points), whether a suppressed-UI service disables drags, what drops placed.
std::vector<int32_t> gSelected;
// Read by Suppress when the controller asks, so a test can switch drags off without registering
// anything again.
bool gSuppressDrags = false;
std::filesystem::path gImage;
// Written by Helper only after the image is in the frame, so an entry here means that the whole
// drop went through.
std::map<UID, int32_t> gBinaryOf;
// Counts the end commands sent to Source; the tests compare it with the number of drags that
// started, however these finished.
int gEndCommands = 0;

// The data that travels with a drag. It sits on the same boss as the exchange handler, so whoever
// holds the handler can reach it by interface ID.
class IScrapData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISCRAPDATA;
    virtual void SetBinaryId(int32_t id) = 0;
    virtual int32_t GetBinaryId() const = 0;
};

class ScrapData : public CPMUnknown<IScrapData> {
public:
    using CPMUnknown::CPMUnknown;
    // Holds one ID, so each call replaces the one before.
    void SetBinaryId(int32_t id) override { mId = id; }
    int32_t GetBinaryId() const override { return mId; }

private:
    int32_t mId = 0;
};

class Handler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    PMFlavor GetFlavor() const override { return kBinaryFlavor; }
};

// Drags the selected binaries from the list; only the last one travels.
class Source : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    // Takes presses in the top 100 points only: y 40 starts a drag, y 200 and y 140 in the tests
    // do not.
    bool WillDrag(const DragMouseEvent& e) const override { return e.where.y < 100; }
    // Fills the scrap, then makes its handler the source handler, then promises the flavor on the
    // drag item. Returning false at any step keeps the drag from starting, which the controller
    // logs as "no content".
    bool DoAddDragContent(IDragDropController* controller) override
    {
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kBinaryFlavor));
        // The controller hands out handlers only while a drag runs, so null is a normal answer
        // here.
        if (!handler) return false;
        InterfacePtr<IScrapData> scrap(handler.get(), IID_ISCRAPDATA);
        // An empty selection ends here, before the controller is given a handler or an item.
        if (!scrap || gSelected.empty()) return false;
        // Each pass overwrites the last: with 11, 12 and 13 selected, 13 is what the drop reads.
        for (int32_t id : gSelected) scrap->SetBinaryId(id);
        controller->SetSourceHandler(handler.get());
        return controller->AddDragItemFlavor(controller->NewDragItem(1), kBinaryFlavor);
    }
    DragRegion DoMakeDragOutlineRegion() const override { return {}; }
    ErrorCode ProcessDragDropCommand(IDragDropController*, DragDrop::DragDropCommand c) override
    {
        // Sent after a drop, a refused drop and an abort alike; other commands are accepted
        // without action.
        if (c == DragDrop::kDragEndCommand) ++gEndCommands;
        return kSuccess;
    }
};

const std::wstring kTextFrameReason = L"A text frame takes no binary.";

// Takes binaries on graphic frames: places the image and notes the frame's binary; says
// why it refuses a text frame.
class Helper : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;
    // Decides from the flavor and the item under the pointer, and changes nothing. It is asked
    // while the drag moves and again at the drop, so it must give the same answer for the same
    // target.
    DragDrop::TargetResponse CouldAcceptTypes(const IDragDropTarget* target, DataObjectIterator* it,
                                              const IDragDropSource*, const IDragDropController*) const override
    {
        if (!it || it->DataExists(kBinaryFlavor) != DragDrop::kCanProvide) return DragDrop::kWontAcceptTargetResponse;
        const UIDRef ref = target->GetTargetRef();
        // Over the bare page the target has no item and the reference is null, so the database
        // must not be touched.
        auto* item = ref.IsNull() ? nullptr : ref.db->Get<PageItem>(ref.uid);
        if (item && item->IsTextFrame()) {
            // Only the reason is set, since a default response already counts as a refusal.
            DragDrop::TargetResponse refusal;
            refusal.reason = kTextFrameReason;
            return refusal;
        }
        // Placed content and groups are turned down, leaving graphic frames. A filled frame still
        // passes, because the frame itself is then the target and not the image in it.
        if (!item || item->IsPlacedContent() || item->IsGroup()) return DragDrop::kWontAcceptTargetResponse;
        return {DragDrop::kCanProvide, DragDrop::kDropCopy, {}};
    }
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::DragDropCommand command) override
    {
        if (command != DragDrop::kDropCommand) return kFailure;
        // The data must be taken in before the target handler is asked for: without a drop that
        // handler is null.
        if (controller->InternalizeDrag(kBinaryFlavor, 0) != kSuccess) return kFailure;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
        InterfacePtr<IScrapData> scrap(handler.get(), IID_ISCRAPDATA);
        if (!scrap) return kFailure;
        const UIDRef frame = target->GetTargetRef();
        // The frame's binary is noted only after this succeeds, so a failed placement leaves the
        // old entry alone.
        if (Place::PlaceFileInFrame(frame.db, gImage, frame.uid) != kSuccess) return kFailure;
        gBinaryOf[frame.uid] = scrap->GetBinaryId();
        return kSuccess;
    }
};

class Suppress : public CSuppressedUI {
public:
    using CSuppressedUI::CSuppressedUI;
    bool IsDragDropDisabled(IPMUnknown*) override { return gSuppressDrags; }
};

template <class Impl, class I>
ImplementationEntry Entry(ImplementationID id)
{
    // The new object goes out by way of I, and the deleter goes back by the same two casts, so
    // that Impl's own destructor runs on the right address.
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new Impl(boss)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, nullptr, kOwner};
}

// Registers the palette, its drag source, the handler and the drop helper for each test, then
// opens a session with a one-page document. The tests share the globals above, which SetUp puts
// back to their starting values.
class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so a leftover selection or count would show in the next one.
        gSelected.clear();
        gSuppressDrags = false;
        gBinaryOf.clear();
        gEndCommands = 0;
        ObjectModel& om = GetObjectModel();
        // Implementations go in first, since the classes below refer to them by ID.
        ASSERT_EQ(om.RegisterImplementation(Entry<DVControlView, IControlView>(kViewImpl)), "");
        ASSERT_EQ(om.RegisterImplementation(Entry<Source, IDragDropSource>(kSourceImpl)), "");
        ASSERT_EQ(om.RegisterImplementation(Entry<Handler, IDataExchangeHandler>(kHandlerImpl)), "");
        ASSERT_EQ(om.RegisterImplementation(Entry<ScrapData, IScrapData>(kScrapImpl)), "");
        ASSERT_EQ(om.RegisterImplementation(Entry<Helper, IDragDropTargetFlavorHelper>(kHelperImpl)), "");
        ASSERT_EQ(om.RegisterImplementation(Entry<Suppress, ISuppressedUI>(kSuppressImpl)), "");
        // View and drag source share one boss: the widget a test finds in the panel can be passed
        // to the controller as the source.
        ASSERT_EQ(om.RegisterClass({kViewBoss, kControlViewBoss,
                                    {{IID_ICONTROLVIEW, kViewImpl}, {IID_IDRAGDROPSOURCE, kSourceImpl}}}, kOwner), "");
        // Handler and scrap share a boss so that Source and Helper can get from one to the other.
        ASSERT_EQ(om.RegisterClass({kHandlerBoss, ClassID(),
                                    {{IID_IDATAEXCHANGEHANDLER, kHandlerImpl}, {IID_ISCRAPDATA, kScrapImpl}}}, kOwner), "");
        ASSERT_EQ(om.RegisterClass({kHelperBoss, ClassID(), {{IID_IDRAGDROPTARGETFLAVORHELPER, kHelperImpl}}}, kOwner), "");
        ASSERT_EQ(om.RegisterClass({kSuppressBoss, ClassID(), {{IID_ISUPPRESSEDUI, kSuppressImpl}}}, kOwner), "");
        PaletteDefinition def;
        def.id = kPalette;
        def.title = L"Binaries";
        def.panelClass = kPalettePanelBoss;
        // One widget with the ID kView, which the tests look up and which the log shows as 0xE721.
        def.views = {{kViewBoss, kView}};
        def.size = {200, 300};
        ASSERT_EQ(RegisterPalette(kOwner, def), "");

        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        // A static, so the library is initialized once per process and before the first image is
        // made, however many tests run.
        static bool magick = (Magick::InitializeMagick(nullptr), true);
        (void)magick;
        // Written into the temporary home, so each test has a fresh file and the path is valid
        // only until TearDown.
        gImage = std::filesystem::path(home->Path().string()) / "binary.png";
        Magick::Image image(Magick::Geometry(8, 6), Magick::Color("blue"));
        image.write(gImage.string());
        DocumentSetup setup;
        setup.pages = 1;
        setup.pageWidth = 400;
        setup.pageHeight = 300;
        db = session->NewDocument(setup).db;
    }
    // Also runs when an ASSERT in SetUp failed, so session and home may still be null; reset
    // accepts that. The classes are unregistered last, after the session that used them is gone.
    void TearDown() override
    {
        session.reset();
        home.reset();
        UnregisterPlugInEverywhere(kOwner);
    }
    // Makes an item on the spread of the only page. The rectangle is left, top, right, bottom in
    // spread coordinates, whose origin the tests treat as the middle of the 400 by 300 page.
    UID Item(ClassID cls, PMRect r, ItemShape shape = ItemShape::kGraphicFrame)
    {
        const UID page = GetDocument(db)->Pages()[0];
        UID uid = kInvalidUID;
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a
        // failure the test goes on with whatever uid holds.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, db->Get<Page>(page)->GetSpread()), cls, r, shape, &uid),
                  kSuccess);
        return uid;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
};

// A drag from the palette's list onto each kind of target, and drags that never start.
TEST_F(DragDropTest, DragFromPaletteOntoFrame)
{
    PaletteManager palettes;
    ASSERT_TRUE(palettes.Show(kPalette));
    InterfacePtr<IPanelControlData> panel = QueryAs<IPanelControlData>(palettes.GetPanel(kPalette));
    ASSERT_TRUE(panel);
    ObjRef<HostObject> source = panel->FindWidget(kView);
    ASSERT_TRUE(source);

    // Three frames fill three quarters of the page, and the drop points are their centers: x from
    // -180 to -20 and y from -130 to -10 give (-100, -70). The fourth quarter, around (100, 70),
    // stays empty for the drop that finds no item.
    const UID empty = Item(kSplineItemBoss, {-180, -130, -20, -10});
    const UID filled = Item(kSplineItemBoss, {20, -130, 180, -10});
    ASSERT_EQ(Place::PlaceFileInFrame(db, gImage, filled), kSuccess);
    // A starting value the drop must replace, so that 21 at the end proves the filled frame was
    // updated.
    gBinaryOf[filled] = 7;
    const UID text = Item(kTextFrameBoss, {-180, 10, -20, 130}, ItemShape::kRectangle);
    LayoutView view(db, {0, 0, 800, 600});
    // Goes from spread to pasteboard to window coordinates, as the view expects a drop point in
    // its own window.
    auto at = [&](PMPoint spreadPoint) {
        const UID spread = db->Get<Page>(GetDocument(db)->Pages()[0])->GetSpread();
        return view.PasteboardToWindow(db->Get<Spread>(spread)->SpreadToPasteboard().Transform(spreadPoint));
    };

    DragDropController controller;
    struct Case {
        std::string what;
        std::vector<int32_t> selected;
        PMPoint press;   // in the palette's window
        PMPoint dropAt;  // spread coordinates
        bool suppressed;
        ErrorCode result;
        std::string log;
    } cases[] = {
        {"three selected onto an empty frame: the last travels", {11, 12, 13}, {50, 40}, {-100, -70}, false, kSuccess,
         "start 0xE721|over " + std::to_string(empty) + " accept|drop " + std::to_string(empty) + " 0"},
        {"onto a frame holding an image: replaced", {21}, {50, 40}, {100, -70}, false, kSuccess,
         "start 0xE721|over " + std::to_string(filled) + " accept|drop " + std::to_string(filled) + " 0"},
        {"onto a text frame: refused", {31}, {50, 40}, {-100, 70}, false, kFailure,
         "start 0xE721|over " + std::to_string(text) + " refuse|drop " + std::to_string(text) + " 1"},
        {"onto the page where no item is: refused", {31}, {100, 70}, {100, 70}, false, kFailure,
         "start 0xE721|over view refuse|drop view 1"},
        {"nothing selected: no drag", {}, {50, 40}, {-100, -70}, false, kFailure, "refused 0xE721: no content"},
        {"press outside the list: no drag", {41}, {50, 200}, {-100, -70}, false, kFailure,
         "refused 0xE721: will not drag"},
        {"drag and drop suppressed: no drag", {41}, {50, 40}, {-100, -70}, true, kFailure,
         "refused 0xE721: suppressed"},
    };
    for (const Case& c : cases) {
        // Both globals are set before the run, because Source and Suppress read them while the
        // controller starts the drag.
        gSelected = c.selected;
        gSuppressDrags = c.suppressed;
        controller.ClearLog();
        EXPECT_EQ(controller.RunDrag(source.get(), c.press, view, at(c.dropAt)), c.result) << c.what;
        std::string log;
        // Joins the entries with bars so that one comparison checks their number, their order and
        // their text.
        for (const std::string& l : controller.Log()) log += (log.empty() ? "" : "|") + l;
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_FALSE(controller.IsDragging()) << c.what;
    }
    // Only the two accepted drops left an entry: 13 as the last of three selected, and 21 in place
    // of 7. The text frame is absent.
    EXPECT_EQ(gBinaryOf, (std::map<UID, int32_t>{{empty, 13}, {filled, 21}}));
    EXPECT_NE(Place::ContentOf(db, empty), kInvalidUID);
    EXPECT_EQ(Place::ContentOf(db, text), kInvalidUID);
    // The first four cases start a drag, two accepted and two refused; the last three are turned
    // down before a start and send no end command.
    EXPECT_EQ(gEndCommands, 4); // each drag that started was ended
}

// Mouse drags from screen points: press on the palette's list, move past the threshold
// onto the layout view, then release on the view, off it, or press Escape.
TEST_F(DragDropTest, MouseDragRoutedFromPaletteToView)
{
    PaletteManager palettes;
    ASSERT_TRUE(palettes.Show(kPalette));
    const PMRect frame = palettes.GetFrame(kPalette);
    // Screen coordinates: the title bar lies above the palette's content, so its height is added
    // to reach y 40 inside the list.
    const PMPoint list{frame.left + 50, frame.top + JuceWindowFrame::kTitleHeight + 40}; // (50,40) in the palette
    const UID empty = Item(kSplineItemBoss, {-180, -130, -20, -10});
    LayoutView view(db, {0, 0, 800, 600});
    const UID spread = db->Get<Page>(GetDocument(db)->Pages()[0])->GetSpread();
    // The router works with screen points, so the frame's center goes one step further than in the
    // test above, from window to screen.
    const PMPoint onFrame = view.WindowToGlobal(
        view.PasteboardToWindow(db->Get<Spread>(spread)->SpreadToPasteboard().Transform(PMPoint{-100, -70})));
    const std::string over = "over " + std::to_string(empty) + " accept";
    DragDropController controller;
    // The view is asked for through a function, so the router itself holds no view.
    PaletteDragRouter router(palettes, controller, [&] { return &view; });

    struct Case {
        std::string what;
        PMPoint press;
        std::vector<PMPoint> moves;
        bool escape;
        PMPoint release;
        std::string log;
    } cases[] = {
        {"a small move starts nothing; then onto the frame and dropped", list, {{list.x + 2, list.y + 1}, onFrame},
         false, onFrame, "start 0xE721|" + over + "|" + over + "|drop " + std::to_string(empty) + " 0"}, // the drop asks again
        {"released off the view: aborted", list, {onFrame, {900, 700}}, false, {900, 700},
         "start 0xE721|" + over + "|abort"},
        {"Escape: aborted, the release does nothing", list, {onFrame}, true, onFrame, "start 0xE721|" + over + "|abort"},
        {"moves only: nothing", list, {{list.x + 1, list.y}}, false, {list.x + 1, list.y}, ""},
        {"press outside the palette: nothing", {400, 300}, {onFrame}, false, onFrame, ""},
        {"press where the source declines: refused", {list.x, list.y + 100}, {onFrame}, false, onFrame,
         "refused 0xE721: will not drag"},
    };
    for (const Case& c : cases) {
        // The same single binary for every case, so the cases differ only in what the mouse does.
        gSelected = {11};
        controller.ClearLog();
        router.Press(c.press);
        // The drag starts in a move, not in the press: an offset of (2, 1) is too small and logs
        // nothing, while the jump to the frame logs both the start and the first target.
        for (PMPoint m : c.moves) router.Move(m);
        if (c.escape) router.Escape();
        // Called even after Escape, to show that a release without a running drag adds nothing to
        // the log.
        router.Release(c.release);
        std::string log;
        for (const std::string& l : controller.Log()) log += (log.empty() ? "" : "|") + l;
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_FALSE(controller.IsDragging()) << c.what;
    }
    // Of the six cases only the first one drops; the two aborted ones must leave no entry.
    EXPECT_EQ(gBinaryOf, (std::map<UID, int32_t>{{empty, 11}}));
    // Three drags started: the one dropped, the one released off the view and the one ended with
    // Escape.
    EXPECT_EQ(gEndCommands, 3);
}

// A refused drop says why: the helper's reason, else the controller's general one, shown
// while the drag is over the target and after the drop until the next press.
TEST_F(DragDropTest, ARefusedDropSaysWhy)
{
    PaletteManager palettes;
    ASSERT_TRUE(palettes.Show(kPalette));
    const PMRect frame = palettes.GetFrame(kPalette);
    const PMPoint list{frame.left + 50, frame.top + JuceWindowFrame::kTitleHeight + 40};
    const UID text = Item(kTextFrameBoss, {-180, 10, -20, 130}, ItemShape::kRectangle);
    LayoutView view(db, {0, 0, 800, 600});
    const UID spread = db->Get<Page>(GetDocument(db)->Pages()[0])->GetSpread();
    const auto global = [&](PMPoint spreadPoint) {
        return view.WindowToGlobal(view.PasteboardToWindow(db->Get<Spread>(spread)->SpreadToPasteboard().Transform(spreadPoint)));
    };
    DragDropController controller;
    PaletteDragRouter router(palettes, controller, [&] { return &view; });
    gSelected = {11};
    // Over the text frame Helper gives its own reason. At (100, 70) there is no item and Helper
    // gives none, so the general text appears.
    const struct {
        PMPoint at;
        std::wstring reason;
    } cases[] = {{global({-100, 70}), kTextFrameReason}, {global({100, 70}), L"Nothing here takes what you drag."}};
    for (const auto& c : cases) {
        router.Press(list);
        router.Move(c.at);
        // Checked before and after the release, because ending the drag must not take the message
        // away.
        EXPECT_EQ(DragFeedback::ShownReason(), c.reason) << "over the target";
        router.Release(c.at);
        EXPECT_EQ(DragFeedback::ShownReason(), c.reason) << "after the drop";
        EXPECT_FALSE(controller.IsDragging());
    }
    EXPECT_EQ(Place::ContentOf(db, text), kInvalidUID);
    EXPECT_TRUE(gBinaryOf.empty());
    // A point off the palette, so no new drag can begin: the press alone clears the text.
    router.Press({900, 700});
    EXPECT_EQ(DragFeedback::ShownReason(), L"") << "a press clears it";
}

// The controller's own rules: one drag at a time, no data without a drop, an abort ends
// the drag, handlers only while a drag runs.
TEST_F(DragDropTest, ControllerRefusesOutOfTurn)
{
    PaletteManager palettes;
    ASSERT_TRUE(palettes.Show(kPalette));
    ObjRef<HostObject> source = QueryAs<IPanelControlData>(palettes.GetPanel(kPalette))->FindWidget(kView);
    DragDropController controller;
    EXPECT_EQ(controller.QueryHandler(kBinaryFlavor), nullptr);
    gSelected = {5};
    // Started directly, without a view or router, so that the controller stays in the middle of a
    // drag for the checks below.
    ASSERT_TRUE(controller.StartDrag(source.get(), {{10, 10}, {10, 10}, 0}));
    // Refused because the first drag still runs, which must go on undisturbed.
    EXPECT_FALSE(controller.StartDrag(source.get(), {{10, 10}, {10, 10}, 0}));
    EXPECT_EQ(controller.InternalizeDrag(kBinaryFlavor, 0), kFailure); // not dropped yet
    EXPECT_EQ(controller.QueryTargetHandler(), nullptr);
    controller.Abort();
    EXPECT_FALSE(controller.IsDragging());
    // An abort sends the end command too, and exactly once; the refused second start added none.
    EXPECT_EQ(gEndCommands, 1);
    EXPECT_EQ(controller.Log().back(), "abort");
    LayoutView view(db, {0, 0, 800, 600});
    // With no drag running, a drop fails whatever lies under the point.
    EXPECT_EQ(controller.Drop(IDragDropTarget::At(view, {400, 300})), kFailure);
}

// Events dispatched on a worker thread reach listeners on the main thread, in order,
// from the loop; the panel stand-in sends and receives; removed listeners get nothing.
TEST_F(DragDropTest, EventBusFromWorkerThread)
{
    InterfacePtr<IEventBus> bus = QueryAs<IEventBus>(session->GetSessionObject());
    ASSERT_TRUE(bus);
    struct Got {
        std::vector<std::string> data;
        std::vector<std::string> senders;
        std::vector<std::thread::id> threads;
    } got;
    // Uses nothing but its arguments: results go through ctx, which points at the local `got` and
    // must stay valid as long as the listener is registered.
    EventCallback onOk = [](const ExtensionEvent& e, void* ctx) {
        auto* g = static_cast<Got*>(ctx);
        g->data.push_back(e.data);
        g->senders.push_back(e.extensionId);
        g->threads.push_back(std::this_thread::get_id());
    };
    // An empty event type and a null callback are both turned down, so neither leaves a listener
    // behind.
    EXPECT_FALSE(bus->AddEventListener("", onOk, &got));
    EXPECT_FALSE(bus->AddEventListener("t.okclicked", nullptr, &got));
    ASSERT_TRUE(bus->AddEventListener("t.okclicked", onOk, &got));
    // Adding the same type, callback and context again succeeds but has no effect; otherwise each
    // event would arrive twice and the data below would hold six entries.
    ASSERT_TRUE(bus->AddEventListener("t.okclicked", onOk, &got)); // once only
    EventBusPanel panel("t.panel", {"t.mathselected"});
    ASSERT_TRUE(panel.IsConnected());

    std::thread worker([&] {
        for (const char* d : {"1", "2", "3"}) EXPECT_TRUE(bus->DispatchEvent({"t.okclicked", 1, "IDSN", "t.worker", d}));
        EXPECT_TRUE(bus->DispatchEvent({"t.mathselected", 1, "IDSN", "t.plugin", "<math/>"}));
        // Nobody listens for this type, yet dispatching it succeeds; only the empty type on the
        // next line is refused.
        EXPECT_TRUE(bus->DispatchEvent({"t.other", 1, "IDSN", "t.plugin", "x"}));
        EXPECT_FALSE(bus->DispatchEvent({"", 1, "IDSN", "t.plugin", "x"}));
    });
    // After the join no other thread touches `got`, so the check that it is still empty cannot
    // race with the worker.
    worker.join();
    EXPECT_TRUE(got.data.empty()); // delivered by the loop, never by the dispatching thread
    session->Loop().RunUntilIdle();
    EXPECT_EQ(got.data, (std::vector<std::string>{"1", "2", "3"}));
    // Three copies of the current thread's ID: each callback ran on the thread that runs the loop,
    // though the events came from the worker.
    EXPECT_EQ(got.threads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    ASSERT_EQ(panel.Received().size(), 1u);
    EXPECT_EQ(panel.Received()[0].data, "<math/>");

    ASSERT_TRUE(panel.Send("t.okclicked", "<math>x</math>"));
    // The send itself succeeds; the event is left out only on receipt, so the count stays at the
    // one event from the worker.
    ASSERT_TRUE(panel.Send("t.mathselected", "own")); // the panel ignores its own events
    session->Loop().RunUntilIdle();
    EXPECT_EQ(got.data.back(), "<math>x</math>");
    EXPECT_EQ(got.senders.back(), "t.panel");
    EXPECT_EQ(panel.Received().size(), 1u);

    // Removed between dispatch and delivery: not called.
    ASSERT_TRUE(bus->DispatchEvent({"t.okclicked", 1, "IDSN", "t.worker", "late"}));
    // The event is already waiting when its listener goes, so the bus must look for listeners at
    // delivery and not at dispatch.
    bus->RemoveEventListener("t.okclicked", onOk, &got);
    session->Loop().RunUntilIdle();
    // Three events from the worker and one from the panel; "late" would have made it five.
    EXPECT_EQ(got.data.size(), 4u);
}

} // namespace drag_drop_test
