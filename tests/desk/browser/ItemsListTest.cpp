// The items list with a test display, headless: items by id, results of a query by kind,
// sorting with the selection kept, fixed sorts, selection by id, clicks (menu, preview),
// the state text, the drop mark, removals and refreshes from other threads.
#include "BrowserTestSupport.h"
#include "OvImagePreviewComponent.h"
#include "OvItemsList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace itemslisttest {

using browsertest::Ids;
using browsertest::MakeItem;
using browsertest::Pump;
using browsertest::ScopedDisplay;
using browsertest::TestDisplay;

// Items, list and registered display must share this kind: the list skips query results of another
// kind and finds its display by it.
constexpr int kKind = 6;

// Several recorders can write into one log, which shows the order in which listeners are called as
// well as what they hear. The log is held by reference and must outlive them.
struct Recorder : OvItemsList::OvItemsListListener {
    explicit Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    // The item is null when the selection is not exactly one item, which includes two selected
    // rows.
    void ItemSelected(TernItem* item) override
    {
        log.push_back(name + " selected " + (item ? std::to_string(item->GetId()) : "none"));
    }
    // Uses the item without a null check, so the list must not report a double click on a row that
    // holds none.
    void ItemDoubleClicked(TernItem* item) override { log.push_back(name + " double " + std::to_string(item->GetId())); }
    std::vector<std::string>& log;
    std::string name;
};

// Builds an event to pass straight to the list's cell handlers. Those take the row as an argument,
// so the position can stay at the origin and the click count at 1 even for a double click; only
// the modifiers vary.
juce::MouseEvent Click(juce::Component& c, juce::ModifierKeys mods = {})
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {}, now, 1,
                            false);
}

// A list of kind 6 with the test display, 300 x 100 (four rows show), holding items
// 601 to 640 whose names run backwards ("n40" to "n1").
struct ListFixture : ::testing::Test {
    ListFixture()
    {
        list.setSize(300, 100);
        for (int id = 601; id <= 640; ++id) {
            // Names run against ids, 601 being "n40" and 640 "n1", so sorting forwards by name
            // gives the reverse of sorting forwards by id.
            items.push_back(MakeItem(kKind, id, L"n" + std::to_wstring(641 - id)));
            EXPECT_TRUE(list.AddItem(items.back().Get()));
        }
    }
    // Reads the fixture's own references, which stay in id order whatever the list does, so it
    // also finds items already removed from the list. Valid for 601 to 640 only.
    TernItem* Item(int id) const { return items[static_cast<size_t>(id - 601)].Get(); }
    // The ids come in row order, not in the order of selecting.
    std::vector<int> Selected() const
    {
        TernItemList selected;
        list.GetSelectedItems(selected);
        return Ids(selected);
    }
    // A row counts as shown only when its full height lies inside the viewport; one cut off at an
    // edge does not.
    bool RowShown(int row) const
    {
        const juce::Viewport* viewport = list.GetTable()->getViewport();
        const int top = row * OvItemsList::kRowHeight;
        return top >= viewport->getViewPositionY() &&
               top + OvItemsList::kRowHeight <= viewport->getViewPositionY() + viewport->getViewHeight();
    }
    // Header column ids start at 1 while the columns of sort keys start at 0: column id 2 here is
    // key column 1, the id.
    void SortBy(int columnId, bool forwards)
    {
        list.GetTable()->getHeader().setSortColumnId(columnId, forwards);
        Pump(30); // the header tells its table later
    }

    // The order of the members matters: the list asks the registry for its columns while it is
    // built, so the display must be filed before it. On destruction the list goes first, then the
    // items, the registration and the display, with JUCE last.
    juce::ScopedJuceInitialiser_GUI juce;
    TestDisplay display;
    ScopedDisplay filed{kKind, &display};
    std::vector<TernItemRef> items;
    OvItemsList list{kKind, 0, 0};
};

TEST_F(ListFixture, ItemsAreFoundByIdAndHeldOnce)
{
    EXPECT_EQ(list.getName(), "TernItemsList(6)(0)(0)");
    EXPECT_EQ(list.GetTable()->getHeader().getNumColumns(true), 2);
    EXPECT_EQ(list.GetTable()->getHeader().getColumnWidth(1), 120);
    EXPECT_EQ(list.GetTable()->getHeader().getColumnWidth(2), 60);
    TernItem* first = Item(601);
    const int count = first->GetRefCount();
    // Adding an item a second time is refused and takes no further reference, so one removal is
    // enough to release it.
    EXPECT_FALSE(list.AddItem(first));
    EXPECT_EQ(first->GetRefCount(), count);
    EXPECT_EQ(list.getNumRows(), 40);

    TernItemRef stranger = MakeItem(kKind, 699), sameIdOtherKind = MakeItem(7, 601);
    EXPECT_TRUE(list.ContainsAll({Item(601), Item(640)}));
    EXPECT_FALSE(list.ContainsAll({Item(601), stranger.Get()}));
    // An empty set is not contained, contrary to the usual reading of "all"; a caller need not
    // test for an empty selection first.
    EXPECT_FALSE(list.ContainsAll({}));
    EXPECT_TRUE(list.ContainsAny({stranger.Get(), Item(620)}));
    EXPECT_FALSE(list.ContainsAny({stranger.Get()}));
    EXPECT_TRUE(list.ContainsAny({sameIdOtherKind.Get()})); // one kind per list: the id decides
    EXPECT_FALSE(list.RemoveItem(stranger.Get()));

    ASSERT_TRUE(list.RemoveItem(first));
    EXPECT_EQ(first->GetRefCount(), count - 1);
    EXPECT_FALSE(list.RemoveItem(first));
    // GetItems already leaves out the removed item here, without any pumping of messages, whereas
    // getNumRows can keep the old count until the table updates.
    EXPECT_EQ(list.GetItems().size(), 39u);
    EXPECT_EQ(list.GetItems().front()->GetId(), 602);
    list.Clear();
    EXPECT_EQ(list.getNumRows(), 0);
    // One reference is left, the fixture's own: Clear has released the list's.
    EXPECT_EQ(Item(640)->GetRefCount(), 1);
}

TEST(ItemsList, QueryResultsOfAnotherKindOrFunctionTypeAreSkipped)
{
    juce::ScopedJuceInitialiser_GUI juce;
    OvItemsList sections(4, 7, 3);
    EXPECT_EQ(sections.getName(), "TernItemsList(4)(7)(3)");
    // Only the first of these may stay: the second has function type 8 instead of 7, the third is
    // of kind 6, and the last repeats id 651. The loop adds a null, which must be ignored too.
    TernItemRef ofType = MakeItem(4, 651, L"a", 0, 7), otherType = MakeItem(4, 652, L"b", 0, 8),
                ei = MakeItem(6, 653), again = MakeItem(4, 651, L"a", 0, 7);
    for (TernItem* item : {ofType.Get(), otherType.Get(), ei.Get(), again.Get(), static_cast<TernItem*>(nullptr)})
        sections.ItemFound(item);
    EXPECT_EQ(Ids(sections.GetItems()), std::vector<int>{651});

    OvItemsList eis(6, 0, 0);
    for (TernItem* item : {ofType.Get(), ei.Get()})
        eis.ItemFound(item);
    EXPECT_EQ(Ids(eis.GetItems()), std::vector<int>{653});
}

// A query's items reach the table once, when the query finishes; so do a run added
// without updates.
TEST_F(ListFixture, ItemsFoundByAQueryShowWhenItFinishes)
{
    // The table's rows: the height of what its viewport shows.
    auto tableRows = [this] {
        // Measured at the table itself, because the list's own row count would not tell whether
        // the table has been updated.
        return list.GetTable()->getViewport()->getViewedComponent()->getHeight() / OvItemsList::kRowHeight;
    };
    // Clearing alone is not relied on to update the table; the call after it brings the table to 0
    // rows, the starting point for the checks.
    list.Clear();
    list.ShowAddedItems();
    ASSERT_EQ(tableRows(), 0);
    for (const TernItemRef& item : items)
        list.ItemFound(item.Get());
    EXPECT_EQ(tableRows(), 0);
    list.QueryFinished();
    EXPECT_EQ(tableRows(), 40);

    list.Clear();
    list.ShowAddedItems();
    // The false leaves the table untouched, so a long run of additions costs one update, made by
    // ShowAddedItems at the end.
    ASSERT_TRUE(list.AddItem(Item(602), false));
    ASSERT_TRUE(list.AddItem(Item(603), false));
    EXPECT_EQ(tableRows(), 0);
    list.ShowAddedItems();
    EXPECT_EQ(tableRows(), 2);
}

TEST_F(ListFixture, HeaderClickKeepsTheSelectedItemsSelectedAndShown)
{
    ASSERT_TRUE(list.SelectItemById(602));
    // Selecting by id adds to the selection instead of replacing it, which the tests use to build
    // selections of several rows.
    ASSERT_TRUE(list.SelectItemById(603));
    EXPECT_EQ(Selected(), (std::vector<int>{602, 603}));
    SortBy(1, true); // names forwards: n1 (640) first, 602 (n39) and 603 (n38) move down
    EXPECT_EQ(list.GetItems().front()->GetId(), 640);
    // Numbers inside names compare by value: 603 is "n38" and stands at index 37 behind n1 to n37.
    // Compared letter by letter, n38 would stand at index 31, before n4.
    EXPECT_EQ(list.GetItems()[37]->GetId(), 603);
    EXPECT_EQ(Selected(), (std::vector<int>{603, 602}));
    EXPECT_TRUE(RowShown(37));
    EXPECT_TRUE(RowShown(38));
    EXPECT_TRUE(list.IsSortedForwards());

    SortBy(2, false); // ids backwards
    EXPECT_EQ(list.GetItems().front()->GetId(), 640);
    // Ids backwards put 603 at row 37 and 602 at row 38, the same rows as before.
    EXPECT_EQ(Selected(), (std::vector<int>{603, 602}));
    EXPECT_TRUE(list.CanReorder());
}

// The view ends where scrolling to each restored row in turn leaves it, whichever way the
// rows are scattered and wherever the view stood.
TEST_F(ListFixture, SortingLeavesTheViewWhereScrollingToEachSelectedRowInTurnDoes)
{
    struct Case {
        std::vector<int> ids;
        int startRow; // the row scrolled to before selecting
    };
    // The cases mix neighbouring and far apart rows, starts at the top, middle and end, a single
    // row, and eight rows, more than the four that fit.
    const std::vector<Case> cases = {
        {{602, 603}, 0},
        {{601, 640, 620}, 0},
        {{610, 630, 605}, 20},
        {{639, 611, 612, 625}, 39},
        {{621}, 20},
        {{601, 602, 603, 604, 605, 606, 607, 608}, 10},
    };
    juce::Viewport* viewport = list.GetTable()->getViewport();
    for (const Case& c : cases) {
        // Each case starts from the same state: the case before left the rows sorted by name and
        // its items selected, and selecting by id would only add to them.
        SortBy(2, true); // ids forwards: the rows as added
        list.GetTable()->deselectAllRows();
        viewport->setViewPosition(0, 0);
        list.GetTable()->scrollToEnsureRowIsOnscreen(c.startRow);
        for (int id : c.ids)
            ASSERT_TRUE(list.SelectItemById(id));
        // Read after the selecting, which may itself have scrolled, so that the replay starts from
        // the view the sort really found.
        const int before = viewport->getViewPositionY();
        const std::vector<int> order = Selected(); // the order they are scrolled to in
        SortBy(1, true);
        const int after = viewport->getViewPositionY();
        EXPECT_EQ(Selected().size(), c.ids.size());

        // Replays the expected result with JUCE's own scrolling: back to the view before the sort,
        // then to the new row of each id in the old row order. After the sort an id stands at row
        // 640 - id, so 601, 620 and 640 are scrolled to at rows 39, 20 and 0, and the view ends at
        // the top.
        viewport->setViewPosition(0, before);
        for (int id : order)
            for (size_t row = 0; row < list.GetItems().size(); ++row)
                if (list.GetItems()[row]->GetId() == id)
                    list.GetTable()->scrollToEnsureRowIsOnscreen(static_cast<int>(row));
        EXPECT_EQ(after, viewport->getViewPositionY()) << "case of " << c.ids.size() << " ids from row " << c.startRow;
    }
}

TEST_F(ListFixture, FixedSortKeysOverrideTheHeaderAndForbidReordering)
{
    list.SetFixedSort({{1, false}}); // id backwards
    EXPECT_EQ(list.GetItems().front()->GetId(), 640);
    SortBy(1, true); // a click on the name column still sorts by the fixed keys
    EXPECT_EQ(list.GetItems().front()->GetId(), 640);
    EXPECT_EQ(list.GetItems().back()->GetId(), 601);
    EXPECT_FALSE(list.CanReorder());
    // Without fixed keys the list sorts again at once by what the header says, which is the name
    // forwards since the click above.
    list.SetFixedSort({});
    EXPECT_EQ(list.GetItems().front()->GetId(), 640); // name n1, forwards
    EXPECT_TRUE(list.CanReorder());
}

TEST_F(ListFixture, SelectByIdZeroClearsAndAnUnknownIdChangesNothing)
{
    ASSERT_TRUE(list.SelectItemById(610));
    ASSERT_TRUE(list.SelectItemById(630));
    EXPECT_TRUE(RowShown(29));
    EXPECT_FALSE(list.SelectItemById(699));
    // A failed search must leave the selection alone, so the id is looked up before anything is
    // changed.
    EXPECT_EQ(Selected(), (std::vector<int>{610, 630}));
    // First means the topmost selected row, 610 at row 9, not the one selected last.
    EXPECT_EQ(list.GetFirstSelectedItem()->GetId(), 610);
    EXPECT_TRUE(list.SelectItemById(0));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(list.GetFirstSelectedItem(), nullptr);
    // Selecting by a known id still works among thumbnails; only clearing with 0 reports false
    // there.
    list.ShowThumbnails(1);
    EXPECT_FALSE(list.SelectItemById(0)); // no table
}

TEST_F(ListFixture, ListenersHearSelectionAndDoubleClicksLastAddedFirst)
{
    std::vector<std::string> log;
    Recorder first(log, "first"), second(log, "second");
    list.AddListener(&first);
    list.AddListener(&second);
    // A listener added again is neither called twice nor moved: "second" still comes first in the
    // log. A null listener is ignored.
    list.AddListener(&first);
    list.AddListener(nullptr);
    ASSERT_TRUE(list.SelectItemById(605));
    ASSERT_TRUE(list.SelectItemById(606));
    // Row 4 holds 605. The double click reports the item of its row, although two rows are
    // selected by now; row 99 lies behind the last item and reports nothing.
    list.cellDoubleClicked(4, 1, Click(list));
    list.cellDoubleClicked(99, 1, Click(list));
    EXPECT_EQ(log, (std::vector<std::string>{"second selected 605", "first selected 605", "second selected none",
                                             "first selected none", "second double 605", "first double 605"}));
    log.clear();
    list.RemoveListener(&second);
    list.NotifySelectionChanged(Item(601));
    EXPECT_EQ(log, std::vector<std::string>{"first selected 601"});
}

TEST_F(ListFixture, RightClickOpensTheMenuNeverThePreviewAndTwoRowsOpenNoPreview)
{
    list.SetPreviewOnClick(true);
    // The menu gets the selected items, so the row clicked on is selected first: 603 stands at row
    // 2.
    ASSERT_TRUE(list.SelectItemById(603));
    list.cellClicked(2, 1, Click(list, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(display.menus, std::vector<std::vector<int>>{{603}});
    EXPECT_EQ(list.GetPreviewCallOut(), nullptr);
    // Now 603 and 604 are both selected, and a left click on one of them must not choose an image
    // to preview.
    ASSERT_TRUE(list.SelectItemById(604));
    list.cellClicked(3, 1, Click(list, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ(list.GetPreviewCallOut(), nullptr);
    EXPECT_EQ(display.menus.size(), 1u);

    // One selected row and a left click: the call-out with the display's large image
    // (headless it stays off the desktop); a right click closes it first.
    ASSERT_TRUE(list.SelectItemById(0));
    ASSERT_TRUE(list.SelectItemById(605));
    list.cellClicked(4, 1, Click(list, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    ASSERT_NE(list.GetPreviewCallOut(), nullptr);
    // The call-out box holds its content as a child component; the cast proves that it is the
    // preview and not something else.
    auto* preview = dynamic_cast<OvImagePreviewComponent*>(list.GetPreviewCallOut()->getChildComponent(0));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetImage().getWidth(), 40);
    list.cellClicked(4, 1, Click(list, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(list.GetPreviewCallOut(), nullptr);
    EXPECT_EQ(display.menus.size(), 2u);

    OvItemsList noDisplay(17, 0, 0); // no display: no columns, no menu
    EXPECT_EQ(noDisplay.GetTable()->getHeader().getNumColumns(true), 0);
    // The count of menus stays at 2: a list without a display does not fall back on the one filed
    // for kind 6.
    noDisplay.ShowPopupMenu();
    EXPECT_EQ(display.menus.size(), 2u);
}

TEST_F(ListFixture, StateTextRestoresOrderWidthsAndSort)
{
    juce::TableHeaderComponent& header = list.GetTable()->getHeader();
    header.setColumnWidth(2, 90);
    // The first argument is a column id, the second a position: the id column moves to the front.
    header.moveColumn(2, 0);
    SortBy(2, false);
    const std::wstring text = list.SaveStatus();
    EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
    EXPECT_EQ(text.find(L"<?xml"), std::wstring::npos);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix.
    EXPECT_EQ(text.rfind(L"<ITEMLISTLAYOUT><TABLELAYOUT ", 0), 0u) << juce::String(text.c_str());
    const juce::File file = juce::File::createTempFile(".xml");
    ASSERT_TRUE(file.replaceWithText(juce::String(text.c_str())));
    // Checks the text with a parser other than JUCE's. The xmllint program must be on the path,
    // otherwise the command fails and so does the test.
    EXPECT_EQ(std::system(("xmllint --noout '" + file.getFullPathName().toStdString() + "'").c_str()), 0);
    file.deleteFile();

    // A fresh list with the same items in the order of their ids, so that 640 in front can only
    // come from the restored sort.
    OvItemsList other(kKind, 0, 0);
    other.setSize(300, 100);
    for (const TernItemRef& item : items)
        ASSERT_TRUE(other.AddItem(item.Get()));
    other.RestoreStatus(text);
    // The restored sort column reaches the table by a later message, as a header click does.
    Pump(30);
    juce::TableHeaderComponent& restored = other.GetTable()->getHeader();
    EXPECT_EQ(restored.getColumnIdOfIndex(0, false), 2);
    EXPECT_EQ(restored.getColumnWidth(2), 90);
    EXPECT_EQ(restored.getSortColumnId(), 2);
    EXPECT_FALSE(restored.isSortedForwards());
    EXPECT_EQ(other.GetItems().front()->GetId(), 640);

    // Texts of another form change nothing.
    for (const wchar_t* bad : {L"", L"<OTHER/>", L"not xml", L"<ITEMLISTLAYOUT/>"})
        other.RestoreStatus(bad);
    Pump(30);
    EXPECT_EQ(restored.getColumnWidth(2), 90);
    EXPECT_EQ(restored.getSortColumnId(), 2);

    juce::XmlElement palette("PALETTE");
    list.SaveLayoutTo(palette);
    ASSERT_NE(palette.getChildByName("ITEMLISTLAYOUT"), nullptr);
    // This list is empty: restoring a layout does not depend on having items.
    OvItemsList third(kKind, 0, 0);
    third.RestoreLayoutFrom(palette);
    EXPECT_EQ(third.GetTable()->getHeader().getColumnWidth(2), 90);
}

TEST_F(ListFixture, ThumbnailModeSavesAnEmptyElementAndRestoresNothing)
{
    const std::wstring tableText = list.SaveStatus();
    list.ShowThumbnails(1);
    EXPECT_EQ(list.GetViewMode(), 1);
    // The table exists only in table mode, so whoever calls GetTable must expect null after a
    // switch to thumbnails.
    EXPECT_EQ(list.GetTable(), nullptr);
    ASSERT_NE(list.GetThumbnailsPanel(), nullptr);
    EXPECT_EQ(list.GetThumbnailsPanel()->GetTileCount(), 40);
    EXPECT_EQ(list.GetViewComponent(), list.GetThumbnailsPanel());
    EXPECT_EQ(list.SaveStatus(), L"<ITEMLISTLAYOUT/>");
    list.RestoreStatus(tableText); // nothing to restore into
    ASSERT_TRUE(list.RemoveItem(Item(601)));
    // Tiles go at once, without a message round, unlike the rows of the table.
    EXPECT_EQ(list.GetThumbnailsPanel()->GetTileCount(), 39);
    ASSERT_TRUE(list.SelectItemById(603));
    EXPECT_EQ(Selected(), std::vector<int>{603});
    list.ShowThumbnails(0);
    EXPECT_EQ(list.GetThumbnailsPanel(), nullptr);
    // The items belong to the list and not to its view, so the new table shows the 39 that are
    // left.
    EXPECT_EQ(list.getNumRows(), 39);
}

TEST_F(ListFixture, DropRemovesTheMarkAndChangesNothing)
{
    const std::vector<int> before = Ids(list.GetItems());
    const juce::Rectangle<int> row2 = list.GetTable()->getRowPosition(2, true);
    // A point 5 to the right of and 3 below the corner of row 2, so clearly inside that row.
    const juce::DragAndDropTarget::SourceDetails over(juce::var("test"), nullptr, row2.getPosition().translated(5, 3));
    list.itemDragMove(over);
    EXPECT_EQ(list.GetInsertHighlight(), nullptr); // drop not enabled
    // The first argument allows drops, the second chooses between a mark for inserting and one for
    // the row itself.
    list.SetDropMode(true, true);
    list.itemDragMove(over);
    ASSERT_NE(list.GetInsertHighlight(), nullptr);
    EXPECT_EQ(list.GetInsertHighlight()->GetRow(), 2);
    EXPECT_TRUE(list.GetInsertHighlight()->IsInsert());
    EXPECT_EQ(list.GetInsertHighlight()->getBounds(), row2);
    list.itemDragMove(juce::DragAndDropTarget::SourceDetails(juce::var("test"), nullptr, {-5, 40}));
    EXPECT_EQ(list.GetInsertHighlight(), nullptr); // outside the rows
    list.SetDropMode(true, false);
    list.itemDragMove(over);
    ASSERT_NE(list.GetInsertHighlight(), nullptr);
    EXPECT_FALSE(list.GetInsertHighlight()->IsInsert());
    list.itemDropped(over);
    EXPECT_EQ(list.GetInsertHighlight(), nullptr);
    // A drop also ends drop mode, so it has to be switched on again before the next drag, as
    // below.
    EXPECT_FALSE(list.IsDropEnabled());
    EXPECT_EQ(Ids(list.GetItems()), before);

    list.SetDropMode(true, true);
    list.itemDragMove(over);
    // Switching drops off in the middle of a drag must take the mark away, since no drop will
    // follow to do so.
    list.SetDropMode(false, true);
    EXPECT_EQ(list.GetInsertHighlight(), nullptr);
    EXPECT_EQ(list.isInterestedInDragSource(over), false); // the test display refuses
    EXPECT_TRUE(list.getDragSourceDescription({}).isVoid()); // and offers no drag
}

TEST_F(ListFixture, RemovalsKeepTheOtherSelectedItemsAndCloseUpLater)
{
    std::vector<std::string> log;
    Recorder recorder(log, "l");
    for (int id : {603, 610, 611})
        ASSERT_TRUE(list.SelectItemById(id));
    // Added after the selecting, so that the log holds only what the removals cause.
    list.AddListener(&recorder);
    ASSERT_TRUE(list.RemoveItem(Item(601)));
    // 610 is selected and 601 was not, so only this removal is reported. The report carries no
    // item because two, 603 and 611, stay selected.
    ASSERT_TRUE(list.RemoveItem(Item(610)));
    EXPECT_EQ(list.getNumRows(), 40); // the table closes up at the next update
    Pump(30);
    EXPECT_EQ(list.getNumRows(), 38);
    EXPECT_EQ(Selected(), (std::vector<int>{603, 611}));
    EXPECT_EQ(log, std::vector<std::string>{"l selected none"}); // a selected item went

    log.clear();
    ASSERT_TRUE(list.RemoveItem(Item(620)));
    // Reading the selection closes up the emptied slots first; otherwise rows and items would not
    // match.
    EXPECT_EQ(Selected(), (std::vector<int>{603, 611})); // read before the update: closed up now
    EXPECT_EQ(list.getNumRows(), 37);
    EXPECT_TRUE(log.empty());

    // A slot before the first emptied one empties too: both close up and the rows behind
    // them keep their items.
    ASSERT_TRUE(list.RemoveItem(Item(630)));
    ASSERT_TRUE(list.RemoveItem(Item(605)));
    EXPECT_EQ(Selected(), (std::vector<int>{603, 611}));
    EXPECT_EQ(list.getNumRows(), 35);
    // What is left begins 602, 603, 604, 606, 607, 608, 609, 611, 612, which puts 612 at index 8.
    EXPECT_EQ(list.GetItems()[8]->GetId(), 612);
    EXPECT_TRUE(log.empty());
}

TEST_F(ListFixture, RefreshFromAnotherThreadSortsLaterOnTheMessageThread)
{
    SortBy(2, true);
    // Its id is lower than all others, so it belongs at the front with ids forwards; adding only
    // appends it, and the sort waits for a refresh.
    TernItemRef late = MakeItem(kKind, 600, L"late");
    ASSERT_TRUE(list.AddItem(late.Get()));
    EXPECT_EQ(list.GetItems().back()->GetId(), 600);
    std::thread other([this] { list.Refresh(); });
    // The other thread has finished before the order is read, so the check neither races with it
    // nor passes because it was slow.
    other.join();
    EXPECT_EQ(list.GetItems().back()->GetId(), 600); // only posted
    Pump(30);
    EXPECT_EQ(list.GetItems().front()->GetId(), 600);
}

TEST_F(ListFixture, StatusKeyStartsAtTheStatusParent)
{
    // The component in between has no name and adds nothing to the key, which is made of "P" and
    // the list's own name.
    juce::Component panel, between, view;
    panel.setName("P");
    view.setName("V");
    panel.addAndMakeVisible(between);
    between.addAndMakeVisible(list);
    EXPECT_EQ(list.GetStatusKey(), L"P/TernItemsList(6)(0)(0)");
    // The status parent takes the place of the real parents although the list does not lie inside
    // it, so the key can stay the same wherever the list is put.
    list.SetStatusParent(&view);
    EXPECT_EQ(list.GetStatusKey(), L"V/TernItemsList(6)(0)(0)");
}

TEST_F(ListFixture, CellsPaintTheDisplaysTextsAndKindsWithoutDisplayPaintNothing)
{
    juce::Image image(juce::Image::ARGB, 120, 18, true);
    {
        juce::Graphics g(image);
        list.paintCell(g, 0, 1, 120, 18, false);
    }
    // Black at 20 % over white leaves 255 x 0.8 = 204, which is 0xCC; the 2 allows for rounding.
    // 119 is the last pixel of the cell.
    EXPECT_NEAR(image.getPixelAt(119, 5).getRed(), 0xCC, 2); // the column's line, black at 20 %
    EXPECT_TRUE(image.getPixelAt(5, 5).isOpaque());           // the icon in the first column
    EXPECT_EQ(image.getPixelAt(60, 0), juce::Colour(0xFFFFFFFFu)); // the cell's background
    OvItemsList none(18, 0, 0);
    TernItemRef sketch = MakeItem(18, 661);
    ASSERT_TRUE(none.AddItem(sketch.Get()));
    juce::Image blank(juce::Image::ARGB, 60, 18, true);
    {
        juce::Graphics g(blank);
        none.paintCell(g, 0, 1, 60, 18, false);
        // The list holds one item, so row 5 has none: the call must paint nothing and not read
        // past the end.
        none.paintCell(g, 5, 1, 60, 18, false);
    }
    EXPECT_EQ(blank.getPixelAt(59, 5).getAlpha(), 0);
}

// A cell with a colour of its own (white text on black, as a dark stage) keeps it while
// its row is not selected; selected, the row's selection colour shows under plain text.
TEST_F(ListFixture, ASelectedRowsColouredCellTakesThePlainText)
{
    // The coloured column is 1 counted from 0, which the painting below addresses by its header id
    // 2.
    struct Stage : TestDisplay {
        juce::Colour GetCellBackgroundColour(TernItem*, int column) const override
        {
            return column == 1 ? juce::Colours::black : kPlainBackground;
        }
        juce::Colour GetCellTextColour(TernItem*, int column) const override
        {
            return column == 1 ? juce::Colours::white : kPlainText;
        }
    } stage;
    // Filed after the list was built, and still effective: the list looks its display up when it
    // paints.
    ScopedDisplay filedStage{kKind, &stage};
    const auto whitePixels = [&](bool selected) {
        juce::Image image(juce::Image::ARGB, 60, 18, true);
        {
            juce::Graphics g(image);
            // The selected state is passed in directly; no row of the list has to be selected for
            // it.
            list.paintCell(g, 0, 2, 60, 18, selected);
        }
        int white = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 58; ++x)
                white += image.getPixelAt(x, y).getBrightness() > 0.9f && image.getPixelAt(x, y).isOpaque();
        return white;
    };
    EXPECT_GT(whitePixels(false), 0) << "white text on the cell's black";
    EXPECT_EQ(whitePixels(true), 0) << "no white text over the selection colour";
}

// Columns that follow the width: every title whole, the first column two fifths of the
// table whenever the list is laid out; a restored layout ends it.
TEST_F(ListFixture, ColumnsFollowTheWidthUntilALayoutIsRestored)
{
    struct LongTitles : TestDisplay {
        juce::String GetColumnTitle(int column, int32_t) const override
        {
            return column == 0 ? "Name" : "Checked out layout by";
        }
        int GetColumnWidth(int, int32_t) const override { return 0; }
    } titles;
    ScopedDisplay filedTitles{kKind, &titles};
    OvItemsList wide(kKind, 0, 0);
    wide.setSize(300, 100);
    juce::TableHeaderComponent& header = wide.GetTable()->getHeader();
    // The display asks for width 0, but the column starts at 60, so a wider one below comes from
    // following the titles.
    ASSERT_EQ(header.getColumnWidth(2), 60);
    wide.SetColumnsFollowWidth(true);
    const juce::Font font(10.0f, juce::Font::bold);
    EXPECT_GE(header.getColumnWidth(2), font.getStringWidth("Checked out layout by"));
    // Measured against the visible width of a row, not the list's own, in whole pixels: a visible
    // width of 600 gives 240.
    EXPECT_EQ(header.getColumnWidth(1), wide.GetTable()->getVisibleRowWidth() * 2 / 5);
    for (int width : {600, 250}) {
        wide.setSize(width, 100);
        EXPECT_EQ(header.getColumnWidth(1), wide.GetTable()->getVisibleRowWidth() * 2 / 5) << width;
    }

    const std::wstring layout = wide.SaveStatus();
    // Moves the width away from the saved one, as a user would by dragging, before the layout is
    // restored.
    header.setColumnWidth(1, 70);
    wide.RestoreStatus(layout);
    const int restored = header.getColumnWidth(1);
    // Two fifths of a list 900 wide would differ from the restored width, so a column still
    // following would show here.
    wide.setSize(900, 100);
    EXPECT_EQ(header.getColumnWidth(1), restored) << "the restored layout stays";
}

TEST(ImagePreview, FillsBlackAndFitsTheImageCentred)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Twice as wide as high, to force bars: fitted into 300 x 300 it grows threefold to 300 x 150
    // and leaves 75 pixels above and below. Pixel rows 20 and 280 are therefore black, while
    // column 2 is already inside the image.
    juce::Image wide(juce::Image::RGB, 100, 50, false);
    // The image is created without being cleared, so its pixels have no defined colour until this
    // fills them.
    wide.clear(wide.getBounds(), juce::Colours::white);
    OvImagePreviewComponent preview(wide);
    EXPECT_EQ(preview.getWidth(), 300);
    EXPECT_EQ(preview.getHeight(), 300);
    const juce::Image shot = preview.createComponentSnapshot(preview.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(shot.getPixelAt(150, 20), juce::Colour(0xFF000000u));  // above the image
    EXPECT_EQ(shot.getPixelAt(150, 150), juce::Colour(0xFFFFFFFFu)); // fitted: 300 x 150, centred
    EXPECT_EQ(shot.getPixelAt(2, 150), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(shot.getPixelAt(150, 280), juce::Colour(0xFF000000u)); // below
}

} // namespace itemslisttest
