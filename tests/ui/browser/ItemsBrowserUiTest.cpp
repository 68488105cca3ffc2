// The object browser's lists in a window of their own against the demo store, with a test
// display (name and id columns, the kind icons, the downloaded thumbnails as small and
// large images), driven through the X server with xdotool: the items list of the store's
// documents (its picture; a header click sorts and keeps the selected row; dragging a row
// shows the red insertion bar, which the drop removes), the thumbnail grid of its
// binaries (its picture; shift- and control-clicks on tiles; a click with preview on click
// opens the call-out with the 500-pixel thumbnail, which closes once the pointer leaves
// the list) and the items view of two tabs (its picture; a tab click switches tabs).
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "LxRepositorioLocal.h"
#include "ModalScript.h"
#include "OvEmbeddedIcons.h"
#include "OvImagePreviewComponent.h"
#include "OvItemsList.h"
#include "OvPathConv.h"
#include "OvXErrorHandler.h"
#include "TernItem.h"
#include "TernItemDisplay.h"
#include "TernItemKinds.h"
#include "TernItemsView.h"
#include "ITernLoginData.h"
#include "TernLoginData.h"
#include "TestOutput.h"
#include "JucePump.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/filesystem.hpp>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace items_browser_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kFixtures = std::string(TERN_FIXTURES_DIR) + "/ui/";

// The binaries' thumbnail folder of the logged-in user, where the download puts them.
bfs::path ThumbnailFolder()
{
    LxRepositorioLocal repository(GetLocalDataPath(TernLoginData::Instance().GetUserName()));
    return OvWideToPath(repository.GetBinariesPath(true));
}

// Name and id columns, the kind icon, and for binaries the downloaded thumbnails (fields 9
// and 10) as small and large images. Rows drag among lists of this display.
struct UiDisplay : TernItemDisplay {
    int GetColumnCount(int32_t) const override { return 2; }
    juce::String GetColumnTitle(int column, int32_t) const override { return column == 0 ? "Name" : "Id"; }
    int GetColumnWidth(int column, int32_t) const override { return column == 0 ? 180 : 60; }
    juce::String GetCellText(TernItem* item, int column) const override
    {
        return column == 0 ? juce::String(item->GetName().c_str()) : juce::String(item->GetId());
    }
    int CompareItems(TernItem* a, TernItem* b, int column) const override
    {
        if (column == 0)
            return juce::String(a->GetName().c_str()).compareNatural(juce::String(b->GetName().c_str()));
        return a->GetId() - b->GetId();
    }
    juce::Image GetItemIcon(TernItem* item) const override { return GetKindIcon(item->GetKind()); }
    juce::Image Thumbnail(TernItem* item, bool large) const
    {
        auto* binary = dynamic_cast<TernItemBinary*>(item);
        const std::wstring name = binary ? (large ? binary->GetField10() : binary->GetThumbnailFile()) : L"";
        const bfs::path file = ThumbnailFolder() / OvWideToPath(name);
        if (name.empty() || !bfs::exists(file))
            return GetKindIcon(item->GetKind());
        return juce::ImageFileFormat::loadFrom(juce::File(juce::String(file.string())));
    }
    juce::Image GetSmallImage(TernItem* item) const override { return Thumbnail(item, false); }
    juce::Image GetLargeImage(TernItem* item) const override { return Thumbnail(item, true); }
    juce::String GetDragDescription(OvItemsList&) const override { return "test_OvItemsList"; }
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const override
    {
        const bool welcome = details.description.toString() == "test_OvItemsList";
        target.SetDropMode(welcome, true);
        return welcome;
    }
};

// Files the test display for kinds 6, 7 and 16 while it lives.
struct FiledDisplays {
    FiledDisplays()
    {
        for (int kind : {6, 7, 16})
            previous[kind] = TernItemDisplay::FileDisplay(kind, &display);
    }
    ~FiledDisplays()
    {
        for (const auto& [kind, was] : previous)
            static_cast<void>(TernItemDisplay::FileDisplay(kind, was));
    }
    UiDisplay display;
    std::map<int, TernItemDisplay*> previous;
};

std::vector<int> Ids(const TernItemList& items)
{
    std::vector<int> ids;
    for (const TernItem* item : items)
        ids.push_back(item->GetId());
    return ids;
}

std::vector<int> SelectedIds(const OvItemsList& list)
{
    TernItemList items;
    list.GetSelectedItems(items);
    return Ids(items);
}

// The test window: opaque white under its content.
struct Backdrop : juce::Component {
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
};

class ItemsBrowserUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        InstallLenientXErrorHandler();
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mDemo = std::make_unique<terntest::DemoLogin>();
        ASSERT_TRUE(mDemo->loggedIn);
        mLook.setDefaultSansSerifTypefaceName("DejaVu Sans");
        juce::LookAndFeel::setDefaultLookAndFeel(&mLook);
        mFolder = terntest::OutputFolder("ui").empty()
                      ? bfs::temp_directory_path() / ("tern-ui-items-" + std::to_string(getpid()))
                      : terntest::OutputFolder("ui");
        bfs::create_directories(mFolder);
    }
    void TearDown() override
    {
        if (mWindow) {
            mWindow->removeFromDesktop();
            mWindow.reset();
        }
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        mDemo.reset();
        mJuce.reset();
    }

    static bool PumpUntil(const std::function<bool()>& done) { return terntest::PumpUntil(done); }

    // `content` alone in a window of `width` x `height` on the desktop, shown and still.
    void Show(juce::Component& content, int width, int height)
    {
        // The pointer away from where the window goes: no hover in its pictures.
        Xdotool("mousemove 1000 900");
        mWindow = std::make_unique<Backdrop>();
        mWindow->setOpaque(true);
        mWindow->setSize(width, height);
        content.setBounds(0, 0, width, height);
        mWindow->addAndMakeVisible(content);
        mWindow->setTopLeftPosition(60, 60);
        mWindow->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        mWindow->setVisible(true);
        mWindow->toFront(true);
        ASSERT_TRUE(PumpUntil([&] {
            return mWindow->isShowing() && mWindow->getPeer() &&
                   terntest::ViewablePlacement(reinterpret_cast<uintptr_t>(mWindow->getPeer()->getNativeHandle()));
        }));
    }
    // The documents' list (query 60: three documents) in a window, document 900 selected.
    void ShowDocuments(OvItemsList& list)
    {
        EXPECT_EQ(list.RunQuery(60, 0, false), 3);
        list.Refresh();
        ASSERT_NO_FATAL_FAILURE(Show(list, 320, 140));
        ASSERT_TRUE(list.SelectItemById(900));
    }
    std::string WindowId() const
    {
        return std::to_string(reinterpret_cast<uintptr_t>(mWindow->getPeer()->getNativeHandle()));
    }
    // `where` in `c`, in the window's coordinates.
    juce::Point<int> InWindow(juce::Component& c, juce::Point<int> where) const
    {
        return mWindow->getLocalPoint(&c, where);
    }
    // xdotool with the pointer moved over the window first; its output on failure.
    void Xdotool(const std::string& arguments)
    {
        int status = -1;
        const std::string out = terntest::RunCapture("timeout 10 xdotool " + arguments + " 2>&1", &status);
        EXPECT_EQ(status, 0) << arguments << ": " << out;
    }
    void ClickAt(juce::Point<int> at, const std::string& keys = "")
    {
        const juce::Point<int> screen = mWindow->localPointToGlobal(at);
        EXPECT_EQ(terntest::ClickAt(screen.getX(), screen.getY(), 1, keys), "");
    }
    // The pointer moved to `at` of the window (pressing button 1 first with `press`), once
    // JUCE has handled the move.
    void MoveTo(juce::Point<int> at, bool press = false)
    {
        const juce::Point<int> screen = mWindow->localPointToGlobal(at);
        Xdotool("mousemove " + std::to_string(screen.getX()) + " " + std::to_string(screen.getY()) +
                (press ? " mousedown 1" : ""));
        EXPECT_TRUE(terntest::PumpUntilPointerAt(screen)) << at.toString();
    }

    // The window matches fixture `name` (at most 0.2 % of its pixels differ at 10 % fuzz),
    // retried while it settles; a failure keeps the capture and the difference.
    void ExpectPicture(const std::string& name)
    {
        const std::string stem = name.substr(0, name.size() - 4);
        const bfs::path actual = mFolder / (stem + "-actual.png"), diff = mFolder / (stem + "-diff.png");
        const long budget = static_cast<long>(mWindow->getWidth()) * mWindow->getHeight() * 2 / 1000;
        long differing = -1;
        const auto matches = [&] {
            int status = -1;
            terntest::RunCapture("import -window " + WindowId() + " " + actual.string() + " 2>&1", &status);
            differing = status == 0 ? terntest::DifferingPixels(actual.string(), kFixtures + name, diff.string()) : -1;
            return differing >= 0 && differing <= budget;
        };
        if (!matches() && bfs::exists(kFixtures + name))
            static_cast<void>(PumpUntil(matches));
        EXPECT_TRUE(differing >= 0 && differing <= budget)
            << name << ": " << differing << " pixels differ (budget " << budget << "); the capture is "
            << actual.string();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<terntest::DemoLogin> mDemo;
    juce::LookAndFeel_V4 mLook{juce::LookAndFeel_V4::getLightColourScheme()};
    FiledDisplays mDisplays;
    std::unique_ptr<juce::Component> mWindow;
    bfs::path mFolder;
};

// The documents' list: its picture; a click on the Id header sorts by id, a second one
// backwards, and the selected document stays selected where it moved; a row dragged over
// the list shows the red bar where it would go, and the drop removes it, changing nothing.
TEST_F(ItemsBrowserUi, ItemsListSortsKeepsTheSelectionAndMarksTheDrop)
{
    OvItemsList list(7, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ShowDocuments(list));
    // The selected row is light blue while the list has the keyboard focus.
    list.GetTable()->grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return list.hasKeyboardFocus(true); }));
    ExpectPicture("items-list.png");

    juce::TableListBox& table = *list.GetTable();
    juce::TableHeaderComponent& header = table.getHeader();
    const juce::Rectangle<int> idHeader = header.getColumnPosition(1);
    const juce::Point<int> idTitle = InWindow(header, idHeader.getCentre());
    for (const auto& [forwards, order] :
         {std::pair<bool, std::vector<int>>{true, {301, 302, 900}}, {false, {900, 302, 301}}}) {
        SCOPED_TRACE(forwards);
        ClickAt(idTitle);
        const int row = forwards ? 2 : 0;
        ASSERT_TRUE(PumpUntil([&, forwards = forwards, order = order] {
            return header.getSortColumnId() == 2 && header.isSortedForwards() == forwards &&
                   Ids(list.GetItems()) == order && table.isRowSelected(row);
        }));
        EXPECT_EQ(Ids(list.GetItems()), order);
        EXPECT_EQ(SelectedIds(list), std::vector<int>{900});
        EXPECT_TRUE(table.isRowSelected(row)) << row;
    }

    // Rows 0 (900) dragged down over row 2: the bar marks the gap above the last row.
    const auto rowCentre = [&](int row) { return InWindow(table, table.getRowPosition(row, true).getCentre()); };
    const juce::Point<int> from = rowCentre(0), to = rowCentre(2) - juce::Point<int>(0, 4);
    MoveTo(from, true);
    for (int step = 1; step <= 8; ++step) MoveTo(from + (to - from) * step / 8);
    ASSERT_TRUE(PumpUntil([&] { return list.GetInsertHighlight() && list.GetInsertHighlight()->isVisible(); }));
    const OvItemsList::InsertPointHighlight& mark = *list.GetInsertHighlight();
    EXPECT_EQ(mark.GetRow(), 2);
    EXPECT_TRUE(mark.IsInsert());
    // The table as it paints itself now (the drag image, a window of its own, hangs over
    // the screen's picture): the bar in red across the row's top.
    const juce::Image picture = table.createComponentSnapshot(table.getLocalBounds());
    const juce::Rectangle<int> bar = mark.getBounds();
    for (const juce::Point<int> at : {bar.getTopLeft() + juce::Point<int>(20, 0), bar.getTopLeft() + juce::Point<int>(200, 1)})
        EXPECT_EQ(picture.getPixelAt(at.getX(), at.getY()).getARGB(), 0xFFFF0000u) << at.toString();
    EXPECT_NE(picture.getPixelAt(bar.getX() + 20, bar.getY() + 2).getARGB(), 0xFFFF0000u) << "2 pixels high";

    Xdotool("mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return list.GetInsertHighlight() == nullptr && !list.isDragAndDropActive(); }));
    // The drag image fades out on the desktop; it goes before anything else is clicked.
    EXPECT_TRUE(PumpUntil([] { return juce::Desktop::getInstance().getNumComponents() == 1; }));
    EXPECT_EQ(Ids(list.GetItems()), (std::vector<int>{900, 302, 301}));
    EXPECT_FALSE(list.IsDropEnabled());
}

// The selected row's colour on the screen follows the list's keyboard focus even after a
// focused part of the list went without a loss event (JUCE's record of the list's focused
// children then stays set, so a focus coming back is not told to the list as a change).
TEST_F(ItemsBrowserUi, SelectedRowOnTheScreenFollowsTheFocusAfterAFocusedPartWent)
{
    OvItemsList list(7, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ShowDocuments(list));
    juce::TableListBox& table = *list.GetTable();
    const juce::Point<int> rowEnd =
        InWindow(table, table.getRowPosition(table.getSelectedRow(), true).getCentre().withX(table.getWidth() - 30));
    const bfs::path capture = mFolder / "items-list-focus.png";
    const auto rowOnScreen = [&] {
        int status = -1;
        terntest::RunCapture("import -window " + WindowId() + " " + capture.string() + " 2>&1", &status);
        const juce::Image shot = juce::ImageFileFormat::loadFrom(juce::File(capture.string()));
        return shot.isValid() ? shot.getPixelAt(rowEnd.getX(), rowEnd.getY()).getARGB() : 0u;
    };
    constexpr uint32_t kBlue = 0xFFADD8E6, kGrey = 0xFFD3D3D3;

    // A focused part goes while nothing else in the window takes the focus: it goes with
    // the part, and the list is not told.
    auto part = std::make_unique<juce::TextButton>("part");
    list.addAndMakeVisible(*part);
    part->setBounds(0, 0, 4, 4);
    part->grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return part->hasKeyboardFocus(false); }));
    table.setWantsKeyboardFocus(false);
    part.reset();
    table.setWantsKeyboardFocus(true);
    ASSERT_FALSE(list.hasKeyboardFocus(true));
    list.repaint();
    EXPECT_TRUE(PumpUntil([&] { return rowOnScreen() == kGrey; })) << std::hex << rowOnScreen();

    table.grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return list.hasKeyboardFocus(true); }));
    EXPECT_TRUE(PumpUntil([&] { return rowOnScreen() == kBlue; })) << std::hex << rowOnScreen();
}

// The binaries' grid, once the download has brought their thumbnails: its picture; a click
// with preview on click opens the call-out with the 500-pixel thumbnail, which closes once
// the pointer has left the list; shift- and control-clicks select from the anchor and toggle,
// with no preview for several.
TEST_F(ItemsBrowserUi, ThumbnailGridSelectsAndPreviews)
{
    for (const char* name : {"b900_small.png", "b900_medium.png", "b901_small.png", "b901_medium.png"})
        bfs::remove(ThumbnailFolder() / name);
    // The first page of three of the store's twelve binaries (900 to 902).
    host::InterfacePtr<ITernLoginData> login(mDemo->session.GetWorkspace());
    ASSERT_TRUE(login);
    const int limit = login->GetQueryLimit();
    login->SetQueryLimit(3);
    OvItemsList list(16, 0, 0);
    EXPECT_EQ(list.RunQuery(50, 0, false), 12);
    login->SetQueryLimit(limit);
    // Each file whole: it reads as a picture.
    ASSERT_TRUE(PumpUntil([] {
        for (const char* name : {"b900_small.png", "b900_medium.png", "b901_small.png", "b901_medium.png"})
            if (!juce::ImageFileFormat::loadFrom(juce::File((ThumbnailFolder() / name).string())).isValid())
                return false;
        return true;
    })) << "the thumbnails never arrived in " << ThumbnailFolder().string();
    list.ShowThumbnails(1); // the tiles take the thumbnails that are there now
    list.SetPreviewOnClick(true);
    Show(list, 420, 130);
    TernThumbnailsPanel& panel = *list.GetThumbnailsPanel();
    ASSERT_EQ(panel.GetTileCount(), 3);
    EXPECT_EQ(panel.GetTile(0)->GetImage().getWidth(), 200);
    EXPECT_EQ(panel.GetTile(2)->GetImage().getWidth(), 18) << "902 has no thumbnail: the kind icon";
    ExpectPicture("items-thumbnails.png");

    const auto tileCentre = [&](int index) { return InWindow(*panel.GetTile(index), panel.GetTile(index)->getLocalBounds().getCentre()); };
    ClickAt(tileCentre(0));
    ASSERT_TRUE(PumpUntil([&] { return list.GetPreviewCallOut() && list.GetPreviewCallOut()->isShowing(); }))
        << ::testing::PrintToString(SelectedIds(list)) << " " << list.GetPreviewCallOut();
    EXPECT_EQ(SelectedIds(list), std::vector<int>{900});
    auto* preview = dynamic_cast<OvImagePreviewComponent*>(list.GetPreviewCallOut()->getChildComponent(0));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetImage().getWidth(), 500);
    {
        // The call-out's window as the X server shows it, once painted: the thumbnail in the
        // middle of the black preview.
        const bfs::path shot = mFolder / "items-preview.png";
        const auto id = reinterpret_cast<uintptr_t>(list.GetPreviewCallOut()->getPeer()->getNativeHandle());
        const juce::Point<int> centre = list.GetPreviewCallOut()->getLocalPoint(preview, preview->getLocalBounds().getCentre());
        juce::Colour middle;
        EXPECT_TRUE(PumpUntil([&] {
            int status = -1;
            terntest::RunCapture("import -window " + std::to_string(id) + " " + shot.string() + " 2>&1", &status);
            const juce::Image picture = juce::ImageFileFormat::loadFrom(juce::File(juce::String(shot.string())));
            middle = status == 0 && picture.isValid() ? picture.getPixelAt(centre.getX(), centre.getY()) : juce::Colour();
            return middle.getBrightness() > 0.2f;
        })) << "the thumbnail is not drawn: " << middle.toString() << " in " << shot.string();
    }
    Xdotool("mousemove 5 5");
    ASSERT_TRUE(PumpUntil([&] { return list.GetPreviewCallOut() == nullptr; })) << "the call-out stayed open";

    ClickAt(tileCentre(2), "shift");
    ASSERT_TRUE(PumpUntil([&] { return SelectedIds(list) == std::vector<int>{900, 901, 902}; }));
    ClickAt(tileCentre(1), "ctrl");
    ASSERT_TRUE(PumpUntil([&] { return SelectedIds(list) == std::vector<int>{900, 902}; }));
    EXPECT_EQ(panel.GetCurrentItem()->GetId(), 901);
    // The selection changed in the same handler that would have opened a preview.
    EXPECT_EQ(list.GetPreviewCallOut(), nullptr) << "several selected: no preview";
}

// The items view of query 65, whose EIs lie in two configurations: two tabs, each titled
// with its configuration (its picture); as narrow as the content palette, each title on one
// line, cut before its configuration, the whole title its tip (that picture); a click on
// the second tab's title shows its list.
TEST_F(ItemsBrowserUi, ItemsViewSwitchesTabs)
{
    TernItemsView view;
    int32_t total = 0;
    static_cast<void>(view.RunQuery(65, L"", -1, false, &total));
    EXPECT_EQ(total, 5);
    ASSERT_EQ(view.getNumTabs(), 2);
    EXPECT_NE(view.getTabNames()[0], view.getTabNames()[1]);
    EXPECT_EQ(Ids(view.GetTabList(0)->GetItems()).size(), 4u);
    EXPECT_EQ(Ids(view.GetTabList(1)->GetItems()), std::vector<int>{25});
    Show(view, 360, 160);
    ASSERT_EQ(view.getCurrentTabIndex(), 0);
    ExpectPicture("items-view.png");

    ASSERT_NO_FATAL_FAILURE(Show(view, 300, 160));
    const juce::StringArray names = view.getTabNames();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        juce::TabBarButton& tab = *view.getTabbedButtonBar().getTabButton(i);
        EXPECT_NE(tab.getButtonText(), names[i]);
        EXPECT_EQ(tab.getTooltip(), names[i]);
    }
    EXPECT_TRUE(view.getTabbedButtonBar().getTabButton(0)->getButtonText().endsWith(" (Daily CE)"));
    EXPECT_TRUE(view.getTabbedButtonBar().getTabButton(1)->getButtonText().endsWith(" (2)"));
    ExpectPicture("items-view-narrow.png");

    juce::TabBarButton& second = *view.getTabbedButtonBar().getTabButton(1);
    ClickAt(InWindow(second, second.getLocalBounds().getCentre()));
    ASSERT_TRUE(PumpUntil([&] { return view.getCurrentTabIndex() == 1; }));
    EXPECT_TRUE(view.GetTabList(1)->isShowing());
    EXPECT_FALSE(view.GetTabList(0)->isShowing());
}

} // namespace items_browser_ui_test
