// The digital-asset palette: its queries and pages, the refresh's selection, display modes
// and panel state, item changes, enabling and size; and the drag of a binary from its list
// onto a layout frame.
#include "AssetsTestSupport.h"
#include "DamTestSupport.h"

#include "DamIDs.h"
#include "JuceView.h"
#include "OvDAMMainComp.h"
#include "OvIDCCDragDropSource.h"
#include "OvPostInitManager.h"
#include "TernDAMPanel.h"
#include "TernDAMRegistration.h"
#include "TernCurrentSelection.h"
#include "TernMenuActions.h"
#include "TernDisplayStatusManager.h"
#include "TernItemContainer.h"
#include "TernItem.h"
#include "TernLoginData.h"

#include "ITernLoginData.h"

#include "ui/ControlView.h"
#include "ui/DialogController.h"
#include "ui/DragDropController.h"
#include "ui/LayoutView.h"
#include "ui/PaletteManager.h"
#include "ui/UIRegistrations.h"

#include <memory>

namespace dampalettetest {

using damtest::fs::path;

// Start-up's post-initialisation runs when the test says so.
struct PostInitScope {
    // Resetting at both ends keeps start-up work and its finished state from passing between
    // tests, in either direction.
    PostInitScope() { OvPostInitManager::GetInstance().Reset(); }
    ~PostInitScope() { OvPostInitManager::GetInstance().Reset(); }
};

std::vector<int> PageStarts(const std::vector<ternpeers::StandinRequest>& requests)
{
    // Reads field 6 of each palette query (command 267), the offset of the first row wanted. Pages
    // of ten therefore appear as 0, 10 and so on, in the order they were requested.
    std::vector<int> starts;
    for (const auto& r : requests)
        if (r.request->mCommandType == 267) starts.push_back(r.request->mParams->GetIntAt(6));
    return starts;
}

std::vector<int> ListedIds(OvItemsList& list)
{
    // Keeps the list's own order, so the tests compare the sequence of the rows as well as their
    // content.
    std::vector<int> ids;
    for (TernItem* item : list.GetItems()) ids.push_back(item->GetId());
    return ids;
}

class DamPaletteTest : public ::testing::Test {
protected:
    void SetUp() override { SetQueryLimit(10); } // the demo's row limit: pages of ten
    void TearDown() override { SetQueryLimit(0); }
    // The limit is session data that outlives a single component, so it is set before the test and
    // put back to 0 after it. Without the login interface the call does nothing.
    void SetQueryLimit(int limit)
    {
        host::InterfacePtr<ITernLoginData> login(assets.desk.session.GetWorkspace());
        if (login) login->SetQueryLimit(limit);
    }

    // Declared before assets, so it is constructed first and destroyed last: the
    // post-initialisation is reset before the desk exists and again once the desk is gone.
    PostInitScope postInit;
    assetstest::AssetsDesk assets;
};

TEST_F(DamPaletteTest, QueriesLoadAfterStartUpAndPagesFollowThePaginator)
{
    // Built before RunAll on purpose, to show that the query selector stays empty until start-up
    // has ended and is filled by it.
    OvDAMMainComp comp;
    comp.setSize(300, 500);
    EXPECT_EQ(comp.GetQuerySelector().GetComboBox().getNumItems(), 0) << "before start-up's end";
    OvPostInitManager::GetInstance().RunAll();
    juce::ComboBox& queries = comp.GetQuerySelector().GetComboBox();
    ASSERT_EQ(queries.getNumItems(), 3);
    EXPECT_EQ(queries.getItemId(0), 50);
    EXPECT_EQ(queries.getItemText(0), juce::String("All binaries"));
    EXPECT_EQ(queries.getItemId(2), 52);
    // 0 is the combo box's id for no selection: loading the queries does not pick one.
    EXPECT_EQ(queries.getSelectedId(), 0);
    // Reading the requests also empties the record, so the check at the end of the test sees just
    // the three page requests made from here on.
    static_cast<void>(terntest::DeskServer().Requests());

    comp.QuerySelected(50);
    EXPECT_EQ(comp.GetPaginator().GetPageStart(), 0);
    // The query finds twelve binaries, 900 to 911. With the limit of ten the first page ends at
    // 909 and the second holds the remaining two.
    EXPECT_EQ(ListedIds(comp.GetItemsList()), (std::vector<int>{900, 901, 902, 903, 904, 905, 906, 907, 908, 909}));
    // The argument is a row offset, not a page number: 10 asks for the second page.
    comp.PageChanged(10);
    EXPECT_EQ(ListedIds(comp.GetItemsList()), (std::vector<int>{910, 911}));
    comp.QuerySelected(50);
    EXPECT_EQ(comp.GetPaginator().GetPageStart(), 0) << "a query starts at its first page";
    EXPECT_EQ(PageStarts(terntest::DeskServer().Requests()), (std::vector<int>{0, 10, 0}));
}

// The refresh runs the shown page again, for the object browser's selection when it holds
// an item the list does not show (that selection is then remembered), else for the
// selection remembered last; the rows come back unselected.
TEST_F(DamPaletteTest, RefreshRunsThePageForTheSelectionItRemembers)
{
    // The current selection is a singleton, so it is cleared by a destructor, which also runs when
    // an assertion ends the test early.
    struct SelectionReset {
        ~SelectionReset() { TernCurrentSelection::Instance().Clear(); }
    } reset;
    OvPostInitManager::GetInstance().RunAll();
    OvDAMMainComp comp;
    comp.setSize(300, 500);
    comp.QuerySelected(50);
    comp.PageChanged(10);
    OvItemsList& list = comp.GetItemsList();
    ASSERT_NE(list.GetTable(), nullptr);
    ASSERT_EQ(ListedIds(list), (std::vector<int>{910, 911}));
    // Makes an item of the given kind and id that has never been in the palette's list. The
    // returned reference keeps the item usable after the local record is gone.
    auto other = [](int kind, int id) {
        SOBase record(kind, nullptr, 45);
        record.SetInt(1, id);
        return TernItemRef(record.GetItem());
    };
    const TernItemRef ei = other(6, 21), page = other(7, 101);
    // 911 is on the page shown, so the cache has it. Holding a reference matters for the later
    // step that removes it from the list and still uses it as the selection.
    const TernItemRef listed(TernCacheItems::Instance().Find(911, 16));
    ASSERT_TRUE(listed);
    // The steps share one component and build on each other, since each remembered selection comes
    // from an earlier step; they cannot be reordered. One item outside the list is enough to send
    // the whole selection: with 911 listed and 21 not, both go out as (911,21), and the kind is 16
    // because 911 comes first.
    const struct {
        const char* what;
        std::vector<TernItem*> selection;
        bool deleteListed;    // 911 leaves the list first
        // Two or more ids are written in parentheses, a single id without them, and no context
        // gives an empty string with kind 0.
        std::wstring context; // the run's context objects (slot 3) and the first one's kind (slot 4)
        int kind;
    } steps[] = {
        {"nothing selected or remembered", {}, false, L"", 0},
        {"items from elsewhere: sent and remembered", {ei.Get(), page.Get()}, false, L"(21,101)", 6},
        {"no selection: the remembered one", {}, false, L"(21,101)", 6},
        {"a listed binary: the remembered one", {listed.Get()}, false, L"(21,101)", 6},
        {"a listed binary and an EI: sent and remembered", {listed.Get(), ei.Get()}, false, L"(911,21)", 16},
        {"no selection again", {}, false, L"(911,21)", 16},
        {"a binary gone from the list counts as from elsewhere", {listed.Get()}, true, L"911", 16},
        {"and is remembered", {}, false, L"911", 16},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.deleteListed) {
            // Removes 911 from the list while the test still selects it. The refresh then sends it
            // as an outside item, and the page it loads lists 911 again, as the check on the ids
            // below expects.
            TernItemContainer::BroadcastDeleted({listed.Get()});
            ASSERT_FALSE(list.ItemListed(911));
        }
        // An empty vector clears the object browser's selection but not what the palette has
        // remembered.
        TernCurrentSelection::Instance().SetSelection(s.selection);
        // Gives the list a selected row, so the check for an empty selection after the refresh
        // proves something. 910 appears in none of the expected contexts: a row selected in the
        // palette is not sent.
        ASSERT_TRUE(list.SelectItemById(910));
        static_cast<void>(terntest::DeskServer().Requests());
        comp.RefreshClicked();
        const std::vector<ternpeers::StandinRequest> requests = terntest::DeskServer().Requests();
        // Exactly one query per refresh, at offset 10: the refresh does not go back to the first
        // page.
        EXPECT_EQ(PageStarts(requests), std::vector<int>{10}) << "the shown page";
        const auto run = terntest::LastParams(requests, 267);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->GetStringAt(3), s.context);
        EXPECT_EQ(run->GetIntAt(4), s.kind);
        EXPECT_EQ(ListedIds(list), (std::vector<int>{910, 911}));
        EXPECT_TRUE(comp.GetSelectedItems().empty());
    }
}

TEST_F(DamPaletteTest, DisplayModesAndStateText)
{
    OvPostInitManager::GetInstance().RunAll();
    OvDAMMainComp comp;
    comp.setSize(300, 500);
    comp.QuerySelected(50);
    OvItemsList& list = comp.GetItemsList();
    ASSERT_NE(list.GetTable(), nullptr);

    // Thumbnails and back: the column state at the switch comes back.
    list.GetTable()->getHeader().setColumnWidth(list.GetTable()->getHeader().getColumnIdOfIndex(0, true), 77);
    const std::wstring atSwitch = list.SaveStatus();
    // The combo is set silently and its handler called directly, so the switch is complete before
    // the view mode is read.
    comp.GetDisplayCombo().setSelectedId(OvDAMMainComp::kThumbnails, juce::dontSendNotification);
    comp.comboBoxChanged(&comp.GetDisplayCombo());
    EXPECT_EQ(list.GetViewMode(), 1);
    comp.GetDisplayCombo().setSelectedId(OvDAMMainComp::kList, juce::dontSendNotification);
    comp.comboBoxChanged(&comp.GetDisplayCombo());
    EXPECT_EQ(list.GetViewMode(), 0);
    EXPECT_EQ(list.SaveStatus(), atSwitch);

    // The state text: element, mode first, the list's text, the header layout.
    const std::wstring text = comp.SaveStatus();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. The stored modes count from 1 (list 1, thumbnails 2), while the list's
    // GetViewMode counts from 0.
    EXPECT_EQ(text.rfind(L"<DAMMainComponent DisplayModeViews=\"1\" ItemsListStatus=", 0), 0u) << text;
    EXPECT_NE(text.find(L"<ITEMLISTLAYOUT"), std::wstring::npos);
    EXPECT_EQ(text.find(L'\n'), std::wstring::npos);

    OvDAMMainComp restored;
    restored.setSize(300, 500);
    // Well-formed text with the right root and mode 2, but nested 30,000 levels deep. It has to be
    // ignored as a whole; a reader that recursed once per level could exhaust the stack.
    std::wstring deep = L"<DAMMainComponent DisplayModeViews=\"2\">";
    for (int i = 0; i < 30000; ++i)
        deep += L"<a>";
    for (int i = 0; i < 30000; ++i)
        deep += L"</a>";
    deep += L"</DAMMainComponent>";
    // Two of the three texts carry mode 2, so accepting the wrong root or the deep nesting would
    // show as thumbnails. The component is expected to stay in list mode after each.
    for (const std::wstring& ignored : {std::wstring(L"not xml"), std::wstring(L"<Other DisplayModeViews=\"2\"/>"), deep}) {
        restored.RestoreStatus(ignored);
        EXPECT_EQ(restored.GetDisplayCombo().getSelectedId(), OvDAMMainComp::kList) << ignored.substr(0, 40);
    }
    std::wstring thumbnails = text;
    // 20 is the length of DisplayModeViews="1", so exactly that attribute is replaced and the rest
    // of the saved text stays as it was.
    thumbnails.replace(thumbnails.find(L"DisplayModeViews=\"1\""), 20, L"DisplayModeViews=\"2\"");
    restored.RestoreStatus(thumbnails);
    EXPECT_EQ(restored.GetDisplayCombo().getSelectedId(), OvDAMMainComp::kThumbnails);
    EXPECT_EQ(restored.GetItemsList().GetViewMode(), 1);
    // Offset 18 comes right after the element name and its space (1 + 16 + 1 characters), so the
    // mode is still the first attribute.
    EXPECT_EQ(restored.SaveStatus().find(L"DisplayModeViews=\"2\""), 18u);
}

TEST_F(DamPaletteTest, ServerChangesKeepTheListCurrent)
{
    OvPostInitManager::GetInstance().RunAll();
    OvDAMMainComp comp;
    comp.setSize(300, 500);
    comp.QuerySelected(50);
    OvItemsList& list = comp.GetItemsList();
    // Taken from the cache while 905 is listed. The pointer is used for both broadcasts, so it has
    // to stay valid after the list has dropped the item.
    TernItem* binary = TernCacheItems::Instance().Find(905, 16);
    ASSERT_NE(binary, nullptr);
    TernItemContainer::BroadcastDeleted({binary});
    EXPECT_FALSE(list.ItemListed(905));
    // Counted after the deletion, so the expected growth of one also shows that the item is not
    // listed twice.
    const int before = list.GetItemCount();
    TernItemContainer::BroadcastAdded({binary});
    EXPECT_TRUE(list.ItemListed(905)) << "listed even where the query would not find it";
    EXPECT_EQ(list.GetItemCount(), before + 1);
    // Gives back the reference obtained from the cache, once the last use of the item is over.
    binary->Release();
}

// Enabled once start-up is done, online and with privilege 1114; never smaller than
// 165 x 325. Offline no query is loaded, but the stored state is applied.
TEST(DamPanelTest, EnablingSizeAndOffline)
{
    // Each disabled case lacks one condition: the second is online without 1114, the third has all
    // the privileges but is offline.
    const struct {
        const char* what;
        bool offline;
        std::vector<int> privileges;
        bool enabled;
    } cases[] = {{"online with 1114", false, assetstest::kAllPrivileges, true},
                 {"without 1114", false, {1050}, false},
                 {"offline", true, assetstest::kAllPrivileges, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Created for each case ahead of the desk and the panel, so it resets the
        // post-initialisation again after both have been destroyed.
        PostInitScope postInit;
        assetstest::AssetsDesk assets(c.privileges);
        host::InterfacePtr<ITernLoginData> login(assets.desk.session.GetWorkspace());
        ASSERT_TRUE(login);
        // Set before the panel is built and before RunAll, because the panel decides at start-up's
        // end whether it is enabled and whether queries are loaded.
        login->SetOffline(c.offline);
        TernDAMPanel panel;
        EXPECT_FALSE(panel.isEnabled()) << "disabled until start-up is done";
        // Saved before the requests are emptied, so that storing the state is not counted among
        // the commands of start-up.
        TernDisplayStatusManager::GetInstance().SaveStatus(panel.GetMainComp()); // a stored state to apply
        static_cast<void>(terntest::DeskServer().Requests());
        OvPostInitManager::GetInstance().RunAll();
        EXPECT_EQ(panel.isEnabled(), c.enabled);
        std::vector<int> commands;
        for (const auto& r : terntest::DeskServer().Requests()) commands.push_back(r.request->mCommandType);
        // Command 82 loads the queries. It is also expected once without privilege 1114: that case
        // disables the panel but does not stop the loading.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 82), c.offline ? 0 : 1);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 95), 1) << "the state is read in every case";
        // Both dimensions are raised to their minimum here, 100 to 165 and 200 to 325; a size
        // above the minimum comes back unchanged.
        EXPECT_EQ(panel.ConstrainDimensions({100, 200}), juce::Point<int>(165, 325));
        EXPECT_EQ(panel.ConstrainDimensions({400, 600}), juce::Point<int>(400, 600));
        // Back online before the panel and the desk are destroyed at the end of the case.
        login->SetOffline(false);
    }
}

// TernDesk registers the palette: a JUCE panel with the DAM view, 300 x 500, hidden at start,
// titled "Digital Assets".
TEST_F(DamPaletteTest, RegisteredAsAHiddenPaletteOfOneView)
{
    // Looks up the registration itself; no palette is opened, so the title, size and view ids are
    // checked as they were declared.
    const std::optional<host::PaletteDefinition> palette = host::FindPalette(tern::kDAMPaletteWidgetID);
    ASSERT_TRUE(palette);
    // The palette stores the key of its title, not the text. The visible text is checked
    // separately, as a key and text pair in the string table.
    EXPECT_EQ(palette->title.Text(), std::wstring(kTernDAMPaletteTitleKey));
    const auto texts = TernMenuTexts(); // the string table TernDesk's load registers
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::make_pair(std::wstring(kTernDAMPaletteTitleKey),
                                                                   std::wstring(L"Digital Assets"))),
              texts.end());
    EXPECT_EQ(palette->panelClass, tern::kTernDAMPanelBoss);
    ASSERT_EQ(palette->views.size(), 1u);
    EXPECT_EQ(palette->views[0].viewClass, tern::kTernDAMViewBoss);
    EXPECT_EQ(palette->views[0].widget, tern::kDAMViewWidgetID);
    EXPECT_EQ(palette->size, host::PMPoint(300, 500));
    EXPECT_FALSE(palette->shownAtStart);
}

// Drags of binaries from the palette onto frames of the front document.
class DamDragTest : public damtest::DamDocumentTest {
protected:
    void SetUp() override
    {
        // The base prepares the desk first. Start-up is then run to its end before any palette is
        // shown, so the panel is created in a session that is already running.
        DamDocumentTest::SetUp();
        OvPostInitManager::GetInstance().Reset();
        OvPostInitManager::GetInstance().RunAll();
    }
    void TearDown() override { OvPostInitManager::GetInstance().Reset(); }
};

TEST_F(DamDragTest, DropPlacesTheLastSelectedBinaryOnGraphicFramesOnly)
{
    damtest::MakeFile(Dir() / "img" / "old.png");
    NewDocument();
    host::PaletteManager palettes;
    ASSERT_TRUE(palettes.Show(tern::kDAMPaletteWidgetID));
    // The drag has to begin at the palette's real view, so the test goes from the panel through
    // the view to the component inside it. The casts give plain pointers into objects that control
    // and palettes keep alive.
    auto panelData = host::QueryAs<host::IPanelControlData>(palettes.GetPanel(tern::kDAMPaletteWidgetID));
    ASSERT_TRUE(panelData);
    host::ObjRef<host::HostObject> view = panelData->FindWidget(tern::kDAMViewWidgetID);
    ASSERT_TRUE(view);
    auto control = host::QueryAs<host::IControlView>(view.get());
    auto* juceView = dynamic_cast<JuceView*>(control.get());
    ASSERT_NE(juceView, nullptr);
    auto* panel = dynamic_cast<TernDAMPanel*>(juceView->GetComponent());
    ASSERT_NE(panel, nullptr);
    // Headless, the view attaches its panel to no window: the drag source is told here.
    auto source = host::QueryAs<host::IDragDropSource>(view.get());
    auto* ours = dynamic_cast<OvIDCCDragDropSource*>(source.get());
    ASSERT_NE(ours, nullptr);
    // Must be undone before the palettes are destroyed, since the source keeps a pointer to the
    // panel; the last statement of the test does that.
    ours->SetPanel(panel);
    OvDAMMainComp& comp = panel->GetMainComp();
    comp.QuerySelected(50);
    OvItemsList& list = comp.GetItemsList();
    ASSERT_NE(list.GetTable(), nullptr);
    // Makes the table take up its new rows now, because the press point below is computed from the
    // position of its first row.
    list.GetTable()->updateContent();

    host::Database* db = doc.GetUIDRef().db;
    // The two image targets start out differently: one has no file and id 0, the other shows
    // old.png with id 7, so placing and replacing are both covered.
    LxPageItem empty = AddFrame(path());
    LxPageItem filled = AddFrame(Dir() / "img" / "old.png", 7);
    host::UID text = 0;
    ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]), host::kTextFrameBoss,
                                           host::PMRect(100, 10, 150, 35), host::ItemShape::kRectangle, &text),
              host::kSuccess);
    host::LayoutView layout(db, {0, 0, 800, 600});
    // Finds the window point over the middle of a frame by going from spread to pasteboard to
    // window coordinates. The bounds are read at the time of the call, so they fit the frame as
    // the earlier cases left it.
    auto at = [&](const KdPageItem& item) {
        const host::UIDRef ref = item.GetUIDRef();
        const host::PMRect box = host::Geometry::SpreadBounds(db, ref.uid);
        const host::UID spread = host::GetDocument(db)->Spreads()[0];
        return layout.PasteboardToWindow(
            db->Get<host::Spread>(spread)->SpreadToPasteboard().Transform(host::PMPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)));
    };
    // The press: the middle of the table's first row, in the palette window.
    const juce::Rectangle<int> row = list.GetTable()->getRowPosition(0, true);
    // The row's centre is given in the table's coordinates. It is converted to the panel's and
    // then shifted by the panel's position to get the point in the palette window.
    const juce::Point<int> inPanel = panel->getLocalPoint(list.GetTable(), row.getCentre()) + panel->getPosition();
    const host::PMPoint press(inPanel.x, inPanel.y);

    host::DragDropController controller;
    // The cases run in order on the same frames: the last one expects 904 and photo-2.jpg because
    // the case before it placed them. The press point is the same throughout, so the binary placed
    // depends on the selection and not on the row under the mouse: 903, 905 and 907 selected gives
    // 907.
    const struct {
        const char* what;
        std::vector<int> selected;
        LxPageItem target;
        bool interchange; // the download names a file that arrives
        host::ErrorCode result;
        int32_t binaryAfter;
        // An empty path means that the linked file is not checked for that case.
        path linkedAfter;
    } cases[] = {
        {"nothing selected: no drag", {}, empty, true, host::kFailure, 0, path()},
        {"a text frame is refused", {903}, LxPageItem(host::UIDRef(db, text)), true, host::kFailure, 0, path()},
        {"three selected: the last placed", {903, 905, 907}, empty, true, host::kSuccess, 907,
         Dir() / "doc" / "photo-5.jpg"},
        {"an image frame is replaced", {904}, filled, true, host::kSuccess, 904, Dir() / "doc" / "photo-2.jpg"},
        {"no interchange file: frame kept", {906}, filled, false, host::kFailure, 904, Dir() / "doc" / "photo-2.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No binary has the id 0, so this call serves to clear the selection of the previous case
        // and its result is ignored. The calls after it add to the selection, which is how three
        // binaries end up selected.
        static_cast<void>(list.SelectItemById(0));
        for (int id : c.selected) ASSERT_TRUE(list.SelectItemById(id));
        // Queues a download answer that names no file. The drop then fails and the frame has to
        // keep both its id and its link.
        if (!c.interchange) QueueInterchange(path(), L"");
        static_cast<void>(terntest::DeskServer().Requests());
        EXPECT_EQ(controller.RunDrag(view.get(), press, layout, at(c.target)), c.result);

        // A copy, because the case is const; it refers to the same frame in the document, so it
        // reads what the drop has written.
        LxPageItem target = c.target;
        EXPECT_EQ(target.GetBinaryId(), c.binaryAfter);
        if (!c.linkedAfter.empty()) { EXPECT_EQ(LinkedFile(target), c.linkedAfter); }
    }
    // Checked again at the end: the later drops on the other frame have not touched this one.
    EXPECT_EQ(LinkedFile(empty), Dir() / "doc" / "photo-5.jpg");
    // A press beside the rows starts no drag.
    static_cast<void>(list.SelectItemById(903));
    host::DragMouseEvent outside;
    // Two pixels inside the panel's lower left corner, which is within the panel but not on a row.
    outside.where = host::PMPoint(panel->getX() + 2, panel->getBottom() - 2);
    EXPECT_FALSE(controller.StartDrag(view.get(), outside));
    ours->SetPanel(nullptr);
}

} // namespace dampalettetest
