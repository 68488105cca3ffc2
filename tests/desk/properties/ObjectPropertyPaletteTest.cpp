// The object property component and the object-property palette against the demo store:
// the kind combo (online, privilege 1087), a kind switch, the filter run again after a
// commit, the panel state, the object-property listeners, the palette's post-start-up
// set-up, its import button and its refresh after a check-out from its results.
#include "COvLxSelectionObserver.h"
#include "ITernLoginData.h"
#include "OvItemsList.h"
#include "OvPostInitManager.h"
#include "PropertyTestSupport.h"
#include "TernFilterOperators.h"
#include "TernImagePreviewComponent.h"
#include "TernObjectFilterComponent.h"
#include "TernObjectPropertyComponent.h"
#include "TernObjectPropertyMgr.h"
#include "TernObjectPropertyIDs.h"
#include "TernObjectPropertyPalette.h"
#include "TernObjectPropertyView.h"
#include "TernPropertyComponent.h"
#include "TernPropertyItemPanel.h"
#include "TernItemKinds.h"
#include "TernMenuActionDocument.h"
#include "document/LxDocument.h"
#include "ui/ControlView.h"
#include "ui/SelectionManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace objectpropertypalettetest {

using propertytest::PropertyDesk;
// The kinds serve both as the combo's item ids and as the kind numbers of the result list; 301 is
// the id of a document in the demo store.
constexpr int kDocuments = 7, kLibraries = 8, kFirstDocument = 301;

// Runs the message loop for 30 ms so that updates posted by a selection or a restored state arrive
// before the next check.
void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); }

int Count(const std::vector<int>& commands, int command)
{
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

void SetOffline(PropertyDesk& desk, bool offline)
{
    // A failed ASSERT returns from this helper only; the calling test goes on.
    host::InterfacePtr<ITernLoginData> login(desk.demo.desk.session.GetWorkspace());
    ASSERT_TRUE(login);
    login->SetOffline(offline);
}

void ChooseKind(TernObjectPropertyComponent& component, int kind)
{
    // The synchronous notification runs the combo's listeners before this returns, so callers can
    // check the new kind without pumping.
    component.GetKindCombo().setSelectedId(kind, juce::sendNotificationSync);
}

// The value text of the shown property row `key`; "(no row)" without one.
std::wstring ShownValue(TernObjectPropertyComponent& component, const std::string& key)
{
    for (TernPropertyComponent* row : component.GetPropertyPanel().GetPropertyComponents())
        if (row->GetProperty().GetKey() == key)
            return row->GetProperty().GetValueText();
    return L"(no row)";
}

// Whether the result list's item `id` is a document checked out; false when not listed.
bool ListedCheckedOut(OvItemsList& results, int id)
{
    // A listed item with this id that is not a document fails the cast and also ends in false.
    for (TernItem* item : results.GetItems())
        if (item->GetId() == id)
            if (const auto* document = dynamic_cast<const TernItemDocument*>(item))
                return document->GetCheckedOut();
    return false;
}

// What a listener saw when told: the kind and whether properties and preview were empty.
struct KindListener : TernObjectPropertyComponent::ObjectPropertyListener {
    // Without a component only the kinds are recorded. Several listeners can share one order list,
    // where the labels show who was told when.
    explicit KindListener(TernObjectPropertyComponent* watched = nullptr, std::vector<std::string>* order = nullptr,
                          std::string name = {})
        : component(watched), calls(order), label(std::move(name))
    {
    }
    void ObjectPropertyChanged(TernObjectProperty* kind) override
    {
        // A null kind is recorded as 0, which is no kind's number here.
        told.push_back(kind ? kind->GetObjectKind() : 0);
        if (calls)
            calls->push_back(label);
        // Read during the call, because the test wants the component's state at the moment of
        // telling. Each call overwrites the last, so after two switches the fields describe the
        // second.
        if (component) {
            propertiesEmpty = component->GetPropertyPanel().IsEmpty();
            previewEmpty = component->GetPreview().GetObjectId() == 0;
            filterKind = component->GetFilterPanel().GetObjectProperty();
        }
    }
    TernObjectPropertyComponent* component;
    std::vector<std::string>* calls;
    std::string label;
    std::vector<int> told;
    bool propertiesEmpty = false, previewEmpty = false;
    TernObjectProperty* filterKind = nullptr;
};

TEST(ObjectPropertyComponent, KindComboNeedsOnlineAndPrivilege1087)
{
    struct Case {
        std::vector<int> privileges;
        bool offline;
        std::vector<int> kinds;
    };
    // Only the first case fills the combo. The other two each take away one condition: the
    // privilege, then the connection.
    const Case cases[] = {{{1087}, false, {kDocuments, kLibraries}}, {{}, false, {}}, {{1087}, true, {}}};
    for (const Case& c : cases) {
        PropertyDesk desk(c.privileges);
        // Set before the component is built, since the combo is read straight after construction
        // without a pump.
        SetOffline(desk, c.offline);
        TernObjectPropertyComponent component;
        juce::ComboBox& combo = component.GetKindCombo();
        std::vector<int> kinds;
        for (int i = 0; i < combo.getNumItems(); ++i)
            kinds.push_back(combo.getItemId(i));
        EXPECT_EQ(kinds, c.kinds) << c.offline;
        EXPECT_EQ(combo.getTextWhenNoChoicesAvailable(), "(no choices)");
        if (!kinds.empty()) {
            EXPECT_EQ(combo.getItemText(0).toStdString(), "Document");
            EXPECT_EQ(combo.getItemText(1).toStdString(), "Library");
        }
        EXPECT_EQ(component.getName(), "ObjectProperty");
        EXPECT_EQ(component.GetTabs().getNumTabs(), 3);
        EXPECT_TRUE(component.IsCurrentTab(&component.GetFilterPanel()));
        // The session goes back online before the desk is torn down at the end of the pass.
        SetOffline(desk, false);
    }
}

// Choosing another kind clears the properties and the preview before the listeners hear
// of it; the result list and then the filter panel follow.
TEST(ObjectPropertyComponent, KindSwitchClearsPropertiesAndPreviewFirst)
{
    PropertyDesk desk({1087});
    TernObjectPropertyComponent component;
    component.setSize(420, 568);
    KindListener listener(&component);
    component.AddObjectPropertyListener(&listener);
    // The first choice also tells the listener, which is why its record starts with kind 7 before
    // the switch to 8.
    ChooseKind(component, kDocuments);
    component.GetFilterPanel().ApplyFilter();
    OvItemsList& results = component.GetResultList();
    ASSERT_TRUE(results.SelectItemById(kFirstDocument));
    // The property rows fill through the message loop after the selection, so without this the
    // panel could still be empty at the check.
    Pump();
    ASSERT_FALSE(component.GetPropertyPanel().IsEmpty());
    component.GetTabs().setCurrentTabIndex(2); // "Preview": the selected document loads
    Pump();
    // Makes sure that there is a loaded preview to clear; otherwise previewEmpty would prove
    // nothing after the switch.
    ASSERT_EQ(component.GetPreview().GetObjectId(), kFirstDocument);

    ChooseKind(component, kLibraries);
    EXPECT_EQ(listener.told, (std::vector<int>{kDocuments, kLibraries}));
    EXPECT_TRUE(listener.propertiesEmpty);
    EXPECT_TRUE(listener.previewEmpty);
    // The listener saw the filter panel still on documents, although the properties and the
    // preview were already empty.
    EXPECT_EQ(listener.filterKind, TernObjectPropertyMgr::GetInstance().Find(kDocuments)); // not switched yet
    EXPECT_EQ(results.GetKind(), kLibraries);
    EXPECT_EQ(component.GetFilterPanel().GetObjectProperty(), TernObjectPropertyMgr::GetInstance().Find(kLibraries));
    // The switch empties the list and starts no search of its own, so no libraries appear until a
    // filter is applied.
    EXPECT_EQ(results.GetItemCount(), 0);
    // The listener is declared after the component and so is destroyed first; removing it here
    // leaves the component no dangling pointer.
    component.RemoveObjectPropertyListener(&listener);
}

// Back on "Filter" after a commit the last filter runs again and the selected item stays
// selected and shown; without a filter in use nothing runs.
TEST(ObjectPropertyComponent, BackOnFilterAfterCommitRunsTheFilterAgain)
{
    // The first pass puts one filter row in use, the second none; everything else is the same, so
    // the difference in commands comes from the row alone.
    for (bool rowInUse : {true, false}) {
        PropertyDesk desk({1087});
        TernObjectPropertyComponent component;
        component.setSize(420, 568);
        ChooseKind(component, kDocuments);
        if (rowInUse) {
            for (TernPropertyComponent* row : component.GetFilterPanel().GetRows())
                if (row->GetProperty().GetKey() == "CHECKEDOUT") {
                    // Checked out equal to 0 still matches document 301, so the item selected
                    // below is listed in both passes.
                    row->SetFilterOperator(ternfilter::kEqual);
                    row->SetValueText(L"0", L"");
                }
            Pump();
        }
        component.GetFilterPanel().ApplyFilter();
        OvItemsList& results = component.GetResultList();
        ASSERT_TRUE(results.SelectItemById(kFirstDocument));
        Pump();
        // The tab must be left first, because the filter runs again on the change back to tab 0.
        component.GetTabs().setCurrentTabIndex(1);
        // Called directly in place of a real edit, so no write command is involved and only the
        // flag is set.
        component.PropertiesCommitted();
        EXPECT_TRUE(component.ArePropertiesCommitted());
        // Drops the commands of the first search and of loading the selected item, so the count
        // below covers the tab change alone.
        static_cast<void>(terntest::DeskCommandsReceived());
        component.GetTabs().setCurrentTabIndex(0);
        // 173 is the search command: one when a filter row is in use, none otherwise.
        EXPECT_EQ(Count(terntest::DeskCommandsReceived(), 173), rowInUse ? 1 : 0) << rowInUse;
        // The flag is cleared by the return to the tab in both passes, even when no search ran.
        EXPECT_FALSE(component.ArePropertiesCommitted());
        // Looked up again and compared by id, since a repeated search may list the document as
        // another object.
        TernItem* selected = results.GetFirstSelectedItem();
        ASSERT_NE(selected, nullptr) << rowInUse;
        EXPECT_EQ(selected->GetId(), kFirstDocument);
        const std::vector<TernItem*>& shown = component.GetPropertyPanel().GetItems();
        ASSERT_EQ(shown.size(), 1u) << rowInUse;
        EXPECT_EQ(shown[0]->GetId(), kFirstDocument);
    }
}

TEST(ObjectPropertyComponent, PanelStateRoundTripAndZerosChangeNothing)
{
    PropertyDesk desk({1087});
    // The text outlives the inner scope, so the first component is gone before the second one is
    // restored from it.
    std::wstring saved;
    {
        TernObjectPropertyComponent component;
        component.setSize(420, 568);
        ChooseKind(component, kLibraries);
        // The two label widths differ, 150 and 170, so that a mix-up between the property panel
        // and the filter panel would show.
        component.GetPropertyPanel().SetLabelWidth(150, true);
        component.GetFilterPanel().GetPropertyPanel().SetLabelWidth(170, true);
        saved = component.SaveStatus();
    }
    std::unique_ptr<juce::XmlElement> element = juce::parseXML(juce::String(saved.c_str()));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getTagName(), "OBJECTPROPERTYCOMP");
    EXPECT_EQ(element->getIntAttribute("itemType"), kLibraries);
    EXPECT_EQ(element->getDoubleAttribute("splitProp"), 150);
    EXPECT_EQ(element->getDoubleAttribute("splitFilter"), 170);
    const int divider = element->getIntAttribute("dividerPos");
    EXPECT_GT(divider, 0);
    // Moves the divider by 40 from where the saved component had it, so the restored position
    // cannot be just the default one for this size.
    element->setAttribute("dividerPos", divider + 40);

    TernObjectPropertyComponent restored;
    restored.setSize(420, 568);
    restored.RestoreStatus(TernComponentStatus::ToStatusText(*element));
    EXPECT_EQ(restored.GetResultList().GetKind(), 0); // the combo's change arrives later
    Pump();
    EXPECT_EQ(restored.GetKindCombo().getSelectedId(), kLibraries);
    EXPECT_EQ(restored.GetResultList().GetKind(), kLibraries);
    EXPECT_EQ(restored.GetPropertyPanel().GetLabelWidth(), 150);
    EXPECT_EQ(restored.GetFilterPanel().GetPropertyPanel().GetLabelWidth(), 170);
    // The first 40 is the fixed distance from dividerPos to the tabs' lower edge, the last one the
    // shift made above. A saved 200 would be stored as 240 and give a lower edge at 280.
    EXPECT_EQ(restored.GetTabs().getBottom(), 40 + divider + 40); // the tabs end at the bar
    // Saving again must give the same text as the changed element, so every attribute survives the
    // round trip unaltered.
    EXPECT_EQ(restored.SaveStatus(), TernComponentStatus::ToStatusText(*element));

    // A zero in any attribute means no value: the kind, both widths and the divider stay as
    // restored.
    restored.RestoreStatus(LR"(<OBJECTPROPERTYCOMP itemType="0" splitProp="0" splitFilter="0" dividerPos="0"/>)");
    // The text of another component's element is ignored because its tag differs.
    restored.RestoreStatus(L"<OBJECTFILTERCOMPONENT currentFilter=\"3\"/>");
    // Pumped before comparing, since a wrongly accepted kind would only arrive through the message
    // loop.
    Pump();
    EXPECT_EQ(restored.SaveStatus(), TernComponentStatus::ToStatusText(*element));
}

TEST(ObjectPropertyComponent, ListenerAddedWhileAKindIsChosenTellsEveryListener)
{
    PropertyDesk desk({1087});
    TernObjectPropertyComponent component;
    std::vector<std::string> order;
    KindListener first(nullptr, &order, "first"), second(nullptr, &order, "second");
    component.AddObjectPropertyListener(&first);
    EXPECT_TRUE(first.told.empty()); // no kind yet
    ChooseKind(component, kDocuments);
    component.AddObjectPropertyListener(&second);
    component.AddObjectPropertyListener(&second); // once
    // The choice tells first alone. Adding second then tells both, and adding it again tells both
    // once more without listing it twice: 1 + 2 + 2 = 5 calls.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "second", "first"}));
    EXPECT_EQ(first.told, (std::vector<int>{kDocuments, kDocuments, kDocuments}));
    component.RemoveObjectPropertyListener(&first);
    component.RemoveObjectPropertyListener(&second);
}

// The palette waits for the end of start-up unless it is over; it is enabled, with the
// panel state on, only online with privilege 1087.
TEST(ObjectPropertyPalette, PostInitAtOnceAfterStartUpElseAtThePostInitPass)
{
    struct Case {
        std::vector<int> privileges;
        bool enabled;
    };
    for (const Case& c : {Case{{1087}, true}, Case{{}, false}}) {
        PropertyDesk desk(c.privileges);
        OvPostInitManager& manager = OvPostInitManager::GetInstance();
        // Puts the manager back before the end of start-up, so that the first palette has to wait
        // for the pass.
        manager.Reset();
        TernObjectPropertyPalette waiting;
        // Until the pass the palette has no content and is disabled, even for a user with the
        // privilege.
        EXPECT_EQ(waiting.GetContent(), nullptr);
        EXPECT_FALSE(waiting.isEnabled());
        EXPECT_EQ(waiting.getComponentID(), "SelectorPalette");
        // Ends start-up: the waiting palette builds its content during this call, and palettes
        // made later build theirs in the constructor.
        manager.RunAll();
        // The content is built without the privilege too; only its enabled state and its panel
        // state depend on it.
        ASSERT_NE(waiting.GetContent(), nullptr);
        EXPECT_EQ(waiting.isEnabled(), c.enabled);
        EXPECT_EQ(waiting.GetContent()->IsStatusEnabled(), c.enabled);

        TernObjectPropertyPalette late; // start-up is over: built at once
        ASSERT_NE(late.GetContent(), nullptr);
        EXPECT_EQ(late.isEnabled(), c.enabled);
        late.setSize(420, 600);
        // Of the 600 pixels in height the content gets 568 and the button strip the last 32. The
        // button is 24 high with 4 above and below: 568 + 4 = 572.
        EXPECT_EQ(late.GetContent()->getBounds(), juce::Rectangle<int>(0, 0, 420, 568));
        EXPECT_EQ(late.GetImportButton()->getBounds(), juce::Rectangle<int>(8, 572, 120, 24));
        EXPECT_EQ(late.GetImportButton()->getButtonText(), "Import");
        // The manager is shared by all tests in the process, so each pass puts it back for the
        // next one.
        manager.Reset();
    }
}

// The button follows the kind: "Import " and its title, enabled by the kind's import
// (libraries with privilege 1090); a click before any kind does nothing.
TEST(ObjectPropertyPalette, ImportButtonFollowsTheChosenKind)
{
    struct Case {
        std::vector<int> privileges;
        int kind;
        std::string text;
        bool enabled;
    };
    // The second case lacks 1090 for the same kind; the third holds it, yet documents still offer
    // no import. The text changes with the kind even when the button is disabled.
    const Case cases[] = {
        {{1087, 1090}, kLibraries, "Import Library", true},
        {{1087}, kLibraries, "Import Library", false},
        {{1087, 1090}, kDocuments, "Import Document", false},
    };
    for (const Case& c : cases) {
        PropertyDesk desk(c.privileges);
        OvPostInitManager::GetInstance().Reset();
        // Start-up is declared over first, so the palette below has its content as soon as it is
        // constructed.
        OvPostInitManager::GetInstance().RunAll();
        TernObjectPropertyPalette palette;
        palette.setSize(420, 600);
        ASSERT_NE(palette.GetContent(), nullptr);
        // Compares addresses to run this check in the first case only. It has to come before
        // ChooseKind, because it needs a palette without a kind.
        if (&c == &cases[0]) {
            static_cast<void>(terntest::DeskCommandsReceived());
            palette.GetImportButton()->triggerClick();
            Pump();
            EXPECT_EQ(palette.GetCurrentObjectProperty(), nullptr);
            // The click was pumped, so a command it had caused would be in the list by now.
            EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
        }
        ChooseKind(*palette.GetContent(), c.kind);
        EXPECT_EQ(palette.GetImportButton()->getButtonText().toStdString(), c.text);
        EXPECT_EQ(palette.GetImportButton()->isEnabled(), c.enabled) << c.text;
        EXPECT_EQ(palette.GetContent()->GetResultList().GetKind(), c.kind);
        EXPECT_EQ(palette.GetCurrentObjectProperty(), TernObjectPropertyMgr::GetInstance().Find(c.kind));
        OvPostInitManager::GetInstance().Reset();
    }
}

// The palette's view makes the palette as its panel only while the session is online.
TEST(ObjectPropertyPalette, ViewMakesThePaletteOnlyOnline)
{
    for (bool offline : {false, true}) {
        PropertyDesk desk({1087});
        SetOffline(desk, offline);
        OvPostInitManager::GetInstance().Reset();
        OvPostInitManager::GetInstance().RunAll();
        {
            // The view is created through the object model by its class id. The inner scope
            // releases it, and the palette with it, before the manager is reset.
            host::ObjRef<host::HostObject> boss =
                host::GetObjectModel().CreateObject(tern::kObjectPropertyPalette.viewClass);
            ASSERT_TRUE(boss);
            auto control = host::QueryAs<host::IControlView>(boss.get());
            // A borrowed pointer into the same object, valid while control and boss hold it.
            auto* view = dynamic_cast<TernObjectPropertyView*>(control.get());
            ASSERT_NE(view, nullptr);
            // The frame is set before the component is asked for; its width of 420 is what the
            // palette must take over.
            view->SetFrame({0, 0, 420, 600}, false);
            auto* palette = dynamic_cast<TernObjectPropertyPalette*>(view->GetComponent());
            // Offline the component is not a palette, so the cast gives null; online it must
            // succeed.
            EXPECT_EQ(palette != nullptr, !offline) << offline;
            if (palette) {
                EXPECT_EQ(palette->getWidth(), 420);
                EXPECT_NE(palette->GetContent(), nullptr);
            }
        }
        OvPostInitManager::GetInstance().Reset();
        SetOffline(desk, false);
    }
}

// "Check out" on a listed document opens it; the selection update that follows (the
// front document changed) runs the last search again, so the document's row and its
// property rows show it checked out, still selected. Another update with the same front
// document runs nothing.
TEST(ObjectPropertyPalette, CheckOutFromTheResultsRefreshesThemAtTheNextSelectionUpdate)
{
    PropertyDesk desk({1087, 10});
    ASSERT_TRUE(desk.demo.loggedIn);
    OvPostInitManager::GetInstance().Reset();
    OvPostInitManager::GetInstance().RunAll();
    TernObjectPropertyPalette palette;
    palette.setSize(420, 600);
    // The observer below is never handed the palette, so the test first makes sure that this one
    // is the registered instance.
    ASSERT_EQ(TernObjectPropertyPalette::GetInstance(), &palette);
    TernObjectPropertyComponent& component = *palette.GetContent();
    ChooseKind(component, kDocuments);
    component.GetFilterPanel().ApplyFilter(); // no row in use: every document
    OvItemsList& results = component.GetResultList();
    ASSERT_TRUE(results.SelectItemById(kFirstDocument));
    Pump();
    // The starting state, in the list and in the property rows, from which the refresh must later
    // differ.
    ASSERT_FALSE(ListedCheckedOut(results, kFirstDocument));
    ASSERT_EQ(ShownValue(component, "documentos.Checkedout"), L"0");

    COvLxSelectionObserver observer;
    host::SelectionManager* selection = host::SelectionManager::Get();
    ASSERT_NE(selection, nullptr);
    // Attached before the check-out, so that the change of front document is still news to it at
    // the first Refresh.
    selection->AttachObserver(&observer);
    TernMenuActionDocument().Execute(TernMenuActionDocument::kCheckOut, {results.GetFirstSelectedItem()});
    LxDocument opened;
    // Proves that the check-out opened a document, and keeps hold of it so that it can be closed
    // at the end.
    ASSERT_TRUE(opened.AttachToFrontDocument());
    EXPECT_FALSE(ListedCheckedOut(results, kFirstDocument)) << "nothing refreshed before the update";

    // Drops what the check-out itself sent; the count after Refresh then shows the repeated search
    // only.
    static_cast<void>(terntest::DeskCommandsReceived());
    selection->Refresh(); // as ternhost's loop does: the new front document is told
    EXPECT_EQ(Count(terntest::DeskCommandsReceived(), 173), 1);
    // The search ran with no filter row in use, so all three documents of the demo store are
    // listed again.
    EXPECT_EQ(results.GetItemCount(), 3);
    // Fetched anew, because the item selected before the refresh may no longer be the listed
    // object.
    TernItem* selected = results.GetFirstSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetId(), kFirstDocument);
    EXPECT_TRUE(ListedCheckedOut(results, kFirstDocument));
    // No Pump is needed here: the property rows already show the new value when Refresh returns.
    EXPECT_EQ(ShownValue(component, "documentos.Checkedout"), L"1");

    selection->Refresh();
    // Calls the observer directly as well, since the manager's Refresh might not tell it anything
    // when nothing has changed.
    observer.Update(); // a selection change within the same front document
    EXPECT_EQ(Count(terntest::DeskCommandsReceived(), 173), 0);

    // Detached while the observer still exists and before the document closes, so that closing it
    // starts no further update.
    selection->DetachObserver(&observer);
    opened.Close();
    OvPostInitManager::GetInstance().Reset();
}

// Without a search for the current kind a new front document runs none.
TEST(ObjectPropertyPalette, RefreshRunsNoSearchBeforeOne)
{
    PropertyDesk desk({1087});
    ASSERT_TRUE(desk.demo.loggedIn);
    OvPostInitManager::GetInstance().Reset();
    OvPostInitManager::GetInstance().RunAll();
    TernObjectPropertyPalette palette;
    palette.setSize(420, 600);
    // A kind is chosen but no filter applied, so there is no last search to repeat.
    ChooseKind(*palette.GetContent(), kDocuments);
    // Gives the desk a new front document, which would make a refresh run a search if there had
    // been one.
    LxDocument document = desk.demo.desk.NewSavedDocument(desk.demo.desk.home.Path() / "doc" / "doc.indd", 1);
    ASSERT_TRUE(document.IsValid());
    static_cast<void>(terntest::DeskCommandsReceived());
    // Called directly; this test attaches no selection observer.
    palette.Refresh();
    EXPECT_EQ(Count(terntest::DeskCommandsReceived(), 173), 0);
    document.Close();
    OvPostInitManager::GetInstance().Reset();
}

} // namespace objectpropertypalettetest
