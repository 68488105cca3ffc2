// The annotation and autotag tools with TernCore's layer holders: the tool box, the key
// handlers and scripted drags through the host's tracking session (sketches, notes,
// selection, moves and resizes, regions and their blocks), the owner stamp and the
// offline login.
#include "DeskSession.h"
#include "OvAnnotOwnership.h"
#include "OvLocalLoginUtils.h"
#include "OvOverlayToolIDs.h"
#include "OvPasswordVerifier.h"
#include "TernLoginData.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/ITernAutotagDoc.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"

#include "ITernLoginData.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "model/Layout.h"
#include "ui/EventHandlerStack.h"
#include "ui/KeyFocus.h"
#include "ui/LayoutView.h"
#include "ui/RecordingPort.h"
#include "ui/ToolBox.h"
#include "ui/TrackerFactory.h"
#include "ui/TrackerSession.h"
#include "ui/VirtualKey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace overlaytoolstest {

using host::PMPoint;

class OverlayToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OvLocalLoginUtils::GetInstance(); // the shell's login report and request
        document = desk.NewSavedDocument(desk.home.Path() / "Docs" / "Tools.indd", 2);
        ASSERT_TRUE(document.IsValid());
        db = document.GetUIDRef().db;
        desk.session.SetFrontDocument(db);
        SetOffline(false); // a server login
        host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
        ASSERT_TRUE(prefs);
        prefs->SetShowAnnotLayer(true);
        prefs->SetShowAutotagLayer(true);
        host::SetKeyStates(0);
        host::GetToolBox().Load();
        host::TrackerSession::SetSpritePort(&port);
        view = std::make_unique<host::LayoutView>(db, host::PMRect{0, 0, 1400, 1000});
        view->CenterOn(ToPasteboard(Spread(0), {0, 0}));
        ASSERT_EQ(view->GetCurrentSpread(), Spread(0));
        user = static_cast<uint32_t>(TernLoginData::Instance().GetUserId());
    }
    void TearDown() override
    {
        host::TrackerSession::Abort();
        host::TrackerSession::SetSpritePort(nullptr);
        host::GetToolBox().Clear();
        host::GetEventDispatcher().Clear();
        host::SetKeyFocus(nullptr);
        host::SetKeyStates(0);
        view.reset();
        SetOffline(false);
        OvLocalLoginUtils::GetInstance().SetLoggedIn(false);
        OvLocalLoginUtils::GetInstance().CheckLogin(); // online: only clears a request
    }

    host::UID Spread(int i) const { return host::GetDocument(db)->Spreads()[static_cast<size_t>(i)]; }
    PMPoint ToPasteboard(host::UID spread, PMPoint p) const
    {
        return db->Get<host::Spread>(spread)->SpreadToPasteboard().Transform(p);
    }
    PMPoint Global(PMPoint spreadPoint, int spread = 0) const
    {
        return view->WindowToGlobal(view->PasteboardToWindow(ToPasteboard(Spread(spread), spreadPoint)));
    }
    // The page's half size: pages are centred on their spread's origin.
    PMPoint HalfPage() const
    {
        const host::PMRect r = host::Geometry::SpreadBounds(db, Spread(0));
        return {r.right, r.bottom};
    }
    void Choose(host::ClassID tool)
    {
        host::ToolBox& box = host::GetToolBox();
        ASSERT_TRUE(box.SetActiveTool(box.QueryTool(tool), host::kTextSelectionSlot));
    }
    static host::HostEvent Mouse(host::HostEvent::Type type, PMPoint global, uint32_t mods)
    {
        host::HostEvent e;
        e.type = type;
        e.global = global;
        e.modifiers = mods;
        return e;
    }
    // A drag through `points` (spread coordinates of spread `spread`) with `mods` held;
    // false when no tracking started. `between` runs after each move.
    bool Drag(const std::vector<PMPoint>& points, uint32_t mods = 0, int spread = 0,
              const std::function<void(size_t)>& between = {})
    {
        if (!host::TrackerSession::MouseDown(view.get(),
                                             Mouse(host::HostEvent::kLButtonDown, Global(points[0], spread), mods)))
            return false;
        for (size_t i = 1; i < points.size(); ++i) {
            host::TrackerSession::MouseDrag(Mouse(host::HostEvent::kMouseDrag, Global(points[i], spread), mods));
            if (between)
                between(i);
        }
        host::TrackerSession::MouseUp(Mouse(host::HostEvent::kLButtonUp, Global(points.back(), spread), mods));
        return true;
    }
    static bool Key(host::VirtualKey key, uint32_t mods = 0)
    {
        host::HostEvent e;
        e.type = host::HostEvent::kKeyDown;
        e.key = key;
        e.modifiers = mods;
        return host::TrackerSession::Key(e);
    }
    OvAnnotLayer* AnnotLayer(int spread = 0) const
    {
        host::InterfacePtr<IOvAnnotDataPersist> data(host::UIDRef(db, Spread(spread)));
        return data ? data->GetLayer() : nullptr;
    }
    TernAutotagLayer* AutotagLayer(int spread = 0) const
    {
        host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, Spread(spread)));
        return data ? data->GetLayer() : nullptr;
    }
    std::vector<OvAnnotShape*> Shapes(int spread = 0) const
    {
        std::vector<OvAnnotShape*> out;
        AnnotLayer(spread)->GetShapes(out);
        return out;
    }
    std::vector<TernAutotagShape*> Regions(int spread = 0) const
    {
        std::vector<TernAutotagShape*> out;
        AutotagLayer(spread)->GetShapes(out);
        return out;
    }
    // The regions stored in the spread's block.
    std::vector<host::PMRect> StoredRegions(int spread = 0) const
    {
        TernAutotagLayer stored(host::UIDRef(db, Spread(spread)));
        std::vector<TernAutotagShape*> live;
        stored.GetShapes(live);
        std::vector<host::PMRect> out;
        for (TernAutotagShape* r : live)
            out.push_back({r->GetX(), r->GetY(), r->GetX() + r->GetWidth(), r->GetY() + r->GetHeight()});
        return out;
    }
    OvAnnotTextShape* AddNote(double x, double y, uint32_t owner, bool selected)
    {
        host::DatabaseTransaction txn(db);
        auto* note = new OvAnnotTextShape(x, y, 50, 40);
        note->SetOwner(owner, L"ana", L"");
        AnnotLayer()->AddShape(note);
        if (selected)
            AnnotLayer()->Select(note);
        return note;
    }
    void SetOffline(bool offline)
    {
        host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
        if (login)
            login->SetOffline(offline);
    }
    static bool Near(PMPoint a, PMPoint b) { return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6; }

    terntest::DeskSession desk;
    LxDocument document;
    host::Database* db = nullptr;
    host::RecordingPort port;
    std::unique_ptr<host::LayoutView> view;
    uint32_t user = 0;
};

// The five tools in the tool box with their trackers; a select tool's key handler is pushed
// once however often the tool is chosen, and goes with it, which also clears the selection.
TEST_F(OverlayToolsTest, ToolBoxTrackersAndKeyHandlers)
{
    struct Tool {
        host::ClassID tool, tracker;
        int32_t flags;
        host::WidgetID button;
    };
    const Tool tools[] = {
        {tern::kAnnotSelectToolBoss, tern::kAnnotSelectTrackerBoss, host::kToolSelectionTool, tern::kAnnotSelectToolWidget},
        {tern::kAnnotSketchToolBoss, tern::kAnnotSketchTrackerBoss, host::kToolCreationTool, tern::kAnnotSketchToolWidget},
        {tern::kAnnotTextToolBoss, tern::kAnnotTextTrackerBoss, host::kToolCreationTool, tern::kAnnotTextToolWidget},
        {tern::kTernAutotagToolBoss, tern::kTernAutotagTrackerBoss, host::kToolCreationTool,
         tern::kTernAutotagToolWidget},
        {tern::kTernAutotagSelectToolBoss, tern::kTernAutotagSelectTrackerBoss, host::kToolSelectionTool,
         tern::kTernAutotagSelectToolWidget},
    };
    for (const Tool& t : tools) {
        host::ITool* tool = host::GetToolBox().QueryTool(t.tool);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetFlags(), t.flags);
        EXPECT_EQ(tool->GetButtonWidget(), t.button);
        EXPECT_EQ(tool->GetButtonRect(), (host::PMRect{0, 0, 30, 24}));
        EXPECT_EQ(tool->GetToolType(), host::kToolTypeNone);
        EXPECT_EQ(host::GetToolBox().SlotOf(tool), t.tool);
        EXPECT_EQ(host::GetTrackerFactory().TrackerClass(host::kLayoutWidgetBoss, t.tool), t.tracker);
    }
    EXPECT_EQ(host::GetToolBox().QueryTool(tern::kAnnotSelectToolBoss)->GetName().Text(),
              L"0x186200kAnnotSelectToolStringKey");

    OvAnnotTextShape* note = AddNote(10, 10, user, true);
    Choose(tern::kAnnotSelectToolBoss);
    Choose(tern::kAnnotSelectToolBoss);
    EXPECT_EQ(host::GetEventDispatcher().Depth(), 1);
    EXPECT_TRUE(note->IsSelected());
    Choose(tern::kAnnotSketchToolBoss);
    EXPECT_EQ(host::GetEventDispatcher().Depth(), 0);
    EXPECT_FALSE(note->IsSelected());
    EXPECT_TRUE(AnnotLayer()->GetSelection().empty());
    Choose(tern::kTernAutotagSelectToolBoss);
    Choose(tern::kTernAutotagSelectToolBoss);
    EXPECT_EQ(host::GetEventDispatcher().Depth(), 1);
    auto* region = new TernAutotagRegionShape(0, 0, 40, 40);
    AutotagLayer()->AddShape(region);
    AutotagLayer()->Select(region);
    Choose(tern::kAnnotTextToolBoss);
    EXPECT_EQ(host::GetEventDispatcher().Depth(), 0);
    EXPECT_TRUE(AutotagLayer()->GetSelection().empty());
}

// Backspace with the annotation select tool deletes only shapes the user may change and is
// consumed either way; Delete passes. The autotag select tool deletes with both keys.
TEST_F(OverlayToolsTest, DeleteKeys)
{
    Choose(tern::kAnnotSelectToolBoss);
    OvAnnotTextShape* own = AddNote(10, 10, user, true);
    OvAnnotTextShape* other = AddNote(100, 10, user + 99, true);
    EXPECT_FALSE(Key(host::kVirtualDeleteKey));
    EXPECT_TRUE(Key(host::kVirtualBackspaceKey));
    EXPECT_EQ(Shapes().size(), 2u) << "another user's note is selected: nothing goes";
    {
        host::DatabaseTransaction txn(db);
        AnnotLayer()->ClearSelection();
        AnnotLayer()->Select(own);
    }
    EXPECT_TRUE(Key(host::kVirtualBackspaceKey));
    EXPECT_EQ(Shapes(), std::vector<OvAnnotShape*>{other});

    Choose(tern::kTernAutotagSelectToolBoss);
    for (host::VirtualKey key : {host::kVirtualDeleteKey, host::kVirtualBackspaceKey}) {
        auto* region = new TernAutotagRegionShape(0, 0, 40, 40);
        AutotagLayer()->AddShape(region);
        AutotagLayer()->Select(region);
        EXPECT_TRUE(Key(key));
        EXPECT_TRUE(Regions().empty());
    }
}

// Sketches and notes: a press and release within 3 units makes nothing; a drag makes the
// shape, stamped with the server login; points stay 6 inside the spread; the space bar
// moves the shape being made.
TEST_F(OverlayToolsTest, SketchAndNoteDrags)
{
    const PMPoint half = HalfPage();
    Choose(tern::kAnnotSketchToolBoss);
    ASSERT_TRUE(Drag({{0, 0}, {2, 3}, {3, 1}}));
    Choose(tern::kAnnotTextToolBoss);
    ASSERT_TRUE(Drag({{0, 0}, {3, 3}}));
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(host::GetToolBox().QueryTool(tern::kAnnotTextToolBoss), host::GetToolBox().GetActiveTool());

    Choose(tern::kAnnotSketchToolBoss);
    ASSERT_TRUE(Drag({{0, 0}, {40, 10}, {80, 20}, {half.x + 200, 20}}));
    ASSERT_EQ(Shapes().size(), 1u);
    auto* sketch = static_cast<OvAnnotBezier*>(Shapes()[0]);
    ASSERT_EQ(sketch->GetKind(), OvAnnotShape::kSketch);
    EXPECT_FALSE(sketch->IsSelected());
    EXPECT_EQ(sketch->GetSpreadUID(), Spread(0));
    EXPECT_EQ(sketch->GetOwnerId(), user);
    EXPECT_EQ(sketch->GetCreatedBy(), TernLoginData::Instance().GetLoginText14());
    EXPECT_TRUE(sketch->GetLocalPassword().empty());
    EXPECT_GT(sketch->GetModified(), 0);
    ASSERT_EQ(sketch->GetPoints().size(), 4u);
    EXPECT_TRUE(Near({sketch->GetPoints()[0].x, sketch->GetPoints()[0].y}, {0, 0}));
    EXPECT_TRUE(Near({sketch->GetPoints()[3].x, sketch->GetPoints()[3].y}, {half.x - 6, 20}));
    EXPECT_TRUE(port.Lines().size() > 0) << "the sprite drew the sketch";

    // With the space bar held from the second move, the sketch follows the mouse.
    ASSERT_TRUE(Drag({{0, 100}, {50, 100}, {80, 130}}, 0, 0, [](size_t i) {
        if (i == 1)
            host::SetKeyStates(host::kSpaceHeld);
    }));
    host::SetKeyStates(0);
    ASSERT_EQ(Shapes().size(), 2u);
    const auto& moved = static_cast<OvAnnotBezier*>(Shapes()[1])->GetPoints();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_TRUE(Near({moved[0].x, moved[0].y}, {30, 130}));
    EXPECT_TRUE(Near({moved[1].x, moved[1].y}, {80, 130}));

    // A note dragged up and to the left past the top-left corner ends 6 inside, selected,
    // and the annotation select tool is active.
    Choose(tern::kAnnotTextToolBoss);
    ASSERT_TRUE(Drag({{-100, -100}, {-150, -130}, {-half.x - 50, -half.y - 50}}));
    ASSERT_EQ(Shapes().size(), 3u);
    auto* note = static_cast<OvAnnotTextShape*>(Shapes()[2]);
    ASSERT_EQ(note->GetKind(), OvAnnotShape::kTextNote);
    EXPECT_TRUE(Near({note->GetX(), note->GetY()}, {-half.x + 6, -half.y + 6}));
    EXPECT_NEAR(note->GetWidth(), half.x - 6 - 100, 1e-6);
    EXPECT_NEAR(note->GetHeight(), half.y - 6 - 100, 1e-6);
    EXPECT_EQ(AnnotLayer()->GetSelection(), std::vector<OvAnnotShape*>{note});
    EXPECT_EQ(note->GetOwnerId(), user);
    EXPECT_EQ(host::GetToolBox().GetActiveTool(), host::GetToolBox().QueryTool(tern::kAnnotSelectToolBoss));
    EXPECT_EQ(host::GetEventDispatcher().Depth(), 1);

    // Another spread under the mouse becomes current, the first one's selection cleared.
    Choose(tern::kAnnotSketchToolBoss);
    view->CenterOn(ToPasteboard(Spread(1), {0, 0}));
    ASSERT_EQ(view->GetCurrentSpread(), Spread(1));
    ASSERT_TRUE(view->SetCurrentSpread(Spread(0)));
    {
        host::DatabaseTransaction txn(db);
        AnnotLayer()->Select(note);
    }
    ASSERT_TRUE(Drag({{0, 0}, {30, 30}}, 0, 1));
    EXPECT_EQ(view->GetCurrentSpread(), Spread(1));
    EXPECT_TRUE(AnnotLayer(0)->GetSelection().empty());
    EXPECT_EQ(Shapes(1).size(), 1u);
}

// The select tracker: a handle drag with several notes selected resizes only the one under
// the mouse; a drag from inside moves all; another user's note is selected, never moved; a
// click selects; a band selects what it touches.
TEST_F(OverlayToolsTest, SelectTrackerMovesResizesAndBands)
{
    OvAnnotTextShape* a = AddNote(10, 10, user, true);
    OvAnnotTextShape* b = AddNote(100, 10, user, true);
    Choose(tern::kAnnotSelectToolBoss);
    ASSERT_TRUE(Drag({{60, 50}, {70, 55}, {80, 60}})); // handle 8 of a
    EXPECT_DOUBLE_EQ(a->GetWidth(), 70);
    EXPECT_DOUBLE_EQ(a->GetHeight(), 50);
    EXPECT_TRUE(Near({b->GetX(), b->GetY()}, {100, 10}));
    EXPECT_DOUBLE_EQ(b->GetWidth(), 50);
    EXPECT_EQ(AnnotLayer()->GetSelection(), std::vector<OvAnnotShape*>{a});
    EXPECT_EQ(Shapes().size(), 2u) << "back in the layer";

    {
        host::DatabaseTransaction txn(db);
        AnnotLayer()->Select(b);
    }
    ASSERT_TRUE(Drag({{30, 30}, {40, 33}, {45, 35}}));
    EXPECT_TRUE(Near({a->GetX(), a->GetY()}, {25, 15}));
    EXPECT_TRUE(Near({b->GetX(), b->GetY()}, {115, 15}));
    EXPECT_EQ(AnnotLayer()->GetSelection().size(), 2u);
    EXPECT_GT(a->GetModified(), 0);

    OvAnnotTextShape* other = AddNote(200, 200, user + 99, false);
    ASSERT_TRUE(Drag({{220, 220}, {260, 240}}));
    EXPECT_TRUE(Near({other->GetX(), other->GetY()}, {200, 200}));
    EXPECT_EQ(AnnotLayer()->GetSelection(), std::vector<OvAnnotShape*>{other});

    ASSERT_TRUE(Drag({{30, 30}, {32, 31}})); // a click on a
    EXPECT_EQ(AnnotLayer()->GetSelection(), std::vector<OvAnnotShape*>{a});
    EXPECT_TRUE(Near({a->GetX(), a->GetY()}, {25, 15}));

    ASSERT_TRUE(Drag({{-50, -50}, {0, 0}, {130, 20}})); // a band over a and b
    const std::vector<OvAnnotShape*> selected = AnnotLayer()->GetSelection();
    EXPECT_EQ(selected.size(), 2u);
    EXPECT_FALSE(other->IsSelected());
    EXPECT_EQ(Shapes().size(), 3u);

    // Escape during a move or a resize puts the notes back where they were, in the layer.
    for (PMPoint from : {PMPoint{30, 30}, PMPoint{95, 65}}) {
        ASSERT_TRUE(Drag({from, {from.x + 20, from.y + 20}, {from.x + 40, from.y + 30}}, 0, 0, [](size_t i) {
            if (i == 1) {
                EXPECT_TRUE(Key(host::kVirtualEscapeKey));
            }
        }));
        EXPECT_TRUE(Near({a->GetX(), a->GetY()}, {25, 15}));
        EXPECT_DOUBLE_EQ(a->GetWidth(), 70);
        EXPECT_EQ(Shapes().size(), 3u);
    }
}

// Regions: a click makes none and takes no id; each new region takes the document's next
// id and the session's defaults, ends selected with the autotag select tool active; a move
// writes the spread's block when it begins and when it ends.
TEST_F(OverlayToolsTest, RegionsIdsAndBlocks)
{
    host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
    prefs->SetRegionHorizontal(true);
    prefs->SetRegionCellCount(3);
    prefs->SetRegionOrder(4);
    Choose(tern::kTernAutotagToolBoss);
    ASSERT_TRUE(Drag({{0, 0}, {2, 2}}));
    EXPECT_TRUE(Regions().empty());
    ASSERT_TRUE(Drag({{0, 0}, {60, 40}}));
    Choose(tern::kTernAutotagToolBoss);
    ASSERT_TRUE(Drag({{200, 0}, {150, 50}}));
    ASSERT_EQ(Regions().size(), 2u);
    auto* first = static_cast<TernAutotagRegionShape*>(Regions()[0]);
    auto* second = static_cast<TernAutotagRegionShape*>(Regions()[1]);
    EXPECT_EQ(first->GetRegionId(), 1u);
    EXPECT_EQ(second->GetRegionId(), 2u);
    EXPECT_TRUE(first->IsVertical());
    EXPECT_EQ(first->GetCellCount(), 3u);
    EXPECT_EQ(first->GetOrder(), 4);
    EXPECT_EQ(first->GetColour(), (OvAnnotColour{0, 1, 0, 0.12}));
    EXPECT_EQ(second->GetSpreadId(), Spread(0));
    EXPECT_TRUE(Near({second->GetX(), second->GetY()}, {150, 0}));
    EXPECT_EQ(AutotagLayer()->GetSelection(), std::vector<TernAutotagShape*>{second});
    EXPECT_EQ(host::GetToolBox().GetActiveTool(), host::GetToolBox().QueryTool(tern::kTernAutotagSelectToolBoss));
    EXPECT_EQ(StoredRegions().size(), 2u);

    std::vector<size_t> storedWhileMoving;
    ASSERT_TRUE(Drag({{20, 20}, {30, 25}, {40, 30}}, 0, 0,
                     [&](size_t) { storedWhileMoving.push_back(StoredRegions().size()); }));
    EXPECT_EQ(storedWhileMoving, (std::vector<size_t>{1, 1})) << "the moving region is out of the block";
    EXPECT_TRUE(Near({first->GetX(), first->GetY()}, {20, 10}));
    const std::vector<host::PMRect> stored = StoredRegions();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(Near({stored[1].left, stored[1].top}, {20, 10}));
    EXPECT_EQ(AutotagLayer()->GetSelection(), std::vector<TernAutotagShape*>{first});

    host::InterfacePtr<ITernAutotagDoc> doc(document.GetUIDRef());
    EXPECT_EQ(doc->NextRegionId(), 3u);
}

// Offline without a local login the sketch and text tools ask for one and do not start;
// under a local login the owner stamp holds a verifier of the password, made once.
TEST_F(OverlayToolsTest, OfflineLoginAndOwnerStamp)
{
    SetOffline(true);
    OvLocalLoginUtils& login = OvLocalLoginUtils::GetInstance();
    login.SetLoggedIn(false);
    for (host::ClassID tool : {tern::kAnnotSketchToolBoss, tern::kAnnotTextToolBoss}) {
        SetOffline(false);
        login.CheckLogin(); // online: clears the request only
        SetOffline(true);
        ASSERT_FALSE(login.IsLoginRequested());
        Choose(tool);
        EXPECT_TRUE(login.IsLoginRequested());
        EXPECT_FALSE(Drag({{0, 0}, {50, 50}}));
        EXPECT_TRUE(Shapes().empty());
    }
    Choose(tern::kTernAutotagToolBoss); // regions need no login
    EXPECT_TRUE(Drag({{0, 0}, {50, 50}}));

    const std::wstring name = terntest::FreshUserName(L"local");
    TernLoginData::Instance().SetUserName(name);
    login.SetLoginPassword(L"secret");
    login.SetLoggedIn(true);
    Choose(tern::kAnnotSketchToolBoss);
    ASSERT_TRUE(Drag({{0, 0}, {50, 50}}));
    ASSERT_TRUE(Drag({{0, 100}, {50, 150}}));
    ASSERT_EQ(Shapes().size(), 2u);
    const std::wstring verifier = Shapes()[0]->GetLocalPassword();
    EXPECT_TRUE(OvPasswordVerifier::IsVerifier(verifier));
    EXPECT_TRUE(OvPasswordVerifier::Matches(verifier, L"secret"));
    EXPECT_EQ(Shapes()[1]->GetLocalPassword(), verifier) << "one verifier per login";
    EXPECT_EQ(Shapes()[0]->GetCreatedBy(), name);
    EXPECT_TRUE(CanUserModify(*Shapes()[0]));
    TernLoginData::Instance().SetUserName(desk.user);
}

} // namespace overlaytoolstest
