// The image preview: the page layout, the zoom steps and the fit, the bar and its panel
// state, and against the demo store the pages, version and download of a document's
// preview (30, 214, 213), objects that are no document, file names from the server, and
// the pages drawn through the PDF engine against `mutool draw` of the same PDF.
#include "DemoDeskSession.h"
#include "ImageCompare.h"
#include "IntsAnswer.h"
#include "PdfFixture.h"
#include "PropertyTestSupport.h"
#include "TempHome.h"
#include "TernDisplayStatusManager.h"
#include "TernImagePreviewComponent.h"
#include "TernKindMenu.h"
#include "TernPreviewPageLayout.h"
#include "TernUserRepositoryPath.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <string>
#include <vector>

namespace imagepreviewtest {

namespace fs = boost::filesystem;
using Layout = TernPreviewPageLayout;
using Preview = TernImagePreviewComponent;
using propertytest::PropertyDesk;
using propertytest::Record;

// The preview PDFs in this folder are named after the document id, such as preview-302.pdf. The
// closing slash lets the tests simply append the name.
const std::string kDemoFiles = std::string(TERN_BINARY_DIR) + "/demo/files/";

// Reduces the slots to plain pairs, in page order, which gtest can compare and print.
std::vector<std::pair<int, int>> Cells(const std::vector<Layout::Slot>& slots)
{
    std::vector<std::pair<int, int>> cells;
    for (const Layout::Slot& slot : slots)
        cells.emplace_back(slot.row, slot.column);
    return cells;
}

// Think of slots numbered row by row, two to a row. A page takes the next slot whose side suits
// it: a right page that comes first skips slot 0 and takes slot 1, which is (0, 1), and a left
// page that would land on slot 1 moves on to slot 2, which is (1, 0).
TEST(PreviewPageLayout, SideCodesPlacePagesInSpreadsOrOneColumn)
{
    const struct {
        const char* what;
        // Page number, counted from 1, and side code. In these cases 0 goes by parity, 1 is a
        // single page, 2 a left and 3 a right one.
        Layout::PageSides sides;
        // May differ from the number of listed sides. Once a page is unlisted or single, it and
        // all later ones go to column 0 in the row of their page number less one: with two of four
        // pages listed, page 3 goes to row 2 and row 1 stays empty.
        int pages;
        std::vector<std::pair<int, int>> cells; // (row, column) of pages 1, 2, ...
    } cases[] = {
        {"all by parity: spreads", {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 4, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"right, left: the first page alone on the right", {{1, 3}, {2, 2}}, 2, {{0, 1}, {1, 0}}},
        {"left, right, left", {{1, 2}, {2, 3}, {3, 2}}, 3, {{0, 0}, {0, 1}, {1, 0}}},
        {"a left page on an odd slot moves on", {{1, 2}, {2, 2}}, 2, {{0, 0}, {1, 0}}},
        {"an unlisted page makes the rest one column", {{1, 0}, {2, 0}}, 4, {{0, 0}, {0, 1}, {2, 0}, {3, 0}}},
        {"a single page does the same", {{1, 2}, {2, 1}, {3, 0}}, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {"no sides: one column", {}, 2, {{0, 0}, {1, 0}}},
        {"no pages", {{1, 0}}, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cells(Layout::Place(c.sides, c.pages)), c.cells) << c.what;
}

// A margin of 40 lies around the content and between rows, but not between the two pages of a
// spread. The number of rows follows from the last page, the edges from the largest page.
TEST(PreviewPageLayout, ContentSizeTakesTheLastPageAndTheLargestEdges)
{
    // With no pages just one margin is left in each direction.
    EXPECT_EQ(Layout::ContentSize({}, {}), std::make_pair(40, 40));
    // Width: two columns of 600 and two margins of 40 give 1280, although neither row is full.
    // Height: two rows of 800 and three margins give 1720.
    const std::vector<Layout::Size> pages{{600, 800}, {600, 800}};
    // Page 1 on the right of row 0, page 2 on the left of row 1.
    EXPECT_EQ(Layout::ContentSize(Layout::Place({{1, 3}, {2, 2}}, 2), pages), std::make_pair(1280, 1720));
    // Fractions are dropped, not rounded: 100.7 + 80 becomes 180 and 50.9 + 80 becomes 130.
    EXPECT_EQ(Layout::ContentSize(Layout::Place({}, 1), {{100.7, 50.9}}), std::make_pair(180, 130));
}

// A preview on its own: JUCE up, no server.
struct Alone {
    // Declared before the preview, so JUCE is up when the component is built and still up when it
    // is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    Preview preview{"objectPreview"};
    // The bounds expected in the bar test are worked out from this size.
    Alone() { preview.setSize(800, 600); }
};

// The zoom is a running sum of float steps, so the expected values carry its rounding and are
// compared exactly; working in double or computing 1 + n * 0.1 would give other numbers. A step
// that would leave the range is refused as a whole, not cut to the limit.
TEST(TernImagePreview, ZoomStepsStopInsideTheRangeInSinglePrecision)
{
    Alone a;
    Preview& p = a.preview;
    p.GetBar().setEnabled(true); // as with content: the buttons then tell their own state
    for (int i = 0; i < 40; ++i)
        p.ZoomBy(0.1f);
    EXPECT_EQ(p.GetZoom(), 4.9999976f);
    EXPECT_TRUE(p.GetBar().GetButton("btZoomIn").isEnabled()); // below 5, though the step is refused
    p.ZoomBy(0.1f); // 5.0999975
    EXPECT_EQ(p.GetZoom(), 4.9999976f);
    // The image area keeps a zoom of its own, which has to follow each accepted step and stay put
    // on a refused one.
    EXPECT_EQ(p.GetImageArea().GetZoom(), 4.9999976f);

    p.ShowOriginalSize();
    EXPECT_EQ(p.GetZoom(), 1.0f);
    EXPECT_FALSE(p.GetBar().GetButton("btSized").isEnabled());
    // Eight steps down from 1.0 lead to about 0.2; a ninth would fall just below 0.1 and is
    // refused.
    for (int i = 0; i < 8; ++i)
        p.ZoomBy(-0.1f);
    EXPECT_EQ(p.GetZoom(), 0.19999993f);
    p.ZoomBy(-0.1f); // 0.09999992 is not above 0.1
    EXPECT_EQ(p.GetZoom(), 0.19999993f);
    EXPECT_TRUE(p.GetBar().GetButton("btZoomOut").isEnabled());
    EXPECT_TRUE(p.GetBar().GetButton("btSized").isEnabled());
}

// A side bar is 75 wide and a top or bottom bar 25 high, and the area gets the rest: 800 - 75 =
// 725 or 600 - 25 = 575.
TEST(TernImagePreview, BarPositionsLayTheAreaOutAndTheMenuOffersThem)
{
    Alone a;
    Preview& p = a.preview;
    const struct {
        int position;
        juce::Rectangle<int> area, bar;
        bool barVisible;
    } cases[] = {
        {Preview::kBarNone, {0, 0, 800, 600}, {}, false},
        {Preview::kBarLeft, {75, 0, 725, 600}, {0, 0, 75, 600}, true},
        {Preview::kBarTop, {0, 25, 800, 575}, {0, 0, 800, 25}, true},
        {Preview::kBarRight, {0, 0, 725, 600}, {725, 0, 75, 600}, true},
        {Preview::kBarBottom, {0, 0, 800, 575}, {0, 575, 800, 25}, true},
    };
    for (const auto& c : cases) {
        // The menu ids of the positions start at 5, so 5 is no bar and 9 is the bar at the bottom.
        p.ApplyContextMenuResult(5 + c.position);
        EXPECT_EQ(p.GetBarPosition(), c.position);
        EXPECT_EQ(p.GetImageArea().getBounds(), c.area) << c.position;
        EXPECT_EQ(p.GetBar().getBounds(), c.bar) << c.position;
        EXPECT_EQ(p.GetBar().isVisible(), c.barVisible) << c.position;
    }
    // The bar's buttons: a row in the middle of a top bar, a column in a side bar, in the
    // order zoom in, 1:1, fit, zoom out.
    p.SetBarPosition(Preview::kBarTop);
    // Four buttons of 60 x 20 with gaps of 20 take 300, so the row starts at (800 - 300) / 2 = 250
    // and the last button at 250 + 3 * 80 = 490. The top edge is (25 - 20) / 2, cut to 2.
    EXPECT_EQ(p.GetBar().GetButton("btZoomIn").getBounds(), juce::Rectangle<int>(250, 2, 60, 20));
    EXPECT_EQ(p.GetBar().GetButton("btZoomOut").getBounds(), juce::Rectangle<int>(490, 2, 60, 20));
    p.SetBarPosition(Preview::kBarLeft);
    // The column takes 4 * 20 + 3 * 20 = 140 and starts at (600 - 140) / 2 = 230, so the second
    // button is at 270. Across, (75 - 60) / 2 is cut to 7.
    EXPECT_EQ(p.GetBar().GetButton("btSized").getBounds(), juce::Rectangle<int>(7, 270, 60, 20));

    // The menu: the ticked position, what the zoom allows.
    int shownTicked = -1;
    // Starts as true, as the ticked position starts at -1, so the checks below fail if the menu
    // lacks these items.
    bool originEnabled = true;
    // Replaces the showing of the menu: the function inspects the items, submenus included, and
    // returns the id the user would have picked. It refers to local variables, so the previous one
    // has to be put back before the test ends.
    const TernMenuShower previous = SetTernMenuShower([&](const juce::PopupMenu& menu) {
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.isTicked)
                shownTicked = item.itemID - 5;
            if (item.itemID == 3)
                originEnabled = item.isEnabled;
        }
        return 9; // "Bottom"
    });
    p.ShowContextMenu();
    SetTernMenuShower(previous);
    EXPECT_EQ(shownTicked, Preview::kBarLeft);
    EXPECT_FALSE(originEnabled); // zoom 1
    EXPECT_EQ(p.GetBarPosition(), Preview::kBarBottom);
}

// The state is one element with the position as a number. Only an element of the right name is
// taken; what its attribute says, or whether it is there, then decides about position and layout
// separately.
TEST(TernImagePreview, PanelStateRoundTripAndOddStates)
{
    Alone a;
    Preview& p = a.preview;
    EXPECT_EQ(p.SaveStatus(), L"<PREVIEWLAYOUT BarLayout=\"2\"/>");
    p.RestoreStatus(L"<PREVIEWLAYOUT BarLayout=\"3\"/>");
    EXPECT_EQ(p.GetBarPosition(), Preview::kBarRight);
    EXPECT_EQ(p.SaveStatus(), L"<PREVIEWLAYOUT BarLayout=\"3\"/>");

    p.setSize(700, 500);
    // Puts the area out of place on purpose, so the check below can tell a new layout from one
    // left over from setSize().
    p.GetImageArea().setBounds(1, 1, 1, 1);
    p.RestoreStatus(L"<PREVIEWLAYOUT/>");
    EXPECT_EQ(p.GetBarPosition(), Preview::kBarRight);
    // The bar on the right is kept, which leaves 700 - 75 = 625 for the area.
    EXPECT_EQ(p.GetImageArea().getBounds(), juce::Rectangle<int>(0, 0, 625, 500)); // laid out all the same

    // The second state has a usable BarLayout under a foreign element name, so it shows that the
    // name is checked before the attribute is read.
    for (const wchar_t* other : {L"", L"<ITEMSVIEW BarLayout=\"0\"/>", L"not xml"}) {
        p.RestoreStatus(other);
        EXPECT_EQ(p.GetBarPosition(), Preview::kBarRight) << other;
    }
    // Text that is no number reads as 0, which is the position without a bar.
    p.RestoreStatus(L"<PREVIEWLAYOUT BarLayout=\"x\"/>");
    EXPECT_EQ(p.GetBarPosition(), Preview::kBarNone);
    EXPECT_FALSE(p.GetBar().isVisible());

    // Outside 0 .. 4: accepted, the bar shown with no size, the area the whole panel.
    p.RestoreStatus(L"<PREVIEWLAYOUT BarLayout=\"7\"/>");
    EXPECT_EQ(p.GetBarPosition(), 7);
    EXPECT_TRUE(p.GetBar().isVisible());
    EXPECT_TRUE(p.GetBar().getBounds().isEmpty());
    EXPECT_EQ(p.GetImageArea().getBounds(), juce::Rectangle<int>(0, 0, 700, 500));
}

// The key is made of the parents' names from the top down, ending in "ImagePreview" whatever name
// the preview was built with. With an owner set, the path runs to the owner and leaves out what
// lies between, here "tabs", so the key does not depend on how the preview is nested inside its
// owner.
TEST(TernImagePreview, StatusKeyStartsAtTheOwner)
{
    Alone a;
    juce::Component palette, owner, holder;
    palette.setName("Palette");
    owner.setName("ObjectProperty");
    palette.addChildComponent(owner);
    owner.addChildComponent(holder);
    holder.setName("tabs");
    holder.addChildComponent(a.preview);
    EXPECT_EQ(a.preview.GetStatusKey(), L"Palette/ObjectProperty/tabs/ImagePreview");
    a.preview.SetOwner(&owner);
    EXPECT_EQ(a.preview.GetStatusKey(), L"Palette/ObjectProperty/ImagePreview");
    // The parent does not own the preview, which is declared earlier and outlives it, so it is
    // taken out before the parent goes.
    holder.removeChildComponent(&a.preview);
}

// A copy of a demo preview PDF in a folder of the test's own.
struct PdfCopy {
    terntest::TempHome home;
    std::wstring path;
    explicit PdfCopy(const std::string& demoFile)
    {
        // The name is fixed, so one folder holds one copy. copy_file throws on failure, which
        // fails the test right here when the demo file is missing.
        const fs::path target = home.Path() / "copy.pdf";
        fs::copy_file(kDemoFiles + demoFile, target);
        path = target.wstring();
    }
};

// Fitting takes the zoom at which the content fills the area left beside the bar, and a move of
// the bar fits again. The fit zoom lives in the image area alone, apart from the zoom the steps
// work with.
TEST(TernImagePreview, FitWithTheBarOnTheLeftUsesTheWidthLessTheBar)
{
    Alone a;
    Preview& p = a.preview;
    const PdfCopy pdf("preview-302.pdf");
    p.setSize(400, 3000);
    p.SetBarPosition(Preview::kBarLeft);
    // No sides are given, so three pages of 600 x 800 stand in one column: 600 + 80 = 680 wide and
    // 3 * 800 + 4 * 40 = 2560 high.
    ASSERT_TRUE(p.LoadPages(pdf.path, false, {})); // one column: 680 x 2560 at zoom 1
    EXPECT_EQ(p.GetImageArea().GetContentSize(), juce::Point<int>(680, 2560));
    EXPECT_TRUE(p.GetBar().isEnabled());

    p.FitToSize();
    EXPECT_TRUE(p.IsFitMode());
    // The bar takes 75 of the 400, so 325 is left for the width of 680, about 0.478.
    EXPECT_EQ(p.GetImageArea().GetZoom(), 325.0f / 680.0f);
    EXPECT_EQ(p.GetZoom(), 1.0f); // the preview's own zoom stays
    EXPECT_FALSE(p.GetBar().GetButton("btZoomFit").isEnabled());
    EXPECT_TRUE(p.GetBar().GetButton("btSized").isEnabled());

    p.SetBarPosition(Preview::kBarTop); // re-fitted: the height now decides
    // The smaller ratio counts: 400 / 680 is about 0.588 and 2975 / 2560 about 1.162, so the zoom
    // is 0.588.
    EXPECT_EQ(p.GetImageArea().GetZoom(), std::min(400.0f / 680.0f, 2975.0f / 2560.0f));

    // '+' zooms while there is content; a step leaves fit mode.
    EXPECT_TRUE(p.keyPressed(juce::KeyPress('+', {}, '+')));
    EXPECT_FALSE(p.IsFitMode());
    // The step starts from the preview's own zoom of 1.0, not from the fitted 0.588.
    EXPECT_EQ(p.GetImageArea().GetZoom(), 1.1f);
    // A key the preview has no use for returns false, so it can go on to other components. The
    // same holds for '+' once there is no content.
    EXPECT_FALSE(p.keyPressed(juce::KeyPress('a', {}, 'a')));
    p.Clear();
    EXPECT_FALSE(p.keyPressed(juce::KeyPress('+', {}, '+')));
    EXPECT_FALSE(p.GetBar().isEnabled());
}

// Three 400 x 500 pages, each with coloured boxes where only that page has them, a
// diagonal stroke and its number in large type.
std::string ThreePagePdf()
{
    std::vector<terntest::PdfBuilder::Page> pages;
    const char* colours[] = {"0.8 0.1 0.1 rg", "0.1 0.6 0.2 rg", "0.1 0.2 0.8 rg"};
    for (int i = 0; i < 3; ++i) {
        std::string content = std::string(colours[i]) + "\n";
        // The boxes run from x 30 to 380 and stay inside the page. The page index shifts their
        // heights around by 70 and makes them taller: box 0 starts at y 40, 110 and 180 on pages
        // 1, 2 and 3 and is 30, 50 and 70 high. Pages mixed up while drawing would therefore show
        // in the comparison.
        for (int box = 0; box < 6; ++box)
            content += std::to_string(30 + 60 * box) + " " + std::to_string(40 + 70 * ((box + i) % 6)) + " 50 " +
                       std::to_string(30 + 20 * i) + " re f\n";
        content += "0 G 4 w 20 20 m 380 480 l S\n";
        content += "0 g BT /F1 72 Tf 150 380 Td (" + std::to_string(i + 1) + ") Tj ET\n";
        pages.push_back({content, "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                         400, 500});
    }
    terntest::PdfBuilder builder;
    return builder.BuildDocument(pages);
}

// The area is painted into an image at zoom 1, each page is cut out of it and compared with the
// same page drawn by mutool. A second paint with a small clip then checks that pages outside it
// are skipped.
TEST(TernImagePreview, PagesDrawnMatchMutoolAndOnlyThoseInTheClip)
{
    Alone a;
    Preview& p = a.preview;
    terntest::TempHome home;
    const fs::path folder = home.Path();
    const fs::path pdf = folder / "three.pdf";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the preview opens it.
    std::ofstream(pdf.string(), std::ios::binary) << ThreePagePdf();
    // Without a bar the area is as large as the preview, so sizing the preview to the content
    // shows all pages unscaled.
    p.SetBarPosition(Preview::kBarNone);
    ASSERT_TRUE(p.LoadPages(pdf.wstring(), false, {{1, 2}, {2, 3}, {3, 2}}));
    Preview::ImageComponent& area = p.GetImageArea();
    const juce::Point<int> size = area.GetContentSize();
    ASSERT_EQ(size, juce::Point<int>(880, 1120));
    p.setSize(size.x, size.y);
    const std::vector<juce::Rectangle<int>> pages = area.GetPageRectangles();
    ASSERT_EQ(pages.size(), 3u);
    // Pages 1 and 2 touch, as 40 + 400 = 440. Page 3 starts a row below, at 40 + 500 + 40 = 580.
    EXPECT_EQ(pages[0], juce::Rectangle<int>(40, 40, 400, 500));
    EXPECT_EQ(pages[1], juce::Rectangle<int>(440, 40, 400, 500));
    EXPECT_EQ(pages[2], juce::Rectangle<int>(40, 580, 400, 500));

    juce::Image drawn(juce::Image::RGB, size.x, size.y, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g(drawn);
        g.fillAll(juce::Colours::white);
        area.paint(g);
    }
    EXPECT_EQ(area.GetPagesDrawnLastPaint(), 3);

    int status = -1;
    // At 72 dpi one PDF point becomes one pixel, so mutool's pages are 400 x 500, the size drawn
    // here at zoom 1. It puts the page number in place of %d.
    terntest::RunCapture("mutool draw -r 72 -o '" + (folder / "mutool-%d.png").string() + "' '" + pdf.string() +
                             "' 1-3 2>&1",
                         &status);
    ASSERT_EQ(status, 0);
    auto ours = [&](int page) { return (folder / ("ours-" + std::to_string(page) + ".png")).string(); };
    auto theirs = [&](int page) { return (folder / ("theirs-" + std::to_string(page) + ".png")).string(); };
    for (int i = 1; i <= 3; ++i) {
        // Inside the page's 1-pixel frame, against the same part of mutool's page.
        const juce::Rectangle<int> inner = pages[static_cast<size_t>(i - 1)].reduced(1);
        juce::File file(ours(i));
        {
            // The block closes the file, so the comparison finds it complete.
            juce::FileOutputStream out(file);
            ASSERT_TRUE(out.openedOk());
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(drawn.getClippedImage(inner), out));
        }
        // Cuts the same 1-pixel frame off mutool's page: 400 - 2 by 500 - 2, starting at 1, 1. The
        // repage option drops the offset kept from the crop, and the alpha channel goes because
        // our image has none.
        terntest::RunCapture("convert '" + (folder / ("mutool-" + std::to_string(i) + ".png")).string() +
                                 "' -crop 398x498+1+1 +repage -alpha off '" + theirs(i) + "' 2>&1",
                             &status);
        ASSERT_EQ(status, 0);
    }
    const std::string diff = (folder / "diff.png").string();
    for (int i = 1; i <= 3; ++i) {
        const long differing = terntest::DifferingPixels(ours(i), theirs(i), diff);
        // A negative result is no pixel count, so it must not pass as a small difference.
        ASSERT_GE(differing, 0) << "page " << i;
        // 398 * 498 is 198204 pixels, so up to 396 may differ, which leaves room for two renderers
        // smoothing edges differently.
        EXPECT_LE(differing, 398 * 498 / 500) << "page " << i; // at most 0.2 %
    }
    EXPECT_GT(terntest::DifferingPixels(ours(1), theirs(2), diff), 398 * 498 / 100); // the check sees pages apart

    // A paint whose clip meets page 3 alone draws page 3 alone.
    juce::Image part(juce::Image::RGB, size.x, size.y, true);
    {
        juce::Graphics g(part);
        // The clip covers y 680 to 1080, while pages 1 and 2 end at 540.
        g.reduceClipRegion(pages[2].withTrimmedTop(100));
        area.paint(g);
    }
    EXPECT_EQ(area.GetPagesDrawnLastPaint(), 1);
}

// ---------------------------------------------------------------- against the demo store

std::vector<int> Commands()
{
    // Reading the requests empties the record, so each call returns only what was sent since the
    // last one. An empty result means that the step before sent nothing.
    std::vector<int> ids;
    for (const auto& request : terntest::DeskServer().Requests())
        if (request.request)
            ids.push_back(request.request->mCommandType);
    return ids;
}

// The name parameter of each 213 sent.
std::vector<std::wstring> DownloadNames()
{
    // Empties the record like Commands(), so for one step only one of the two can be asked.
    std::vector<std::wstring> names;
    for (const auto& request : terntest::DeskServer().Requests())
        if (request.request && request.request->mCommandType == 213)
            names.push_back(request.request->mParams->GetStringAt(2));
    return names;
}

// A document item as a list would hold it, with the name in property 5 and the version in property
// 6. The version is the caller's claim and may differ from the server's, which some tests make use
// of.
TernItemRef Document(int id, const std::wstring& name, int version)
{
    return Record(7, id).Text(5, name).Int(6, version).Item();
}

std::wstring PreviewFolder() { return Preview::GetPreviewFolder(); }

// The desk comes first, so the session is up before the preview is built and outlives it. The
// constructor drops the requests of the start, so a test sees only its own.
struct OnDemo {
    PropertyDesk desk;
    Preview preview{"objectPreview"};
    OnDemo()
    {
        preview.setSize(800, 600);
        static_cast<void>(terntest::DeskServer().Requests());
    }
};

// A document that is showing is loaded inside SetItem: 30 brings the page sides, 213 the file. The
// file is asked for under the document's name, p302.indd, but kept under the name that comes with
// the answer, p302.pdf.
TEST(TernImagePreviewOnDemo, DocumentShownAtOnceDownloadsItsPagesAndPreview)
{
    OnDemo d;
    Preview& p = d.preview;
    const TernItemRef doc = Document(302, L"p302.indd", 3);
    p.SetItem(doc.Get(), true);
    EXPECT_EQ(Commands(), (std::vector<int>{30, 213})); // no local copy: no version asked
    EXPECT_FALSE(p.IsPending());
    EXPECT_EQ(p.GetLocalPath(), (fs::path(PreviewFolder()) / "p302.pdf").wstring());
    EXPECT_EQ(p.GetPageSides(), (Layout::PageSides{{1, 2}, {2, 3}, {3, 2}}));
    EXPECT_EQ(p.GetImageArea().GetPageCount(), 3);
    EXPECT_TRUE(p.GetBar().isEnabled());

    // The same document again does nothing; another one downloads with its own name.
    p.SetItem(doc.Get(), true);
    EXPECT_TRUE(Commands().empty());
    const TernItemRef other = Document(301, L"p301.indd", 1);
    p.SetItem(other.Get(), true);
    // The download carries the new document's name, so nothing is left over from p302.
    EXPECT_EQ(DownloadNames(), std::vector<std::wstring>{L"p301.indd"});
    EXPECT_EQ(p.GetImageArea().GetPageCount(), 2);
    EXPECT_EQ(p.GetLocalPath(), (fs::path(PreviewFolder()) / "p301.pdf").wstring());
}

// A hidden preview only remembers the item and loads it when LoadPreview is called. With a file
// under the document's name in the folder, the server is asked for its version (214), and 213
// follows only when the versions differ.
TEST(TernImagePreviewOnDemo, HiddenTabWaitsAndAMatchingLocalVersionIsNotDownloaded)
{
    OnDemo d;
    Preview& p = d.preview;
    // A local copy under the document's name, of the version the server holds (1).
    fs::copy_file(kDemoFiles + "preview-301.pdf", fs::path(PreviewFolder()) / "p301.indd");
    const TernItemRef doc = Document(301, L"p301.indd", 1);
    p.SetItem(doc.Get(), false);
    EXPECT_TRUE(p.IsPending());
    EXPECT_TRUE(Commands().empty());
    p.LoadPreview();
    EXPECT_EQ(Commands(), (std::vector<int>{30, 214}));
    EXPECT_FALSE(p.IsPending());
    EXPECT_EQ(p.GetImageArea().GetPageCount(), 2);
    p.LoadPreview(); // nothing pending
    EXPECT_TRUE(Commands().empty());

    // Another version stored than the server's: the download follows, the server's is kept.
    const TernItemRef none = Record(8, 70).Text(5, L"Library70").Item();
    // Puts another object in between, so that the next document 301 does not count as the one
    // already shown. Being hidden, the library sends nothing.
    p.SetItem(none.Get(), false);
    const TernItemRef stale = Document(301, L"p301.indd", 0);
    p.SetItem(stale.Get(), true);
    // The item says version 0 and the server 1, so the local copy is not used.
    EXPECT_EQ(Commands(), (std::vector<int>{30, 214, 213}));
    EXPECT_EQ(p.GetVersion(), 1);
}

// Only a document has its page sides asked for; another kind goes straight to the download. What
// the previous object left is cleared first, so a failed download leaves an empty preview instead
// of the old file.
TEST(TernImagePreviewOnDemo, AnotherKindShowingIsLoadedAtOnceAndNeverShowsThePreviousFile)
{
    OnDemo d;
    Preview& p = d.preview;
    const TernItemRef doc = Document(302, L"p302.indd", 3);
    p.SetItem(doc.Get(), true);
    ASSERT_EQ(p.GetImageArea().GetPageCount(), 3);
    static_cast<void>(terntest::DeskServer().Requests());

    const TernItemRef library = Record(8, 70).Text(5, L"Library70").Item();
    p.SetItem(library.Get(), true);
    EXPECT_EQ(Commands(), std::vector<int>{213}); // answered with an error
    EXPECT_TRUE(p.GetLocalPath().empty());
    EXPECT_EQ(p.GetVersion(), 0);
    EXPECT_TRUE(p.GetObjectName().empty());
    EXPECT_FALSE(p.GetImageArea().HasContent()); // "Nothing to preview."
    EXPECT_FALSE(p.GetBar().isEnabled());
    // The load failed, so it stays pending and a later LoadPreview may try again.
    EXPECT_TRUE(p.IsPending());

    // Null: nothing shown, nothing pending.
    p.SetItem(doc.Get(), true);
    p.SetItem(nullptr, true);
    EXPECT_EQ(p.GetObjectKind(), 0);
    EXPECT_FALSE(p.GetImageArea().HasContent());
    EXPECT_FALSE(p.IsPending());
}

// Names become file paths below the preview folder, so one with a folder part or with nothing in
// it is refused. This is checked twice: for the document's own name before a download is asked
// for, and for the name in the answer before the file is used.
TEST(TernImagePreviewOnDemo, ServerNamesOutsideTheFoldersFetchAndShowNothing)
{
    OnDemo d;
    Preview& p = d.preview;
    // The document's own name.
    for (const wchar_t* name : {L"../p302.indd", L"sub/p302.indd", L"..", L""}) {
        const TernItemRef doc = Document(302, name, 3);
        p.SetItem(doc.Get(), true);
        // The page sides need only the id, so 30 still goes out, but no 213 follows.
        EXPECT_EQ(Commands(), std::vector<int>{30}) << name;
        EXPECT_FALSE(p.GetImageArea().HasContent()) << name;
        // Lets the next round start with no document, since the same one again would be ignored.
        p.SetItem(nullptr, true);
    }
    // The name the download says it was written under.
    for (const wchar_t* written : {L"../p302.pdf", L"/tmp/p302.pdf", L"a\\p302.pdf"}) {
        ternpeers::StandinAnswer answer;
        const std::string file = kDemoFiles + "preview-302.pdf";
        const std::wstring text = written;
        // The answer is made later, when the request arrives, so file and text are captured by
        // value. The response holds the file first and the name it was written under second.
        answer.fillWithFiles = [file, text](ovs__CResponseData& r, const auto& makeFile) {
            // Allocated in the response's own soap context, which frees it, so nothing is deleted
            // here.
            r.mData = soap_new_ovs__array(r.soap, -1);
            r.mData->Resize(2);
            r.mData->__ptr[0] = makeFile(file);
            r.mData->SetStringAt(1, text);
        };
        terntest::DeskServer().Queue(213, answer);
        const TernItemRef doc = Document(302, L"p302.indd", 3);
        p.SetItem(doc.Get(), true);
        EXPECT_EQ(Commands(), (std::vector<int>{30, 213})) << written;
        EXPECT_TRUE(p.GetLocalPath().empty()) << written;
        EXPECT_FALSE(p.GetImageArea().HasContent()) << written;
        p.SetItem(nullptr, true);
    }
    // "../p302.pdf" would end up one level above the preview folder, so that place is looked at as
    // well.
    EXPECT_FALSE(fs::exists(fs::path(PreviewFolder()).parent_path() / "p302.pdf"));
}

// The preview listens to the item broadcasts. A modified item reloads it only when it is the shown
// document in another version, and a deleted item clears it only when it is the shown one.
TEST(TernImagePreviewOnDemo, ServerSideChangesReloadOrClearTheShownDocument)
{
    OnDemo d;
    Preview& p = d.preview;
    const TernItemRef doc = Document(301, L"p301.indd", 1);
    p.SetItem(doc.Get(), true);
    ASSERT_EQ(p.GetImageArea().GetPageCount(), 2);
    static_cast<void>(terntest::DeskServer().Requests());

    const TernItemRef same = Document(301, L"p301.indd", 1);
    const TernItemRef otherId = Document(302, L"p302.indd", 5);
    // The first has the shown id and version, the second a new version but another id, so neither
    // causes a request.
    TernItemContainer::BroadcastModified({same.Get(), otherId.Get()});
    EXPECT_TRUE(Commands().empty());

    // A new version on the server: the local copy is the old one, so it is downloaded.
    terntest::DeskServer().Queue(214, terntest::IntsAnswer({2}));
    const TernItemRef newer = Document(301, L"p301.indd", 2);
    TernItemContainer::BroadcastModified({newer.Get()});
    const std::vector<int> sent = Commands();
    // The version is asked first; the queued answer of 2 does not match the copy downloaded as
    // version 1, so the file is fetched again.
    EXPECT_EQ(sent, (std::vector<int>{30, 214, 213}));
    EXPECT_EQ(p.GetVersion(), 2);
    EXPECT_EQ(p.GetImageArea().GetPageCount(), 2);

    TernItemContainer::BroadcastDeleted({otherId.Get()});
    EXPECT_TRUE(p.GetImageArea().HasContent());
    TernItemContainer::BroadcastDeleted({newer.Get()});
    EXPECT_EQ(p.GetObjectKind(), 0);
    EXPECT_FALSE(p.GetImageArea().HasContent());
    EXPECT_FALSE(p.GetBar().isEnabled());
}

// Two previews with the same owner name share one status key, so the position the first saves when
// it is destroyed is what the second finds.
TEST(TernImagePreviewOnDemo, BarPositionIsKeptOnTheServer)
{
    OnDemo d;
    // The status manager has to be switched on, or nothing would be stored or read back.
    TernDisplayStatusManager::GetInstance().SetDisabled(false);
    juce::Component owner;
    owner.setName("ObjectProperty");
    {
        Preview first("objectPreview");
        first.SetOwner(&owner);
        // Enabling restores what is stored under the status key, so the owner, which is part of
        // the key, has to be set before.
        first.SetStatusEnabled(true);
        EXPECT_EQ(first.GetBarPosition(), Preview::kBarTop); // nothing stored yet
        first.SetBarPosition(Preview::kBarBottom);
    } // saved as it goes
    Preview second("objectPreview");
    second.SetOwner(&owner);
    second.SetStatusEnabled(true);
    EXPECT_EQ(second.GetBarPosition(), Preview::kBarBottom);
    // Switching the state off also takes the preview off the manager's list, so the manager keeps
    // no pointer to a component about to go.
    second.SetStatusEnabled(false);
    EXPECT_FALSE(TernDisplayStatusManager::GetInstance().IsRegistered(&second));
}

} // namespace imagepreviewtest
