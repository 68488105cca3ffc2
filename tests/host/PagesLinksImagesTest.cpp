// Hyperlinks, numbering sections, page moves, the front layout's page, the PDF title, and
// placed images' attributes and pixels.
#include "app/FrontLayout.h"
#include "app/Session.h"
#include "model/DocumentFile.h"
#include "model/Hyperlinks.h"
#include "model/PageSections.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "output/Place.h"
#include "output/Render.h"

#include "PngBytes.h"
#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <regex>

using namespace host;
namespace fs = std::filesystem;

namespace {

// Runs model and output features on a document of four facing pages: links and sections are
// edited, saved, loaded again and undone, pages are moved between spreads, PDFs are exported and
// read back with command-line tools, and image files are written, placed and read as pixels. The
// fixture owns a temporary home and a session inside it; the session has to end before the home
// goes. Reopen passes the document through its saved form into a second database, where the tests
// look objects up by the same UIDs. Items are placed in page coordinates and mapped to the spread.
class PagesLinksImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static initializer runs once per process, so later tests in this fixture do not
        // initialize the library again.
        static bool magick = (Magick::InitializeMagick(nullptr), true);
        (void)magick;
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 4;
        setup.facingPages = true;
        db = session->NewDocument(setup).db;
    }
    // The session goes first, so it closes while its temporary home still exists.
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    fs::path Dir() const { return fs::path(home->Path().string()); }
    std::vector<UID> Pages() const { return GetDocument(db)->Pages(); }
    // Takes a zero-based page index and reads the page list afresh, so it stays right after pages
    // have moved.
    UID SpreadOfPage(int i) const { return db->Get<Page>(Pages()[static_cast<size_t>(i)])->GetSpread(); }
    // Makes an item of 100 by 50 on the page with that zero-based index. It checks with EXPECT
    // because ASSERT returns without a value, which a function returning a UID cannot do.
    UID NewItem(int page, ClassID cls, ItemShape shape = ItemShape::kRectangle)
    {
        // The rectangle is meant relative to the page, but the item's parent is the spread, so the
        // page's matrix maps it there.
        PMRect r = db->Get<Page>(Pages()[static_cast<size_t>(page)])->InnerToParent().Transform(PMRect{10, 10, 110, 60});
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, SpreadOfPage(page)), cls, r, shape, &uid), kSuccess);
        return uid;
    }
    // The story gets a text frame on the first page as its container.
    UID StoryWith(const std::wstring& text)
    {
        UID story = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &story, NewItem(0, kTextFrameBoss)), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
        return story;
    }
    UID Url(const std::wstring& url)
    {
        UID d = kInvalidUID;
        EXPECT_EQ(Hyperlinks::NewDestination(db, {DestinationKind::kURL, L"site", url}, &d), kSuccess);
        return d;
    }
    // Saves and loads in memory, without a file on disk. The caller owns the result and has to
    // check it for null before use.
    std::unique_ptr<Database> Reopen()
    {
        std::wstring error;
        ErrorCode code = kSuccess;
        return DocumentFile::Deserialize(DocumentFile::Serialize(db), error, code);
    }
    // Page UIDs of each spread.
    std::vector<std::vector<UID>> Spreads() const
    {
        std::vector<std::vector<UID>> out;
        for (UID s : GetDocument(db)->Spreads()) out.push_back(db->Get<Spread>(s)->Pages());
        return out;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
};

// A CMYK JPEG as image programs write it: Adobe marker, inverted samples (255 = no ink).
void WriteCmykJpeg(const fs::path& file, int w, int h, const uint8_t cmyk[4])
{
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be set before jpeg_create_compress, which already reports through it.
    // The standard handler ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so that is set before this call; the quality and the
    // marker come after it, since it would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    cinfo.write_Adobe_marker = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    // Fills one row that serves for the whole image. Red as {0, 255, 255, 0} is stored as {255, 0,
    // 0, 255}.
    for (int x = 0; x < w; ++x)
        for (int k = 0; k < 4; ++k) row[static_cast<size_t>(x) * 4 + k] = static_cast<uint8_t>(255 - cmyk[k]);
    // The library advances next_scanline as it takes rows; jpeg_finish_compress needs the full
    // height written.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

} // namespace

TEST_F(PagesLinksImagesTest, HyperlinksGoWithTheirSourceComeBackOnUndoAndAreSaved)
{
    // Positions in the text: "Visit" 0 to 4, "our" 6 to 8, "site" 10 to 13, "today" 15 to 19.
    UID story = StoryWith(L"Visit our site today");
    UID frame = NewItem(1, kSplineItemBoss);
    UID url = Url(L"https://example.org/a"), anchor = kInvalidUID;
    // The anchor sits at 15, just before "today".
    ASSERT_EQ(Hyperlinks::NewDestination(db, {DestinationKind::kTextAnchor, L"here", {}, story, 15}, &anchor), kSuccess);
    UID page = kInvalidUID;
    ASSERT_EQ(Hyperlinks::NewDestination(db, {DestinationKind::kPage, L"p3", {}, kInvalidUID, 0, Pages()[2]}, &page),
              kSuccess);
    UID onItem = kInvalidUID, onText = kInvalidUID, toPage = kInvalidUID, other = kInvalidUID;
    ASSERT_EQ(Hyperlinks::NewHyperlink(db, L"item", {HyperlinkSourceKind::kPageItem, frame}, url, {}, &onItem), kSuccess);
    // Start 6 and length 3 cover "our".
    ASSERT_EQ(Hyperlinks::NewHyperlink(db, L"text", {HyperlinkSourceKind::kText, 0, story, 6, 3}, anchor, {}, &onText),
              kSuccess);
    ASSERT_EQ(Hyperlinks::NewHyperlink(db, L"page", {HyperlinkSourceKind::kText, 0, story, 0, 5}, page, {}, &toPage),
              kSuccess);
    // The destination number goes with the document named here, so it is accepted without being
    // made in this database.
    ASSERT_EQ(Hyperlinks::NewHyperlink(db, L"far", {HyperlinkSourceKind::kText, 0, story, 10, 4}, 77,
                                       L"Issue-ID1234-V3.indd", &other),
              kSuccess);
    // Both lists come in the order of creation.
    EXPECT_EQ(Hyperlinks::All(db), (std::vector<UID>{onItem, onText, toPage, other}));
    EXPECT_EQ(Hyperlinks::Destinations(db), (std::vector<UID>{url, anchor, page}));
    EXPECT_EQ(Hyperlinks::OfItem(db, frame), onItem);
    EXPECT_EQ(Hyperlinks::URLOf(db, onItem), L"https://example.org/a");
    // A link to a page has no URL, which gives an empty string.
    EXPECT_EQ(Hyperlinks::URLOf(db, toPage), L"");
    EXPECT_EQ(Hyperlinks::Get(db, other)->OtherDocument(), L"Issue-ID1234-V3.indd");

    // Refusals: no such source or destination.
    EXPECT_NE(Hyperlinks::NewHyperlink(db, L"x", {HyperlinkSourceKind::kPageItem, story}, url), kSuccess);
    // 18 plus 9 is 27, past the end of a text of 20 characters.
    EXPECT_NE(Hyperlinks::NewHyperlink(db, L"x", {HyperlinkSourceKind::kText, 0, story, 18, 9}, url), kSuccess);
    // The frame exists but is not a destination.
    EXPECT_NE(Hyperlinks::NewHyperlink(db, L"x", {HyperlinkSourceKind::kPageItem, frame}, frame), kSuccess);
    EXPECT_NE(Hyperlinks::NewDestination(db, {DestinationKind::kURL, L"empty", L""}), kSuccess);
    // The refused calls left nothing behind.
    EXPECT_EQ(Hyperlinks::All(db).size(), 4u);

    auto reopened = Reopen();
    ASSERT_TRUE(reopened);
    // UIDs survive saving, so the lists can be compared across the two databases directly.
    EXPECT_EQ(Hyperlinks::All(reopened.get()), Hyperlinks::All(db));
    EXPECT_EQ(Hyperlinks::Destinations(reopened.get()), Hyperlinks::Destinations(db));
    EXPECT_EQ(Hyperlinks::Get(reopened.get(), onText)->Source(), Hyperlinks::Get(db, onText)->Source());
    EXPECT_EQ(Hyperlinks::GetDestination(reopened.get(), anchor)->Data(), Hyperlinks::GetDestination(db, anchor)->Data());

    // Each edit with what is left of the table after it; undo restores all.
    struct Case {
        const char* name;
        // A std::function, because the lambdas capture the test's local UIDs.
        std::function<ErrorCode()> edit;
        std::vector<UID> left;
        HyperlinkSource textSource; // onText's source afterwards (when left)
        int32_t anchorIndex;
    };
    // Deleting 5 to 9 takes the whole source "our" and moves the anchor from 15 to 10. Deleting 7
    // to 10 leaves the "o" at 6 and moves the anchor to 11. Four characters typed at 6, the
    // source's start, push it to 10 with its length unchanged; two typed at 7 fall inside and make
    // the length 5. Deleting the hyperlink itself leaves the text and the anchor alone.
    const Case cases[] = {
        {"delete the item", [&] { return LayoutCmds::DeleteItems(UIDList(UIDRef(db, frame))); },
         {onText, toPage, other}, {HyperlinkSourceKind::kText, 0, story, 6, 3}, 15},
        {"delete the source text", [&] { return TextCmds::DeleteText(UIDRef(db, story), 5, 5); },
         {onItem, toPage, other}, {}, 10},
        {"delete part of it", [&] { return TextCmds::DeleteText(UIDRef(db, story), 7, 4); },
         {onItem, onText, toPage, other}, {HyperlinkSourceKind::kText, 0, story, 6, 1}, 11},
        {"type before it", [&] { return TextCmds::InsertText(UIDRef(db, story), 6, L"new "); },
         {onItem, onText, toPage, other}, {HyperlinkSourceKind::kText, 0, story, 10, 3}, 19},
        {"type inside it", [&] { return TextCmds::InsertText(UIDRef(db, story), 7, L"xx"); },
         {onItem, onText, toPage, other}, {HyperlinkSourceKind::kText, 0, story, 6, 5}, 17},
        {"delete the hyperlink", [&] { return Hyperlinks::DeleteHyperlink(UIDRef(db, onText)); },
         {onItem, toPage, other}, {}, 15},
    };
    const HyperlinkSource before = Hyperlinks::Get(db, onText)->Source();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.edit(), kSuccess);
        EXPECT_EQ(Hyperlinks::All(db), c.left);
        // A case with an empty textSource is one where the text link must be gone.
        if (c.textSource.story) EXPECT_EQ(Hyperlinks::Get(db, onText)->Source(), c.textSource);
        else EXPECT_EQ(Hyperlinks::Get(db, onText), nullptr);
        EXPECT_EQ(Hyperlinks::GetDestination(db, anchor)->Data().index, c.anchorIndex);
        auto saved = Reopen();
        ASSERT_TRUE(saved);
        EXPECT_EQ(Hyperlinks::All(saved.get()), c.left);
        // Brings back the starting state, so the cases do not build on each other.
        ASSERT_EQ(db->Undo(), kSuccess);
        EXPECT_EQ(Hyperlinks::All(db), (std::vector<UID>{onItem, onText, toPage, other}));
        EXPECT_EQ(Hyperlinks::Get(db, onText)->Source(), before);
        EXPECT_EQ(Hyperlinks::GetDestination(db, anchor)->Data().index, 15);
        // The lookup from item to link has to return too, not just the list entry.
        EXPECT_EQ(Hyperlinks::OfItem(db, frame), onItem);
    }
}

PageSection FolioSectionAt(int32_t start, FolioStyle style, const std::wstring& prefix)
{
    PageSection s;
    s.start = start;
    s.style = style;
    s.prefix = prefix;
    return s;
}

TEST_F(PagesLinksImagesTest, SectionsGiveFoliosInTheirStyleAndPageLabels)
{
    std::vector<UID> pages = Pages();
    // The first section starts at 3 on page 1 and runs until the next one begins on page 3.
    ASSERT_EQ(PageSections::SetSection(UIDRef(db, pages[0]), FolioSectionAt(3, FolioStyle::kRomanLower, L"A-")), kSuccess);
    ASSERT_EQ(PageSections::SetSection(UIDRef(db, pages[2]), FolioSectionAt(1, FolioStyle::kArabic, L"")), kSuccess);
    struct Case {
        int page;
        const wchar_t* folio;
        const wchar_t* name;
    };
    // Counting from 3 gives iii and iv; the second section starts over at 1.
    const Case cases[] = {{0, L"iii", L"A-iii"}, {1, L"iv", L"A-iv"}, {2, L"1", L"1"}, {3, L"2", L"2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        auto* page = db->Get<Page>(pages[static_cast<size_t>(c.page)]);
        EXPECT_EQ(page->FolioText(), c.folio);
        // Passing true puts the section's prefix before the number.
        EXPECT_EQ(page->FolioText(true), c.name);
    }
    // M, CM, XC and IV: 1000 + 900 + 90 + 4.
    EXPECT_EQ(PageSections::Format(1994, FolioStyle::kRomanUpper), L"MCMXCIV");
    // A start of 0 is refused. The undos below rely on this call adding no step.
    EXPECT_NE(PageSections::SetSection(UIDRef(db, pages[1]), FolioSectionAt(0, FolioStyle::kArabic, L"")), kSuccess);

    fs::path pdf = Dir() / "sections.pdf";
    ASSERT_EQ(Output::ExportPDF(db, {}, pdf, L"[High Quality Print]"), kSuccess);
    // In a PDF's page labels /S /r means lower-case roman numerals and /P gives the prefix.
    std::string labels = terntest::RunCapture("mutool show '" + pdf.string() + "' Root/PageLabels");
    EXPECT_NE(labels.find("/S /r"), std::string::npos) << labels;
    EXPECT_NE(labels.find("/P (A-)"), std::string::npos) << labels;

    auto reopened = Reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Get<Page>(pages[1])->FolioText(true), L"A-iv");
    // Without the second section, page 4 counts on in the first: 3, 4, 5, 6, which is vi.
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(db->Get<Page>(pages[3])->FolioText(), L"vi");
    // With no sections left, the page has its plain number and no prefix.
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(db->Get<Page>(pages[3])->FolioText(true), L"4");
}

TEST_F(PagesLinksImagesTest, PagesMoveIntoASpreadAtAnIndex)
{
    // Facing pages: [1] [2 3] [4].
    std::vector<UID> p = Pages();
    ASSERT_EQ(Spreads(), (std::vector<std::vector<UID>>{{p[0]}, {p[1], p[2]}, {p[3]}}));
    UID item = NewItem(3, kSplineItemBoss);
    // The place of the item and the page's matrix are both kept, since the page itself moves and
    // just the difference between them is to stay the same.
    PMRect onPage = Geometry::SpreadBounds(db, item);
    PMMatrix pageBefore = db->Get<Page>(p[3])->InnerToParent();
    struct Case {
        const char* name;
        UID page;
        UID spreadOf; // the target spread: the one that holds this page
        int32_t index;
        std::vector<std::vector<UID>> after;
    };
    // Each case starts from the result of the one before. Page 1 joins 2 and 3 at the front, and
    // its emptied spread disappears; index -1 then appends it, giving 2 3 1; page 4 goes in at
    // index 1, giving 2 4 3 1 in a single spread.
    const Case cases[] = {
        {"first page before the others", p[0], p[1], 0, {{p[0], p[1], p[2]}, {p[3]}}},
        {"to the end of its own spread", p[0], p[0], -1, {{p[1], p[2], p[0]}, {p[3]}}},
        {"the last page into the middle", p[3], p[0], 1, {{p[1], p[3], p[2], p[0]}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up anew for each move, because earlier moves change which spread holds a page.
        UID target = db->Get<Page>(c.spreadOf)->GetSpread();
        ASSERT_EQ(LayoutCmds::MovePageToSpread(UIDRef(db, c.page), target, c.index), kSuccess);
        EXPECT_EQ(Spreads(), c.after);
    }
    // The item went with its page and stays where it was on it.
    EXPECT_EQ(Geometry::OwnerPage(db, item), p[3]);
    PMMatrix pageNow = db->Get<Page>(p[3])->InnerToParent();
    PMRect now = Geometry::SpreadBounds(db, item);
    // Compares the item's distance from its page's origin, not its position in the spread; the
    // tolerance allows for rounding in the matrices.
    EXPECT_NEAR(now.left - pageNow.Transform(PMPoint{0, 0}).x, onPage.left - pageBefore.Transform(PMPoint{0, 0}).x, 1e-9);
    EXPECT_TRUE(IsHierarchyConsistent(db));
    // The spread holds four pages, so index 9 is out of range. The refusal must add no undo step,
    // or the three undos would not reach the first arrangement.
    EXPECT_NE(LayoutCmds::MovePageToSpread(UIDRef(db, p[0]), GetDocument(db)->Spreads()[0], 9), kSuccess);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(Spreads(), (std::vector<std::vector<UID>>{{p[0]}, {p[1], p[2]}, {p[3]}}));
}

TEST_F(PagesLinksImagesTest, FrontLayoutPageAndPdfTitle)
{
    std::vector<UID> pages = Pages();
    // Until a page is chosen, the front document's first page is the current one.
    EXPECT_EQ(FrontLayout::CurrentPage(), UIDRef(db, pages[0]));
    EXPECT_TRUE(FrontLayout::SetCurrentPage(UIDRef(db, pages[2])));
    EXPECT_EQ(FrontLayout::CurrentPage(), UIDRef(db, pages[2]));
    // A spread is refused, and the page set before stays current, as the last check on this
    // document shows.
    EXPECT_FALSE(FrontLayout::SetCurrentPage(UIDRef(db, GetDocument(db)->Spreads()[0])));
    // A new document comes to the front with its own first page.
    UIDRef second = session->NewDocument();
    EXPECT_EQ(FrontLayout::CurrentPage(), UIDRef(second.db, GetDocument(second.db)->Pages()[0]));
    // The current page is kept per document: the first one returns to page 3.
    session->SetFrontDocument(db);
    EXPECT_EQ(FrontLayout::CurrentPage(), UIDRef(db, pages[2]));

    struct Case {
        const wchar_t* outputName;
        const char* title;
    };
    // The output name becomes the title; an empty one falls back to "Untitled-1".
    const Case cases[] = {{L"Weekly-ID12-V3", "Weekly-ID12-V3"}, {L"Página 3", "Página 3"}, {L"", "Untitled-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        fs::path pdf = Dir() / "title.pdf";
        // The preset is written in lower case here and with capitals in the sections test; both
        // have to be accepted.
        ASSERT_EQ(Output::ExportPDF(db, {pages[0]}, pdf, L"[high quality print]", c.outputName), kSuccess);
        std::string info = terntest::RunCapture("pdfinfo '" + pdf.string() + "'");
        // The newline in the pattern makes the title end there, so a longer title with the same
        // beginning does not match.
        EXPECT_TRUE(std::regex_search(info, std::regex(std::string("Title: +") + c.title + "\n"))) << info;
    }
}

TEST_F(PagesLinksImagesTest, ImageAttributesByTagAndPixelsWithTheChannelsAsked)
{
    // Full magenta and yellow without cyan or black, which reads as red in RGB.
    const uint8_t red[4] = {0, 255, 255, 0};
    WriteCmykJpeg(Dir() / "red.jpg", 6, 4, red);
    {
        Magick::Image gray(Magick::Geometry(5, 3), Magick::Color("gray50"));
        gray.type(Magick::GrayscaleType);
        // Sets the unit for the density below, making it 300 per inch. The other files get no
        // resolution, and 72 is expected for them.
        gray.resolutionUnits(Magick::PixelsPerInchResolution);
        gray.density(Magick::Geometry(300, 300));
        gray.write((Dir() / "gray.png").string());
        Magick::Image rgba(Magick::Geometry(4, 4), Magick::Color(0, 0, MaxRGB, MaxRGB / 2));
        rgba.matte(true);
        rgba.depth(8);
        rgba.write((Dir() / "rgba.png").string());
        Magick::Image palette(Magick::Geometry(4, 2), Magick::Color("red"));
        // A second colour, so the GIF's palette needs at least two entries.
        palette.pixelColor(1, 1, Magick::Color("blue"));
        palette.write((Dir() / "palette.gif").string());
    }
    struct Case {
        const char* file;
        int32_t width, height, colorSpace, samples, palette;
        double dpi;
        int32_t channels;
        uint8_t first[4]; // the first pixel as read (alpha when 4 channels)
    };
    // Gray pixels come back as three equal channels. A fourth channel is 255 for an opaque image
    // and about half for rgba.png, whose alpha is dropped when three are asked for. The GIF has
    // one sample per pixel, an index, though its colours are RGB.
    const Case cases[] = {
        {"red.jpg", 6, 4, kImageCMYK, 4, 0, 72, 3, {255, 0, 0}},
        {"gray.png", 5, 3, kImageGray, 1, 0, 300, 3, {127, 127, 127}},
        {"gray.png", 5, 3, kImageGray, 1, 0, 300, 4, {127, 127, 127, 255}},
        {"rgba.png", 4, 4, kImageRGB, 4, 0, 72, 4, {0, 0, 255, 127}},
        {"rgba.png", 4, 4, kImageRGB, 4, 0, 72, 3, {0, 0, 255}},
        {"palette.gif", 4, 2, kImageRGB, 1, 2, 72, 3, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.channels));
        UID frame = NewItem(0, kSplineItemBoss, ItemShape::kGraphicFrame), content = kInvalidUID;
        ASSERT_EQ(Place::PlaceFileInFrame(db, Dir() / c.file, frame, &content), kSuccess);
        std::map<int32_t, int32_t> attrs = Place::ImageAttributes(db, content);
        // Reading with [] adds a missing tag as 0, so an absent attribute shows up as a wrong
        // value here.
        EXPECT_EQ(attrs[100], c.width);
        EXPECT_EQ(attrs[101], c.height);
        EXPECT_EQ(attrs[102], 8);
        EXPECT_EQ(attrs[103], c.colorSpace);
        EXPECT_EQ(attrs[106], c.samples);
        // Tags 108 and 109 hold the resolution as fixed point with 16 fraction bits: 300 is stored
        // as 19660800.
        EXPECT_NEAR(attrs[108] / 65536.0, c.dpi, 0.1);
        EXPECT_NEAR(attrs[109] / 65536.0, c.dpi, 0.1);
        // Tag 111 is tested with count, since [] would add an entry to attrs and spoil the
        // comparison with the reopened document.
        EXPECT_EQ(attrs.count(111), c.palette ? 1u : 0u);
        if (c.palette) {
            // At least this many, because GIF colour tables come in powers of two and may hold
            // unused entries.
            EXPECT_GE(attrs[111], c.palette);
        }

        PixelBuffer px;
        ASSERT_TRUE(Place::ReadPixels(db, content, c.channels, px));
        EXPECT_EQ(px.channels, c.channels);
        // The rows follow each other without padding: red.jpg with three channels takes 6 * 4 * 3
        // = 72 bytes. A wrong size stops the test before pixels are indexed.
        ASSERT_EQ(px.data.size(), static_cast<size_t>(c.width) * c.height * c.channels);
        // The tolerance of 3 covers JPEG loss and the rounding of half values.
        for (int k = 0; k < c.channels; ++k) EXPECT_NEAR(px.data[static_cast<size_t>(k)], c.first[k], 3) << k;

        // Attributes of the bits and the palette are kept by the document.
        auto reopened = Reopen();
        ASSERT_TRUE(reopened);
        EXPECT_EQ(Place::ImageAttributes(reopened.get(), content), attrs);
    }
    PixelBuffer px;
    // An invalid UID makes the read fail; an item with no image gives an empty map.
    EXPECT_FALSE(Place::ReadPixels(db, kInvalidUID, 3, px));
    EXPECT_TRUE(Place::ImageAttributes(db, NewItem(0, kSplineItemBoss)).empty());
}

// Images whose size is over the bound are refused from their header with a message that
// says so, and placing them leaves the frame empty; the decoder never holds their pixels.
TEST_F(PagesLinksImagesTest, ImagesOverThePixelBoundAreRefusedBeforeADecode)
{
    terntest::WriteBytes(Dir() / "bomb.png", terntest::BlankPng(12000, 10000)); // 120 million, complete
    // The size claimed here is 10 billion pixels, a product that does not fit in 32 bits.
    terntest::WriteBytes(Dir() / "claims.png", terntest::PngHeaderOnly(100000, 100000));
    for (const char* name : {"bomb.png", "claims.png"}) {
        SCOPED_TRACE(name);
        PlacedInfo info;
        std::wstring error;
        EXPECT_FALSE(Place::Inspect(Dir() / name, info, error));
        EXPECT_NE(error.find(L"too large to place"), std::wstring::npos) << std::string(error.begin(), error.end());
        const UID frame = NewItem(0, kSplineItemBoss, ItemShape::kGraphicFrame);
        // Placing is tried on its own, since it must refuse the file whether or not the caller
        // inspected it first.
        EXPECT_NE(Place::PlaceFileInFrame(db, Dir() / name, frame), kSuccess);
        EXPECT_EQ(Place::ContentOf(db, frame), kInvalidUID);
    }
}
