/*
 * Builds a dialog from test classes, nests a view two panels deep in it and closes it. Closing
 * calls the controller, which goes from its own object to the dialog's panel data, finds the view
 * by widget ID and tells it to release its content. Controller and view both write to the shared
 * list gCalls, so the test can check that each ran once and in which order. The classes must be
 * registered before any object is created from them.
 */
#include "ui/DialogController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;

namespace {

constexpr InterfaceID IID_ITESTVIEW{0xD0101};
constexpr ImplementationID kTestControllerImpl{0xD0201};
constexpr ImplementationID kTestViewImpl{0xD0202};
constexpr ClassID kTestDialogBoss{0xD0301};
constexpr ClassID kTestViewBoss{0xD0302};
constexpr ClassID kTestPanelViewBoss{0xD0303}; // a view that holds widgets of its own
constexpr WidgetID kViewWidget{0x186217};

std::vector<std::string> gCalls;

class ITestView : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITESTVIEW;
    virtual void ReleaseContent() = 0;
};

class TestView : public CPMUnknown<ITestView> {
public:
    using CPMUnknown::CPMUnknown;
    void ReleaseContent() override { gCalls.push_back("ReleaseContent"); }
};

// Finds the view widget in the dialog's panel data when the dialog closes, as a plug-in's
// controller does.
class TestController : public CDialogController {
public:
    using CDialogController::CDialogController;
    // Each lookup may come back empty, and the method then stops without touching the view. The
    // log entry comes first, so the hook is recorded even if the view isn't found.
    void OnDialogClosing() override
    {
        gCalls.push_back("OnDialogClosing");
        InterfacePtr<IDialog> dialog(QueryAs<IDialog>(GetBoss()));
        if (!dialog) return;
        auto panel = QueryAs<IPanelControlData>(dialog->GetBoss());
        if (!panel) return;
        ObjRef<HostObject> widget = panel->FindWidget(kViewWidget);
        if (auto view = QueryAs<ITestView>(widget.get())) view->ReleaseContent();
    }
};

template <class Impl, class I>
ImplementationEntry Entry(ImplementationID id)
{
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new Impl(boss)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, nullptr, PluginID()};
}

void RegisterTestClasses()
{
    ObjectModel& om = GetObjectModel();
    // Registrations stay in the object model after a test ends, so a repeated run in the same
    // process must not register them again.
    if (om.IsClassRegistered(kTestDialogBoss)) return;
    EXPECT_EQ(om.RegisterImplementation(Entry<TestController, IDialogController>(kTestControllerImpl)), "");
    EXPECT_EQ(om.RegisterImplementation(Entry<TestView, ITestView>(kTestViewImpl)), "");
    // Based on kDialogBoss, from which it takes the dialog and panel data; only the controller is
    // added.
    EXPECT_EQ(om.RegisterClass({kTestDialogBoss, kDialogBoss, {{IID_IDIALOGCONTROLLER, kTestControllerImpl}}}), "");
    EXPECT_EQ(om.RegisterClass({kTestViewBoss, ClassID(), {{IID_ITESTVIEW, kTestViewImpl}}}), "");
    // Adds nothing of its own: the panel data that lets it hold widgets comes from
    // kWidgetPanelBoss.
    EXPECT_EQ(om.RegisterClass({kTestPanelViewBoss, kWidgetPanelBoss, {}}), "");
}

} // namespace

// A dialog's panel data finds a widget by ID at any depth within the given levels, in
// widget order; closing runs the controller's hook once, which finds the view there.
TEST(HostDialogs, ControllerFindsItsViewInThePanelDataWhenTheDialogCloses)
{
    RegisterTestClasses();
    ObjectModel& om = GetObjectModel();
    ObjRef<HostObject> dialog = om.CreateObject(kTestDialogBoss);
    ObjRef<HostObject> group = om.CreateObject(kTestPanelViewBoss);
    ObjRef<HostObject> inner = om.CreateObject(kTestPanelViewBoss);
    ObjRef<HostObject> view = om.CreateObject(kTestViewBoss);
    ObjRef<HostObject> other = om.CreateObject(kTestViewBoss);
    ASSERT_TRUE(dialog && group && inner && view && other);

    auto panel = QueryAs<IPanelControlData>(dialog.get());
    ASSERT_TRUE(panel);
    // Builds the tree level by level: the dialog holds `other` and `group`, `group` holds `inner`,
    // and `inner` holds `view`, which puts the view on level 3.
    panel->AddWidget(other.get(), WidgetID(0x1));
    panel->AddWidget(group.get(), WidgetID(0x2));
    QueryAs<IPanelControlData>(group.get())->AddWidget(inner.get(), WidgetID(0x3));
    QueryAs<IPanelControlData>(inner.get())->AddWidget(view.get(), kViewWidget);
    panel->AddWidget(nullptr, WidgetID(0x4)); // nothing added
    // Length counts direct children only, so `inner` and `view` are left out.
    EXPECT_EQ(panel->Length(), 2);
    EXPECT_EQ(panel->GetWidget(1).get(), group.get());
    EXPECT_EQ(panel->GetWidgetID(1), WidgetID(0x2));
    EXPECT_FALSE(panel->GetWidget(2));
    EXPECT_FALSE(panel->GetWidget(-1));

    struct Case {
        WidgetID id;
        int32_t depth;
        HostObject* found;
    };
    // Depth 1 covers the direct children and depth 0 nothing at all. The view on level 3 is
    // therefore found with depth 3 but not with 2.
    const Case cases[] = {
        {kViewWidget, IPanelControlData::kMaxDepth, view.get()},
        {kViewWidget, 3, view.get()},
        {kViewWidget, 2, nullptr},
        {WidgetID(0x3), 2, inner.get()},
        {WidgetID(0x1), 1, other.get()},
        {WidgetID(0x1), 0, nullptr},
        {WidgetID(0x99), IPanelControlData::kMaxDepth, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel->FindWidget(c.id, c.depth).get(), c.found) << c.id.value << " depth " << c.depth;

    // Empties the log so that it holds only what closing adds.
    gCalls.clear();
    auto host = QueryAs<IDialog>(dialog.get());
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->IsClosed());
    host->Close();
    // The second call must do nothing; if the hook ran again, the log below would have four
    // entries instead of two.
    host->Close();
    EXPECT_TRUE(host->IsClosed());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"OnDialogClosing", "ReleaseContent"}));
}

// A dialog without a controller closes quietly; the base controller does nothing.
TEST(HostDialogs, DialogWithoutControllerClosesQuietly)
{
    // The plain dialog class is used here, without the controller that kTestDialogBoss adds.
    ObjRef<HostObject> dialog = GetObjectModel().CreateObject(kDialogBoss);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(QueryAs<IDialogController>(dialog.get()));
    QueryAs<IDialog>(dialog.get())->Close();
    EXPECT_TRUE(QueryAs<IDialog>(dialog.get())->IsClosed());
}
