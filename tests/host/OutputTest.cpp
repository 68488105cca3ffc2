/*
 * Runs the host's layout, text, placing, link and output calls on real files and checks the
 * results, either in the object model or by reading the written PNG, PDF and preset files back
 * with Magick++ and command-line tools. The tests share one fixture, which gives a test its own
 * temporary directory, session and two-page document; helper methods build frames, swatches and
 * text on it. The usual path is to write a source file, place it in a frame, export or save, and
 * inspect the outcome. Objects are passed around as UIDs, which stay usable after undo and after
 * saving and reopening, whereas database and object pointers do not outlive their document.
 */
#include "app/Session.h"
#include "model/Anchors.h"
#include "model/TextCmds.h"
#include "output/Graphics.h"
#include "output/Place.h"
#include "output/Render.h"
#include "output/Library.h"
#include "output/Scrap.h"

#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace host;
namespace fs = std::filesystem;
using terntest::RunCapture;

namespace {

// Wraps the path in single quotes so the shell takes it as one word even with a space in it. The
// path itself must not contain a single quote.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// An image whose pixels are a function of their position, so that any shift shows.
void WriteImage(const fs::path& file, int w, int h, double dpi, const char* magick)
{
    // Three bytes per pixel with no row padding, the layout that CharPixel with an "RGB" map
    // reads. The cast makes the product a size_t from its first factor on.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
            // The casts keep the low eight bits, so values wrap: x = 40, y = 0 gives 280, stored
            // as 24. The three channels follow different formulas, so a swap of channels shows as
            // well as a shift.
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>(x ^ y);
        }
    Magick::Image img(static_cast<unsigned>(w), static_cast<unsigned>(h), "RGB", Magick::CharPixel, px.data());
    // Makes the density on the next line count as pixels per inch. Placed sizes in points are
    // derived from it: 1000 pixels at 300 per inch are 240 points.
    img.resolutionUnits(Magick::PixelsPerInchResolution);
    img.density(Magick::Geometry(static_cast<unsigned>(dpi), static_cast<unsigned>(dpi)));
    img.magick(magick);
    img.write(file.string());
}

// Fixture with a fresh home, session and document per test. Its helpers use EXPECT rather than
// ASSERT, since ASSERT can only be used in functions returning void; after a failed command they
// carry on with the UID they have, which is kInvalidUID if the command did not set it.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The comma expression initialises a static local, so Magick is set up once per process
        // however many tests run, and before a test makes its first image.
        static bool magick = (Magick::InitializeMagick(nullptr), true);
        (void)magick;
        // The home is in place before the session is created, and TearDown removes the two in the
        // reverse order.
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 2;
        doc = session->NewDocument(setup);
        db = doc.db;
    }
    void TearDown() override
    {
        // The session goes first so that it is destroyed while its home still exists. The
        // declaration order of the two members would give the same order on destruction.
        session.reset();
        home.reset();
    }
    fs::path Dir() const { return fs::path(home->Path().string()); }
    // The index is zero-based: the fixture's document has pages 0 and 1.
    UID PageUID(int i) const { return GetDocument(db)->Pages()[static_cast<size_t>(i)]; }
    // Spread coordinates of a rectangle given relative to a page's top left.
    PMRect OnPage(int page, PMRect r) const
    {
        PMMatrix m = db->Get<Page>(PageUID(page))->InnerToParent();
        return m.Transform(r);
    }
    UID SpreadOf(int page) const { return db->Get<Page>(PageUID(page))->GetSpread(); }
    // Takes the rectangle relative to the page and converts it with OnPage, because the item is
    // created as a child of the page's spread. Returns the new item's UID.
    UID NewItem(int page, ClassID cls, PMRect r, ItemShape shape = ItemShape::kRectangle)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, SpreadOf(page)), cls, OnPage(page, r), shape, &uid), kSuccess);
        return uid;
    }
    // Within the fixture and its tests this method hides the class host::Swatch, so naming the
    // class there needs the host:: prefix. Colour components run from 0 to 1.
    UID Swatch(const std::wstring& name, double r, double g, double b)
    {
        UID s = kInvalidUID;
        EXPECT_EQ(TextCmds::NewColorSwatch(db, name, Color::RGB(r, g, b), &s), kSuccess);
        return s;
    }
    // Returns the frame, not the story. The frame is made first because NewStory is given the
    // frame it should flow into; a caller that needs the story passes storyOut.
    UID TextFrame(int page, PMRect r, const std::wstring& text, UID* storyOut = nullptr)
    {
        UID frame = NewItem(page, kTextFrameBoss, r);
        UID story = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &story, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
        if (storyOut) *storyOut = story;
        return frame;
    }
    // Returns the frame. Tests reach the placed object inside it through Place::ContentOf, and its
    // link through Links::LinksOf on that content.
    UID Placed(int page, PMRect r, const fs::path& file)
    {
        UID frame = NewItem(page, kSplineItemBoss, r, ItemShape::kGraphicFrame), content = kInvalidUID;
        EXPECT_EQ(Place::PlaceFileInFrame(db, file, frame, &content), kSuccess);
        return frame;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    // The same pointer as doc.db, with no ownership. Once a test closes the document this value is
    // stale: the tests then either assign the reopened database to it or go on with another
    // pointer.
    Database* db = nullptr;
};

// Pixels of a PNG file as RGB rows.
std::vector<uint8_t> ReadRGB(const fs::path& png, int* w, int* h)
{
    Magick::Image img;
    img.read(png.string());
    *w = static_cast<int>(img.columns());
    *h = static_cast<int>(img.rows());
    std::vector<uint8_t> px(static_cast<size_t>(*w) * *h * 3);
    // Asks for 8-bit RGB whatever the file stores, so callers can index three bytes per pixel. The
    // buffer must already have its full size, because Magick writes straight into it.
    img.write(0, 0, img.columns(), img.rows(), "RGB", Magick::CharPixel, px.data());
    return px;
}

} // namespace

TEST_F(OutputTest, PlacedImagesKeepSizeResolutionAndExactPixels)
{
    // The space in the name is deliberate: it must turn into %20 in the link's URI and come back
    // as a space when the URI is converted to a file.
    fs::path png = Dir() / "wide image.png";
    WriteImage(png, 1000, 500, 300, "PNG");
    UID frame = Placed(0, {10, 10, 300, 200}, png);
    UID content = Place::ContentOf(db, frame);
    const PlacedInfo* info = Place::InfoOf(db, content);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, ContentKind::kImage);
    EXPECT_EQ(info->width, 1000);
    EXPECT_EQ(info->height, 500);
    // PNG stores whole pixels per metre, so 300 per inch becomes 11811 per metre and reads back as
    // about 299.9994. Hence a tolerance instead of equality.
    EXPECT_NEAR(info->xres, 300, 0.01);
    // 1000 pixels at 300 per inch are 240 points. The frame is 290 points wide, so the box is
    // shown to follow the image and not the frame.
    EXPECT_NEAR(info->box.Width(), 1000 * 72.0 / 300, 1e-6);
    EXPECT_EQ(info->colorSpace, kImageRGB);
    EXPECT_FALSE(info->alpha);

    PixelBuffer px;
    ASSERT_TRUE(Place::ReadPixels(db, content, px));
    ASSERT_EQ(px.width, 1000);
    ASSERT_EQ(px.height, 500);
    ASSERT_EQ(px.channels, 3);
    int w = 0, h = 0;
    // Compares with an independent decode of the same file, so an altered, shifted or missing byte
    // fails.
    EXPECT_EQ(px.data, ReadRGB(png, &w, &h));
    // The last byte of the buffer, index 1499999 of 1500000, checked against the formula in
    // WriteImage rather than a decoder. 999 ^ 499 is 532, which the cast reduces to 20.
    EXPECT_EQ(px.data[(499 * 1000 + 999) * 3 + 2], static_cast<uint8_t>(999 ^ 499));

    // The link is normal; one undo step takes the placed content away again.
    auto links = Links::LinksOf(db, content);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(Links::GetLink(db, links[0])->GetStatus(), LinkStatus::kNormal);
    EXPECT_EQ(Links::FileOf(db, content), fs::absolute(png));
    EXPECT_EQ(LinkUtils::URIToFile(LinkUtils::FileToURI(png)), fs::absolute(png));
    EXPECT_NE(LinkUtils::FileToURI(png).find(L"wide%20image.png"), std::wstring::npos);
    EXPECT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(Place::ContentOf(db, frame), kInvalidUID);
}

TEST_F(OutputTest, PlacingRefusesWhatAFrameCannotTake)
{
    fs::path txt = Dir() / "copy.txt", png = Dir() / "a.png";
    {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before it is placed. The two escaped bytes are the UTF-8 form of é.
        std::ofstream(txt) << "First line\nSecond caf\xC3\xA9\n";
    }
    WriteImage(png, 10, 10, 72, "PNG");
    UID story = kInvalidUID;
    UID text = TextFrame(0, {10, 10, 200, 100}, L"old", &story);
    UID content = kInvalidUID;
    ASSERT_EQ(Place::PlaceFileInFrame(db, txt, text, &content), kSuccess);
    // Placing text into a text frame reports the story that was already there as the content; no
    // new story takes its place.
    EXPECT_EQ(content, story);
    // The earlier text "old" is gone, line feeds have become carriage returns, and the two UTF-8
    // bytes have become one character.
    EXPECT_EQ(db->Get<Story>(story)->WideText(), L"First line\rSecond caf\u00E9\r");

    UID frame = NewItem(0, kSplineItemBoss, {10, 150, 100, 250}, ItemShape::kGraphicFrame);
    EXPECT_NE(Place::PlaceFileInFrame(db, png, text), kSuccess);            // image into a text frame
    EXPECT_NE(Place::PlaceFileInFrame(db, txt, frame), kSuccess);           // text into a graphic frame
    EXPECT_EQ(Place::PlaceFileInFrame(db, Dir() / "none.png", frame), kFileNotFoundError);
    // The lock is set after the other refusals, so that those are not merely refusals of a locked
    // frame. The file used next exists and suits the frame, which leaves the lock as the reason
    // for the error.
    ASSERT_EQ(LayoutCmds::SetLocked(UIDList(UIDRef(db, frame)), true), kSuccess);
    EXPECT_EQ(Place::PlaceFileInFrame(db, png, frame), kItemLockedError);
    // Three refused attempts were made on this frame, and none may leave partial content behind.
    EXPECT_EQ(Place::ContentOf(db, frame), kInvalidUID);
}

TEST_F(OutputTest, LinkStatesFollowTheFileRelinkAndUpdate)
{
    fs::path a = Dir() / "a.png", b = Dir() / "b.jpg";
    WriteImage(a, 40, 20, 72, "PNG");
    WriteImage(b, 80, 60, 144, "JPEG");
    UID frame = Placed(0, {10, 10, 300, 200}, a);
    UID content = Place::ContentOf(db, frame);
    UID link = Links::LinksOf(db, content).at(0);
    // Looks the link and its resource up again on every call instead of keeping pointers across
    // the commands in between. The pair holds the resource's state first and the link's status
    // second.
    auto state = [&] {
        DataLink* l = Links::GetLink(db, link);
        return std::make_pair(Links::GetResource(db, l->GetResource())->GetState(), l->GetStatus());
    };

    // Changed on disk: modified and out of date until updated.
    WriteImage(a, 50, 20, 72, "PNG");
    // Both writes happen within moments of each other, so the time is pushed five seconds ahead to
    // make the change visible even where file times are coarse.
    fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(5));
    // RefreshState gets the resource's UID, not the link's. The check after it shows that the
    // link's status has followed the resource.
    EXPECT_EQ(Links::RefreshState(db, Links::GetLink(db, link)->GetResource()), ResourceState::kModified);
    EXPECT_EQ(state(), std::make_pair(ResourceState::kModified, LinkStatus::kOutOfDate));
    EXPECT_TRUE(Links::IsUpdatable(db, link));
    ASSERT_EQ(Links::Update(UIDRef(db, link)), kSuccess);
    EXPECT_EQ(state(), std::make_pair(ResourceState::kAvailable, LinkStatus::kNormal));
    // The new width belongs to the placed content's own record, and is checked once Update has
    // run: 40 pixels before, 50 now.
    EXPECT_EQ(Place::InfoOf(db, content)->width, 50);

    // To a missing file: missing, and pixels cannot be read.
    ASSERT_EQ(Links::Relink(UIDRef(db, link), LinkUtils::FileToURI(Dir() / "gone.png")), kSuccess);
    EXPECT_EQ(state(), std::make_pair(ResourceState::kMissing, LinkStatus::kMissing));
    EXPECT_FALSE(Links::IsUpdatable(db, link));
    PixelBuffer px;
    // The former file a.png is still on disk, so a failure here also shows that reading does not
    // fall back to it.
    EXPECT_FALSE(Place::ReadPixels(db, content, px));

    // To another file: out of date, then the update reads its size and resolution.
    ASSERT_EQ(Links::Relink(UIDRef(db, link), LinkUtils::FileToURI(b)), kSuccess);
    // Relink alone leaves the link out of date. It takes the Update that follows to make the
    // status normal, and the content's size and format are checked after that.
    EXPECT_EQ(state().second, LinkStatus::kOutOfDate);
    ASSERT_EQ(Links::Update(UIDRef(db, link)), kSuccess);
    EXPECT_EQ(state(), std::make_pair(ResourceState::kAvailable, LinkStatus::kNormal));
    const PlacedInfo* info = Place::InfoOf(db, content);
    EXPECT_EQ(info->width, 80);
    EXPECT_EQ(info->format, "JPEG");
    // 80 pixels at 144 per inch are 40 points, so the resolution was taken from the new file along
    // with the pixel count.
    EXPECT_NEAR(info->box.Width(), 40, 1e-6);
    // A web address is refused as a link target. The link keeps pointing at b.jpg, which the check
    // after reopening confirms.
    EXPECT_NE(Links::Relink(UIDRef(db, link), L"http://example.invalid/x.png"), kSuccess);

    // Links, resources and the placed content's data survive save and reopen.
    fs::path file = Dir() / "doc.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    // Closing ends the life of db and of pointers obtained from it, such as info. The UID in
    // content stays valid and is looked up in the reopened database.
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    UIDRef reopened = session->OpenDocument(file);
    ASSERT_NE(reopened.db, nullptr);
    EXPECT_EQ(Links::FileOf(reopened.db, content), fs::absolute(b));
    EXPECT_EQ(Place::InfoOf(reopened.db, content)->width, 80);
}

// An embedded link has no file to report, stays available when its file goes, survives
// save and reopen, and a relink links it again.
TEST_F(OutputTest, EmbeddedLinksReportNoFileUntilRelinked)
{
    fs::path a = Dir() / "a.png", b = Dir() / "b.png";
    WriteImage(a, 40, 20, 72, "PNG");
    WriteImage(b, 30, 20, 72, "PNG");
    UID frame = Placed(0, {10, 10, 300, 200}, a);
    UID content = Place::ContentOf(db, frame);
    UID link = Links::LinksOf(db, content).at(0);
    EXPECT_FALSE(Links::IsEmbedded(db, content));

    ASSERT_EQ(Links::Embed(UIDRef(db, link)), kSuccess);
    EXPECT_TRUE(Links::IsEmbedded(db, content));
    // The file is deleted after embedding, so the refresh below has no file to find and must still
    // answer that the resource is available.
    fs::remove(a);
    const UID resource = Links::GetLink(db, link)->GetResource();
    EXPECT_EQ(Links::RefreshState(db, resource), ResourceState::kAvailable);
    EXPECT_EQ(Links::GetLink(db, link)->GetStatus(), LinkStatus::kNormal);

    fs::path file = Dir() / "embedded.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    // Replaces the stale pointer so that the rest of the test works on the reopened document. The
    // UIDs in content and link are the ones from before the save.
    db = session->OpenDocument(file).db;
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(Links::IsEmbedded(db, content));

    ASSERT_EQ(Links::Relink(UIDRef(db, link), LinkUtils::FileToURI(b)), kSuccess);
    EXPECT_FALSE(Links::IsEmbedded(db, content));
    EXPECT_EQ(Links::FileOf(db, content), fs::absolute(b));
}

TEST_F(OutputTest, SnapshotHasTheComputedSizeResolutionAndShowsTheItem)
{
    UID red = Swatch(L"Red", 1, 0, 0), blue = Swatch(L"Blue", 0, 0, 1);
    UID rect = NewItem(0, kSplineItemBoss, {100, 100, 300, 150});
    ASSERT_EQ(GraphicAttrs::SetFill(UIDList(UIDRef(db, rect)), red), kSuccess);
    ASSERT_EQ(GraphicAttrs::SetStroke(UIDList(UIDRef(db, rect)), blue, 4), kSuccess);
    EXPECT_EQ(GraphicAttrs::Of(db, rect).fillSwatch, red);
    EXPECT_EQ(GraphicAttrs::Of(db, rect).strokeWeight, 4);

    fs::path png = Dir() / "snap.png";
    // The two scales come first, then the two resolutions. The 200 by 50 point item at 144 per
    // inch becomes 400 by 100 pixels; the 4 point stroke does not enlarge the picture.
    ASSERT_EQ(Output::SnapshotItem(db, rect, png, 1, 1, 144, 144), kSuccess);
    // The file records the resolution per centimetre.
    std::string id = RunCapture("gm identify -format '%w %h %x' " + Quote(png));
    // "400 100 " is exactly eight characters, so the text from index 8 on is the resolution,
    // parsed below.
    EXPECT_EQ(id.substr(0, 8), "400 100 ") << id;
    EXPECT_NEAR(std::stod(id.substr(8)), 144 / 2.54, 0.01) << id;
    int w = 0, h = 0;
    auto px = ReadRGB(png, &w, &h);
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(200, 50), (std::array<int, 3>{255, 0, 0}));  // fill
    // At two pixels per point, row 1 lies between 0.5 and 1 point below the top edge, within the
    // part of the stroke that falls inside the item.
    EXPECT_EQ(at(200, 1), (std::array<int, 3>{0, 0, 255}));   // stroke on the edge

    // A placed image of four coloured quarters comes out the right way round.
    fs::path src = Dir() / "quarters.png";
    {
        std::vector<uint8_t> q(40 * 20 * 3);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = &q[(static_cast<size_t>(y) * 40 + x) * 3];
                // Red marks the left half and green the top half, which gives yellow, green, red
                // and black quarters. No two are alike, so a flip or a half turn would show.
                p[0] = x < 20 ? 255 : 0;
                p[1] = y < 10 ? 255 : 0;
                p[2] = 0;
            }
        Magick::Image img(40, 20, "RGB", Magick::CharPixel, q.data());
        img.write(src.string());
    }
    // The frame is 40 by 20 points, so a snapshot at 72 per inch has one pixel for each pixel of
    // the source.
    UID frame = Placed(0, {300, 300, 340, 320}, src);
    ASSERT_EQ(Output::SnapshotItem(db, frame, png, 1, 1, 72, 72), kSuccess);
    int sw = 0, sh = 0;
    auto shot = ReadRGB(png, &sw, &sh);
    ASSERT_EQ(std::make_pair(sw, sh), std::make_pair(40, 20));
    auto q = [&](int x, int y) {
        const uint8_t* p = &shot[(static_cast<size_t>(y) * 40 + x) * 3];
        // Reduces a channel to 0 or 1 at the middle of its range, so small rendering differences
        // do not matter. The sampled points lie well inside their quarters, away from blended
        // edges.
        return std::array<int, 3>{p[0] > 128, p[1] > 128, p[2] > 128};
    };
    EXPECT_EQ(q(5, 5), (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(q(35, 5), (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(q(5, 15), (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(q(35, 15), (std::array<int, 3>{0, 0, 0}));

    // Half the scale, half the pixels; nonsense sizes are refused.
    ASSERT_EQ(Output::SnapshotItem(db, rect, png, 0.5, 0.5, 144, 144), kSuccess);
    EXPECT_EQ(RunCapture("gm identify -format '%w' " + Quote(png)).substr(0, 3), "200");
    EXPECT_NE(Output::SnapshotItem(db, rect, png, 0, 1, 144, 144), kSuccess);
    // This would be 200 × 1000 × 7200 / 72, or 20 million pixels wide and 5 million high. It has
    // to be refused with an error.
    EXPECT_NE(Output::SnapshotItem(db, rect, png, 1000, 1000, 7200, 7200), kSuccess);
    EXPECT_EQ(Output::SnapshotPage(db, PageUID(0), png, 1, 72), kSuccess);
    // The page is 595.28 points wide, which gives 595 whole pixels at 72 per inch.
    EXPECT_EQ(RunCapture("gm identify -format '%w' " + Quote(png)).substr(0, 3), "595");
}

TEST_F(OutputTest, TablesDrawTheirGridAndCellTextsInSnapshotsAndPdf)
{
    UID story = kInvalidUID;
    UID frame = TextFrame(0, {100, 100, 300, 500}, L"Top\r", &story);
    UID table = kInvalidUID;
    // Position 4 is the end of "Top\r", so the table comes after that paragraph. It has two rows
    // and two columns.
    ASSERT_EQ(TextCmds::NewTable(UIDRef(db, story), 4, 2, 2, 0, 0, &table), kSuccess);
    const wchar_t* texts[] = {L"Alpha", L"Beta", L"Gamma", L"Delta"};
    for (GridAddress c : db->Get<Table>(table)->Cells()) {
        int32_t start = 0, len = 0;
        // The range is asked for inside the loop because the cells' text lives in the same story:
        // text put into one cell can move the start of those after it.
        ASSERT_TRUE(db->Get<Table>(table)->CellRange(c, &start, &len));
        // Row by row order: row 1, column 0 gives index 2, "Gamma".
        ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), start, texts[c.row * 2 + c.col]), kSuccess);
    }
    PMRect bounds;
    ASSERT_TRUE(TableLayout::Bounds(db, table, &bounds));
    EXPECT_EQ(TableLayout::Frame(db, table), frame);

    // Bounds x scale x resolution / 72 pixels, for two scales and resolutions.
    struct Case {
        double scale, res;
    };
    for (Case c : {Case{1, 72}, Case{2, 144}}) {
        // The resolution is part of the name, so both pictures are kept; the one at 144 per inch
        // and scale 2 is examined for grid and text further down.
        fs::path png = Dir() / ("table-" + std::to_string(static_cast<int>(c.res)) + ".png");
        ASSERT_EQ(Output::SnapshotItem(db, table, png, c.scale, c.scale, c.res, c.res), kSuccess);
        std::string id = RunCapture("gm identify -format '%w %h' " + Quote(png));
        // Rounded to the nearest pixel. A width of 200 points would give 800 pixels at scale 2 and
        // 144 per inch.
        const long w = std::lround(bounds.Width() * c.scale * c.res / 72),
                   h = std::lround(bounds.Height() * c.scale * c.res / 72);
        // Cuts off the line end that the tool prints, leaving "width height" for an exact
        // comparison.
        EXPECT_EQ(id.substr(0, id.find_last_not_of("\n") + 1), std::to_string(w) + " " + std::to_string(h)) << id;
    }
    // The grid runs along the edges and between the cells; the cell texts are drawn inside.
    fs::path png = Dir() / "table-144.png";
    int w = 0, h = 0;
    auto px = ReadRGB(png, &w, &h);
    // Counts the pixels whose red byte is below 160 in a rectangle that excludes x1 and y1. The
    // rectangle is clamped to the picture, so a probe may reach past an edge. One channel is
    // enough to tell dark marks from a light ground.
    auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                if (px[(static_cast<size_t>(y) * w + x) * 3] < 160) ++n;
        return n;
    };
    EXPECT_GT(dark(w / 4, 0, w / 4 + 1, 2), 0);          // top edge
    // The probe is three pixels wide because the line may fall just beside the middle. Its height,
    // an eighth of the picture, keeps it away from the horizontal lines.
    EXPECT_GT(dark(w / 2 - 1, h / 8, w / 2 + 2, h / 8 + 1), 0); // between the columns
    EXPECT_GT(dark(w / 4, h / 2 - 1, w / 4 + 1, h / 2 + 2), 0); // between the rows
    for (int cell = 0; cell < 4; ++cell) {
        // Top left corner of the cell's quarter: cell 2 gives x = 0 and y = h / 2.
        int x = (cell % 2) * w / 2, y = (cell / 2) * h / 2;
        EXPECT_GT(dark(x + 12, y + 8, x + w / 2 - 8, y + h / 2 - 8), 20) << cell; // text, away from the grid
    }
    // An overset table has no snapshot.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(db, frame)), {100, 100, 300, 120}), kSuccess);
    EXPECT_NE(Output::SnapshotItem(db, table, Dir() / "none.png", 1, 1, 72, 72), kSuccess);
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(db, frame)), {100, 100, 300, 500}), kSuccess);

    // The PDF shows the cell texts and strokes the grid.
    fs::path out = Dir() / "table.pdf";
    ASSERT_EQ(Output::ExportPDF(db, {}, out, L"marlet"), kSuccess);
    std::string text = RunCapture("pdftotext " + Quote(out) + " -");
    for (const char* t : {"Top", "Alpha", "Beta", "Gamma", "Delta"}) EXPECT_NE(text.find(t), std::string::npos) << text;
    // The 1 selects the first page, and 2>&1 adds the error stream to the captured output.
    std::string trace = RunCapture("mutool draw -F trace " + Quote(out) + " 1 2>&1");
    EXPECT_NE(trace.find("stroke_path"), std::string::npos) << trace;
}

TEST_F(OutputTest, PdfExportOfPagesWithTextShapesImagesAndHiddenLayer)
{
    fs::path png = Dir() / "pic.png", jpg = Dir() / "pic.jpg", pdfIn = Dir() / "in.pdf", out = Dir() / "out.pdf";
    WriteImage(png, 64, 32, 72, "PNG");
    WriteImage(jpg, 120, 80, 72, "JPEG");
    {
        // Makes the PDF to be placed: one page with a plain green picture of 100 by 50 pixels.
        Magick::Image one(Magick::Geometry(100, 50), Magick::Color("green"));
        one.magick("PDF");
        one.write(pdfIn.string());
    }
    UID story = kInvalidUID;
    TextFrame(0, {50, 50, 400, 200}, L"Hello export world", &story);
    UID bold = kInvalidUID;
    ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Sans", &bold), kSuccess);
    // Makes "Hello" bold and larger and leaves the rest of the line in the regular face, so the
    // export has to embed two fonts. The font list is checked for both.
    ASSERT_EQ(TextCmds::ApplyAttributes(UIDRef(db, story), 0, 5,
                                        {{kTextAttrPointSizeBoss, 24.0}, {kTextAttrFontStyleBoss, std::wstring(L"Bold")}}),
              kSuccess);
    UID rect = NewItem(0, kSplineItemBoss, {50, 300, 250, 400});
    ASSERT_EQ(GraphicAttrs::SetFill(UIDList(UIDRef(db, rect)), Swatch(L"Red", 1, 0, 0)), kSuccess);
    ASSERT_EQ(GraphicAttrs::SetStroke(UIDList(UIDRef(db, rect)), Swatch(L"Blue", 0, 0, 1), 2), kSuccess);
    Placed(0, {300, 300, 400, 400}, png);
    Placed(1, {50, 50, 250, 250}, jpg);
    UID pdfFrame = Placed(1, {50, 300, 250, 400}, pdfIn);
    EXPECT_EQ(Place::InfoOf(db, Place::ContentOf(db, pdfFrame))->kind, ContentKind::kPDF);
    UID layer = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewLayer(db, L"Notes", &layer), kSuccess);
    // With these flags the layer's items must stay out of the PDF. The word "Secretnote", put on
    // this layer below, shows whether they do.
    ASSERT_EQ(LayoutCmds::SetLayerAttributes(UIDRef(db, layer), L"Notes", false, false, true), kSuccess);
    UID hidden = kInvalidUID, hiddenStory = kInvalidUID;
    // Gives the spread's own layer object for the document layer. Using it as the parent puts the
    // frame on that layer, which NewItem cannot do because it passes the spread itself.
    UID hiddenLayer = db->Get<Spread>(SpreadOf(1))->LayerFor(layer);
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, hiddenLayer), kTextFrameBoss, OnPage(1, {50, 500, 400, 600}),
                                      ItemShape::kRectangle, &hidden),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStory(db, &hiddenStory, hidden), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, hiddenStory), 0, L"Secretnote"), kSuccess);

    // Master items show on every page.
    UID master = GetDocument(db)->MasterSpreads().front();
    auto* mp = db->Get<Page>(db->Get<Spread>(master)->Pages().front());
    UID folioFrame = kInvalidUID, folioStory = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, master), kTextFrameBoss,
                                      mp->InnerToParent().Transform(PMRect{50, 780, 300, 820}), ItemShape::kRectangle,
                                      &folioFrame),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStory(db, &folioStory, folioFrame), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, folioStory), 0, L"Masterline"), kSuccess);

    // The preset is found whatever the case of its name.
    ASSERT_EQ(Output::ExportPDF(db, {}, out, L"marlet"), kSuccess);
    std::string info = RunCapture("pdfinfo " + Quote(out));
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +595.28 x 841.89 pts"))) << info;
    std::string text = RunCapture("pdftotext " + Quote(out) + " -");
    EXPECT_NE(text.find("Hello export world"), std::string::npos) << text;
    EXPECT_EQ(text.find("Secretnote"), std::string::npos) << text;
    size_t first = text.find("Masterline");
    ASSERT_NE(first, std::string::npos) << text;
    // A second occurrence is needed, since the document has two pages and the master's text
    // belongs on both.
    EXPECT_NE(text.find("Masterline", first + 1), std::string::npos) << text;
    std::string images = RunCapture("pdfimages -list " + Quote(out));
    EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
    // The listing starts with two header lines, followed by at least three images: the PNG, the
    // JPEG and the picture inside the placed PDF.
    EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 2 + 3) << images;
    std::string fonts = RunCapture("pdffonts " + Quote(out));
    // The "yes" after the encoding is the column that says the font is embedded.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("DejaVu Sans Bold +CID TrueType +Identity-H +yes"))) << fonts;
    EXPECT_TRUE(std::regex_search(fonts, std::regex("DejaVu Sans Book +CID TrueType +Identity-H +yes"))) << fonts;
    std::string labels = RunCapture("mutool show " + Quote(out) + " trailer/Root/PageLabels");
    EXPECT_NE(labels.find("/St 1"), std::string::npos) << labels;

    fs::path one = Dir() / "page2.pdf";
    ASSERT_EQ(Output::ExportPDF(db, {PageUID(1)}, one, L"MARLET"), kSuccess);
    EXPECT_TRUE(std::regex_search(RunCapture("pdfinfo " + Quote(one)), std::regex("Pages: +1\n")));
    // Exported on its own, the document's second page keeps its number: the page labels start at
    // 2, not at 1.
    EXPECT_NE(RunCapture("mutool show " + Quote(one) + " trailer/Root/PageLabels").find("/St 2"), std::string::npos);

    // The font subsets made for other characters in between, the whole document comes
    // out as before.
    fs::path again = Dir() / "again.pdf";
    ASSERT_EQ(Output::ExportPDF(db, {}, again, L"marlet"), kSuccess);
    EXPECT_EQ(RunCapture("pdftotext " + Quote(again) + " -"), text);
    const auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Compares the bytes, not just the text. The export may therefore write nothing that differs
    // from run to run, and the export of page 2 in between must leave no trace in this one.
    EXPECT_TRUE(bytes(again) == bytes(out));

    // An unknown preset writes nothing.
    fs::path none = Dir() / "none.pdf";
    EXPECT_NE(Output::ExportPDF(db, {}, none, L"No such preset"), kSuccess);
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(OutputTest, JobOptionsKeepUntouchedSettingsAndPresetsAreListed)
{
    // Mixes a comment, nested dictionaries, arrays, a hexadecimal string, escaped parentheses and
    // a second dictionary after the first. Saving has to carry the parts that are not edited over
    // unchanged.
    const std::string original =
        "%% A comment that stays\n"
        "<<\n"
        "  /AutoFilterColorImages false\n"
        "  /ColorImageResolution 300\n"
        "  /ColorImageDict << /QFactor 0.15 /Blend 1 /HSamples [1 1 1 1] >>\n"
        "  /Description <<\n"
        "    /DEU <FEFF0044006500750074007300630068>\n"
        "    /ENU (Old text \\(v1\\))\n"
        "  >>\n"
        "  /Namespace [(Tern) (Common) (1.0)]\n"
        "  /OtherNamespaces [<< /AsReaderSpreads false /Namespace [(Tern) (Layout) (4.0)] >>]\n"
        ">> setdistillerparams\n"
        "<<\n  /HWResolution [2400 2400]\n  /PageSize [612.000 792.000]\n>> setpagedevice\n";
    fs::path in = Dir() / "Client Preset.joboptions", saved = Dir() / "saved.joboptions";
    std::ofstream(in, std::ios::binary) << original;

    PdfExportPreset p;
    std::wstring error;
    ASSERT_TRUE(PdfPresets::LoadFile(in, p, error)) << std::string(error.begin(), error.end());
    // The preset's name is the file name without its extension.
    EXPECT_EQ(p.name, L"Client Preset");
    // The text comes from the /ENU entry, with the backslashes before the parentheses removed.
    EXPECT_EQ(p.settings.GetDescription(), L"Old text (v1)");
    // The second argument is the answer for a missing key. It differs from the value in the file
    // here and in the next check, so a key that was not found would fail.
    EXPECT_EQ(p.settings.GetNumber("ColorImageResolution", 0), 300);
    EXPECT_FALSE(p.settings.GetBool("AutoFilterColorImages", true));
    p.settings.SetNumber("ColorImageResolution", 150);
    // The line break and the colon have to survive being written into the file and read back.
    p.settings.SetDescription(L"New text\nversion:7");
    // This key is not in the original text, so saving has to add an entry as well as change
    // existing ones.
    p.settings.SetBool("Optimize", true);
    ASSERT_TRUE(p.settings.Save(saved, error));

    std::ifstream s(saved, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
    for (const char* kept : {"%% A comment that stays\n", "/ColorImageDict << /QFactor 0.15 /Blend 1 /HSamples [1 1 1 1] >>",
                             "/DEU <FEFF0044006500750074007300630068>", "/Namespace [(Tern) (Common) (1.0)]",
                             "/OtherNamespaces [<< /AsReaderSpreads false /Namespace [(Tern) (Layout) (4.0)] >>]",
                             ">> setdistillerparams\n<<\n  /HWResolution [2400 2400]"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    EXPECT_NE(text.find("/ColorImageResolution 150"), std::string::npos) << text;
    // The /ENU text is replaced, while the /DEU entry beside it is among the kept parts checked
    // above.
    EXPECT_EQ(text.find("Old text"), std::string::npos);

    PdfExportPreset back;
    ASSERT_TRUE(PdfPresets::LoadFile(saved, back, error));
    EXPECT_EQ(back.settings.GetDescription(), L"New text\nversion:7");
    EXPECT_TRUE(back.settings.GetBool("Optimize", false));
    EXPECT_EQ(back.settings.GetNumber("ColorImageResolution", 0), 150);

    // The session's list: built-in presets, add, case-insensitive lookup, remove.
    IPdfExportPresetList* list = PdfPresets::List();
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->IndexOf(L"Marlet"), 0);
    int32_t before = list->Count();
    ASSERT_EQ(PdfPresets::AddPreset(back), kSuccess);
    EXPECT_EQ(list->Count(), before + 1);
    // The added preset is called "saved" after the file it was loaded from. The lookup in capitals
    // shows that case does not matter.
    int32_t at = list->IndexOf(L"SAVED");
    ASSERT_GE(at, 0);
    EXPECT_EQ(list->At(at)->settings.GetNumber("ColorImageResolution", 0), 150);
    EXPECT_TRUE(list->At(at)->userDefined);
    EXPECT_TRUE(list->At(list->IndexOf(L"[Press Quality]"))->readOnly);

    // Edits go through the editor the UI sets; read-only presets are not edited.
    EXPECT_EQ(list->Edit(at, 0), 0);
    // Stands in for the dialog: it changes one setting and returns true to accept. Edit then
    // reports 1 and marks the preset as modified.
    PdfPresets::SetEditor([](PdfExportPreset& p, int32_t) {
        p.settings.SetNumber("ColorImageResolution", 96);
        return true;
    });
    EXPECT_EQ(list->Edit(list->IndexOf(L"[Press Quality]"), 0), 0);
    EXPECT_EQ(list->Edit(at, 0), 1);
    EXPECT_TRUE(list->At(at)->modified);
    EXPECT_EQ(list->At(at)->settings.GetNumber("ColorImageResolution", 0), 96);
    // Clears the editor so that this test's function is not left in place for later ones.
    PdfPresets::SetEditor(nullptr);
    ASSERT_EQ(PdfPresets::RemovePreset(at), kSuccess);
    EXPECT_EQ(list->IndexOf(L"saved"), -1);
    EXPECT_NE(PdfPresets::RemovePreset(1000), kSuccess);

    // Three texts that must fail to load: one without a dictionary, one with a string that never
    // ends, and one with 100000 nested arrays, which must end in an error and not exhaust the
    // stack.
    for (std::string bad : {std::string("no dictionary here"), std::string("<< /A (unclosed"),
                            "<< /Deep " + std::string(100000, '[') + " >>"}) {
        std::ofstream(in, std::ios::binary | std::ios::trunc) << bad;
        // The message shows the first 20 characters, because the last text is over 100000 long.
        EXPECT_FALSE(PdfPresets::LoadFile(in, back, error)) << bad.substr(0, 20);
    }
}

TEST_F(OutputTest, CopyAndPasteOfAGroupIntoAnotherDocumentKeepsGeometryDataAndLink)
{
    fs::path png = Dir() / "pic.png";
    WriteImage(png, 100, 50, 72, "PNG");
    UID frame = Placed(0, {100, 100, 200, 150}, png);
    UID rect = NewItem(0, kSplineItemBoss, {100, 200, 200, 260});
    UID story = kInvalidUID;
    UID text = TextFrame(0, {100, 300, 300, 400}, L"Copied words", &story);
    ASSERT_EQ(TextCmds::ApplyAttributes(UIDRef(db, story), 0, 6, {{kTextAttrPointSizeBoss, 30.0}}), kSuccess);
    UID orange = Swatch(L"Orange", 1, 0.5, 0);
    ASSERT_EQ(GraphicAttrs::SetFill(UIDList(UIDRef(db, rect)), orange), kSuccess);
    const char data[] = "box data";
    // sizeof includes the terminating zero, so nine bytes are stored. That is what lets the copy
    // be compared as a C string after pasting.
    db->Get<PageItem>(frame)->WriteBlackBox(7, data, sizeof data);
    UIDList parts(db);
    parts.push_back(frame);
    parts.push_back(rect);
    UID group = kInvalidUID;
    ASSERT_EQ(LayoutCmds::GroupItems(parts, &group), kSuccess);
    // Taken after grouping and before the source document closes, as the frame cannot be measured
    // once db is gone.
    PMRect before = Geometry::SpreadBounds(db, frame);
    UIDList toCopy(db);
    toCopy.push_back(group);
    toCopy.push_back(text);
    ASSERT_EQ(Scrap::Copy(toCopy), kSuccess);

    // The source may go: the scrap holds copies.
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    DocumentSetup setup;
    UIDRef other = session->NewDocument(setup);
    Database* odb = other.db;
    UID spread = GetDocument(odb)->Spreads().front();
    UIDList pasted;
    ASSERT_EQ(Scrap::Paste(UIDRef(odb, spread), {10, 20}, false, &pasted), kSuccess);
    // The results come in the order of copying: the group first, then the text frame.
    ASSERT_EQ(pasted.size(), 2u);
    auto* g = odb->Get<PageItem>(pasted[0]);
    ASSERT_TRUE(g && g->IsGroup());
    ASSERT_EQ(g->ChildCount(), 2);
    // The group's children keep the order in which they were listed for grouping, the picture
    // frame before the rectangle.
    UID newFrame = g->ChildUID(0), newRect = g->ChildUID(1);
    PMRect after = Geometry::SpreadBounds(odb, newFrame);
    // The item keeps its place in the spread and is moved by the paste offset of 10 across and 20
    // down, although this is another document.
    EXPECT_NEAR(after.left, before.left + 10, 1e-9);
    EXPECT_NEAR(after.top, before.top + 20, 1e-9);
    EXPECT_NEAR(after.Width(), before.Width(), 1e-9);
    char back[16] = {};
    EXPECT_EQ(odb->Get<PageItem>(newFrame)->ReadBlackBox(7, back, sizeof back), static_cast<int32_t>(sizeof data));
    EXPECT_STREQ(back, data);
    UID content = Place::ContentOf(odb, newFrame);
    EXPECT_EQ(Links::FileOf(odb, content), fs::absolute(png));
    EXPECT_EQ(Links::LinksOf(odb, content).size(), 1u);
    PixelBuffer px;
    EXPECT_TRUE(Place::ReadPixels(odb, content, px));
    UID fill = GraphicAttrs::Of(odb, newRect).fillSwatch;
    ASSERT_NE(fill, kInvalidUID);
    // The new document never defined "Orange", so the swatch must have come along with the item.
    // The host:: prefix is needed because the fixture's Swatch method hides the class.
    EXPECT_EQ(odb->Get<host::Swatch>(fill)->GetName(), L"Orange");
    UID newStory = TextModel::StoryOfFrame(odb, pasted[1]);
    ASSERT_NE(newStory, kInvalidUID);
    EXPECT_EQ(odb->Get<Story>(newStory)->WideText(), L"Copied words");
    auto size = odb->Get<Story>(newStory)->AttributeAt(0, kTextAttrPointSizeBoss);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(std::get<double>(*size), 30.0);

    // Into a frame: at its top left, replacing its content; one undo step each.
    UID target = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(odb, spread), kSplineItemBoss, {300, 300, 400, 400},
                                      ItemShape::kGraphicFrame, &target),
              kSuccess);
    // With true and an empty offset the items land at the frame's own corner: the picture frame,
    // first at 100, now starts at 300.
    ASSERT_EQ(Scrap::Paste(UIDRef(odb, target), {}, true, &pasted), kSuccess);
    ASSERT_EQ(odb->Get<PageItem>(target)->ChildCount(), 2);
    PMRect in = Geometry::SpreadBounds(odb, odb->Get<PageItem>(target)->ChildUID(0));
    EXPECT_NEAR(in.left, 300, 1e-9);
    EXPECT_EQ(odb->Undo(), kSuccess);
    EXPECT_EQ(odb->Get<PageItem>(target)->ChildCount(), 0);
    // A spread and a graphic frame are accepted as targets above; a page is not.
    EXPECT_NE(Scrap::Paste(UIDRef(odb, GetDocument(odb)->Pages().front()), {}, false), kSuccess);
}

TEST_F(OutputTest, EpsPlacesWithItsBoundingBoxAndDrawsThroughGhostscript)
{
    fs::path eps = Dir() / "box.eps";
    std::ofstream(eps) << "%!PS EPSF-3.0\n%%BoundingBox: 10 10 110 60\n"
                          "newpath 10 10 moveto 110 10 lineto 110 60 lineto 10 60 lineto closepath\n"
                          "0 0 1 setrgbcolor fill\nshowpage\n%%EOF\n";
    UID frame = Placed(0, {100, 100, 200, 150}, eps);
    const PlacedInfo* info = Place::InfoOf(db, Place::ContentOf(db, frame));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, ContentKind::kEPS);
    // The bounding box runs from (10, 10) to (110, 60), so the content is 110 - 10 = 100 by 60 -
    // 10 = 50 points, counted from the origin.
    EXPECT_EQ(info->box, (PMRect{0, 0, 100, 50}));
    // Its resource carries the EPS file type code; a relink keeps it, as it keeps the format.
    const UID link = Links::LinksOf(db, Place::ContentOf(db, frame)).at(0);
    EXPECT_EQ(Links::GetResource(db, Links::GetLink(db, link)->GetResource())->GetFileTypeCode(), kEPSFileTypeCode);
    fs::path png = Dir() / "eps.png";
    ASSERT_EQ(Output::SnapshotItem(db, frame, png, 1, 1, 72, 72), kSuccess);
    int w = 0, h = 0;
    auto px = ReadRGB(png, &w, &h);
    // Centre pixel of the snapshot. The limits on red and blue leave room for small colour
    // differences from rendering.
    const uint8_t* mid = &px[(static_cast<size_t>(h / 2) * w + w / 2) * 3];
    EXPECT_LT(mid[0], 30);
    EXPECT_GT(mid[2], 220);
    // Three rows above the bottom and two columns in. Drawn without the shift by (10, 10), this
    // spot would lie outside the blue box and stay blank.
    const uint8_t* corner = &px[(static_cast<size_t>(h - 3) * w + 2) * 3]; // the box's corner moved to the origin
    EXPECT_LT(corner[0], 30);
    EXPECT_GT(corner[2], 220);

    fs::path copy = Dir() / "copy.eps";
    fs::copy_file(eps, copy);
    ASSERT_EQ(Links::Relink(UIDRef(db, link), LinkUtils::FileToURI(copy)), kSuccess);
    // The link is looked up afresh through the content, so the check does not depend on its
    // keeping its UID after relinking.
    const UID relinked = Links::LinksOf(db, Place::ContentOf(db, frame)).at(0);
    EXPECT_EQ(Links::GetResource(db, Links::GetLink(db, relinked)->GetResource())->GetFileTypeCode(), kEPSFileTypeCode);
    UID image = Placed(0, {100, 200, 200, 250}, png);
    const UID imageLink = Links::LinksOf(db, Place::ContentOf(db, image)).at(0);
    // For contrast, a placed PNG has no file type code.
    EXPECT_EQ(Links::GetResource(db, Links::GetLink(db, imageLink)->GetResource())->GetFileTypeCode(), 0);

    // Overwrites the file with one that has no bounding box, without which there is no size to
    // place it at.
    std::ofstream(eps) << "%!PS EPSF-3.0\nnewpath showpage\n";
    UID other = NewItem(0, kSplineItemBoss, {300, 100, 400, 150}, ItemShape::kGraphicFrame);
    EXPECT_NE(Place::PlaceFileInFrame(db, eps, other), kSuccess); // no bounding box
}

TEST_F(OutputTest, LibrariesKeepNamedAssetsWithDataAndPlaceThem)
{
    fs::path png = Dir() / "logo.png", file = Dir() / "Adverts.indl";
    WriteImage(png, 20, 10, 72, "PNG");
    UID frame = Placed(0, {100, 100, 140, 120}, png);
    UID text = TextFrame(0, {100, 200, 300, 260}, L"Call us");
    std::wstring error;
    // Opening with false allows changes and creates the file if it does not exist. With true, a
    // missing file is an error, as the last check shows.
    Library* lib = Libraries::Open(file, false, error);
    ASSERT_NE(lib, nullptr) << std::string(error.begin(), error.end());
    EXPECT_TRUE(fs::exists(file));
    int32_t index = -1;
    ASSERT_EQ(lib->AddAsset(UIDList(UIDRef(db, frame)), L"Logo", {{L"client", L"Acme"}}, &index), kSuccess);
    ASSERT_EQ(lib->AddAsset(UIDList(UIDRef(db, text)), L"Phone"), kSuccess);
    ASSERT_EQ(lib->SetAssetData(1, L"size", L"small"), kSuccess);
    EXPECT_EQ(Libraries::Open(file, false, error), lib); // already open
    // The pointer in lib must not be used after this. The read-only opening that follows reads the
    // assets from disk, which proves that they and their data were written.
    EXPECT_EQ(Libraries::Close(lib), kSuccess);
    EXPECT_TRUE(Libraries::OpenLibraries().empty());

    Library* ro = Libraries::Open(file, true, error);
    ASSERT_NE(ro, nullptr) << std::string(error.begin(), error.end());
    ASSERT_EQ(Libraries::OpenLibraries().size(), 1u);
    ASSERT_EQ(ro->Count(), 2);
    EXPECT_EQ(ro->At(0)->data.at(L"client"), L"Acme");
    // Found despite the different case. The value was set by a separate call after the asset had
    // been added.
    EXPECT_EQ(ro->At(ro->IndexOf(L"phone"))->data.at(L"size"), L"small");
    EXPECT_NE(ro->AddAsset(UIDList(UIDRef(db, frame)), L"More"), kSuccess);
    EXPECT_NE(ro->RemoveAsset(0), kSuccess);

    UIDList placed;
    ASSERT_EQ(ro->PlaceAsset(0, UIDRef(db, SpreadOf(1)), {5, 5}, &placed), kSuccess);
    ASSERT_EQ(placed.size(), 1u);
    UID content = Place::ContentOf(db, placed[0]);
    EXPECT_EQ(Links::FileOf(db, content), fs::absolute(png));
    // As with pasting, the asset keeps the position it was added from and is moved by the offset,
    // here 5 points.
    EXPECT_NEAR(Geometry::SpreadBounds(db, placed[0]).left, Geometry::SpreadBounds(db, frame).left + 5, 1e-9);
    ASSERT_EQ(ro->PlaceAsset(1, UIDRef(db, SpreadOf(1)), {}, &placed), kSuccess);
    EXPECT_EQ(db->Get<Story>(TextModel::StoryOfFrame(db, placed[0]))->WideText(), L"Call us");

    std::ofstream(Dir() / "bad.indl") << "not a library";
    EXPECT_EQ(Libraries::Open(Dir() / "bad.indl", true, error), nullptr);
    // A failed opening returns null and explains itself in the error text.
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Libraries::Open(Dir() / "missing.indl", true, error), nullptr);
}

TEST_F(OutputTest, PixelsComeAsRGBOrRGBAByColourSpaceAndAlpha)
{
    struct Case {
        const char* name;
        const char* map;   // samples written
        const char* magick;
        int colorSpace, samples, channels;
    };
    // Samples are what the file stores per pixel, channels what ReadPixels delivers. Gray grows
    // from 1 to 3, CMYK shrinks from 4 to 3, and RGBA stays at 4.
    const Case cases[] = {
        {"gray.png", "I", "PNG", kImageGray, 1, 3},
        {"rgba.png", "RGBA", "PNG", kImageRGB, 4, 4},
        {"cmyk.jpg", "CMYK", "JPEG", kImageCMYK, 4, 3},
    };
    int y = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 8, h = 4, n = static_cast<int>(std::strlen(c.map));
        std::vector<uint8_t> src(static_cast<size_t>(w) * h * n);
        // As 37 is odd, the pattern does not repeat within 256 bytes. The largest picture has 8 ×
        // 4 × 4 = 128, so no two of its samples are equal and a misplaced one shows.
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 % 256);
        Magick::Image img(w, h, c.map, Magick::CharPixel, src.data());
        if (c.colorSpace == kImageGray) img.type(Magick::GrayscaleType);
        if (c.colorSpace == kImageCMYK) img.colorSpace(Magick::CMYKColorspace);
        img.magick(c.magick);
        fs::path file = Dir() / c.name;
        img.write(file.string());
        // The frames are stacked 40 points apart so that they do not overlap. The cast is needed
        // because y is an int and braces do not allow narrowing.
        UID content = Place::ContentOf(db, Placed(0, {10, static_cast<double>(y), 50, y + 20.0}, file));
        y += 40;
        const PlacedInfo* info = Place::InfoOf(db, content);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->colorSpace, c.colorSpace);
        EXPECT_EQ(info->samples, c.samples);
        PixelBuffer px;
        ASSERT_TRUE(Place::ReadPixels(db, content, px));
        EXPECT_EQ(px.channels, c.channels);
        ASSERT_EQ(px.data.size(), static_cast<size_t>(w) * h * c.channels);
        // The CMYK picture is a JPEG and is converted to RGB, so its samples cannot be compared
        // exactly; its size and channel count are checked instead.
        if (c.channels == 4) { // lossless: every sample with its alpha, 255 opaque
            EXPECT_EQ(px.data, src);
        }
        if (c.colorSpace == kImageGray) {
            for (int k = 0; k < w * h; ++k) {
                // A gray sample has to appear unchanged in red and in blue, so gray is repeated
                // across the channels.
                EXPECT_EQ(px.data[static_cast<size_t>(k) * 3], src[static_cast<size_t>(k)]);
                EXPECT_EQ(px.data[static_cast<size_t>(k) * 3 + 2], src[static_cast<size_t>(k)]);
            }
        }
    }
}

TEST_F(OutputTest, GraphicAttributesUndoSaveAndKeepNonPrintingItemsOutOfThePdf)
{
    UID red = Swatch(L"Red", 1, 0, 0), blue = Swatch(L"Blue", 0, 0, 1);
    UID rect = NewItem(0, kSplineItemBoss, {10, 10, 100, 100}, ItemShape::kOval);
    UIDList one(UIDRef(db, rect));
    ASSERT_EQ(GraphicAttrs::SetFill(one, red, 50), kSuccess);
    // Changes the fill again so that the undo has something to take back. The undo must restore
    // the tint of 50 together with the red swatch.
    ASSERT_EQ(GraphicAttrs::SetFill(one, blue), kSuccess);
    EXPECT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(GraphicAttrs::Of(db, rect).fillSwatch, red);
    EXPECT_EQ(GraphicAttrs::Of(db, rect).fillTint, 50);
    // Starts from the item's present attributes, because Apply sets the complete record: the red
    // fill at 50 would otherwise be lost. The same variable is the expected value after reopening.
    GraphicAttributes a = GraphicAttrs::Of(db, rect);
    a.wrap = TextWrapMode::kBoundingBox;
    a.wrapOffset = {1, 2, 3, 4};
    a.corner = CornerType::kRounded;
    a.cornerRadius = 6;
    a.opacity = 40;
    a.strokeJoin = 1;
    a.gapSwatch = blue;
    a.fillGradient = {30, 100, 0, {5, 6}};
    a.feather.on = true;
    a.feather.stops = {{0, 50, 100, 0}, {100, 50, 0, 0}};
    ASSERT_EQ(GraphicAttrs::Apply(one, a), kSuccess);
    EXPECT_EQ(GraphicAttrs::Kind(db, rect), PathKind::kCircle); // 90 by 90
    // An oval's path: four anchors with handles.
    auto paths = GraphicAttrs::Paths(db, rect);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].points.size(), 4u);
    // Path points are relative to the item's own top left corner, so the first anchor of the 90
    // point wide oval is its top middle, at 45.
    EXPECT_EQ(paths[0].points[0].anchor, (PMPoint{45, 0}));
    EXPECT_NE(paths[0].points[0].right, paths[0].points[0].anchor);
    EXPECT_EQ(paths[0].points[0].type, AnchorType::kSmooth);
    // Index 3 is the last of four segments, the one that closes the path from the fourth anchor to
    // the first.
    EXPECT_TRUE(GraphicAttrs::IsCurveSegment(paths[0], 3));

    UID note = TextFrame(0, {10, 200, 300, 260}, L"Draftonly");
    GraphicAttributes hidden;
    hidden.nonPrinting = true;
    ASSERT_EQ(GraphicAttrs::Apply(UIDList(UIDRef(db, note)), hidden), kSuccess);
    TextFrame(0, {10, 300, 300, 360}, L"Printed");
    fs::path out = Dir() / "np.pdf";
    ASSERT_EQ(Output::ExportPDF(db, {PageUID(0)}, out, L"MARLET"), kSuccess);
    std::string text = RunCapture("pdftotext " + Quote(out) + " -");
    // The printing frame is the control: without it, an export that dropped the text altogether
    // would also pass the next check.
    EXPECT_NE(text.find("Printed"), std::string::npos) << text;
    EXPECT_EQ(text.find("Draftonly"), std::string::npos) << text;

    fs::path file = Dir() / "attrs.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    UIDRef reopened = session->OpenDocument(file);
    ASSERT_NE(reopened.db, nullptr);
    // Compares the whole record for equality, so a field left out of the file or a number rounded
    // on saving would fail.
    EXPECT_EQ(GraphicAttrs::Of(reopened.db, rect), a);
    EXPECT_TRUE(GraphicAttrs::Of(reopened.db, note).nonPrinting);
}

TEST_F(OutputTest, ContentFitsItsFrameAndTakesATransform)
{
    fs::path png = Dir() / "fit.png";
    WriteImage(png, 200, 100, 72, "PNG"); // 200 × 100 pt
    UID frame = Placed(0, {0, 0, 100, 100}, png);
    UID content = Place::ContentOf(db, frame);
    UIDList frames(UIDRef(db, frame));
    // Gives the content's bounds in its frame's coordinates. It fetches the object anew on each
    // call, so it reflects the transform after the latest command.
    auto inFrame = [&] {
        auto* c = db->Get<PageItem>(content);
        return c->InnerToParent().Transform(c->InnerBounds());
    };
    // The content is 200 by 100 in a frame of 100 by 100. Proportional fitting scales by the
    // smaller ratio, 0.5, giving 100 by 50 with (100 - 50) / 2 = 25 above. Filling scales by the
    // larger ratio, 1, and leaves (100 - 200) / 2 = -50 on the left.
    struct Case {
        FitMode mode;
        PMRect want; // content bounds in the frame's coordinates
    } cases[] = {
        {FitMode::kContentToFrame, {0, 0, 100, 100}},
        {FitMode::kProportionally, {0, 25, 100, 75}},
        {FitMode::kFillProportionally, {-50, 0, 150, 100}},
        {FitMode::kCentre, {-50, -0, 150, 100}},
        {FitMode::kClearTransform, {0, 0, 200, 100}},
    };
    // The modes run one after another on the same content, so their order matters. Centring
    // follows filling, where the scale is 1, and so expects the full size of 200 by 100.
    for (const Case& c : cases) {
        ASSERT_EQ(FrameContent::Fit(frames, c.mode), kSuccess);
        PMRect r = inFrame();
        EXPECT_NEAR(r.left, c.want.left, 1e-9) << static_cast<int>(c.mode);
        EXPECT_NEAR(r.top, c.want.top, 1e-9) << static_cast<int>(c.mode);
        EXPECT_NEAR(r.right, c.want.right, 1e-9) << static_cast<int>(c.mode);
        EXPECT_NEAR(r.bottom, c.want.bottom, 1e-9) << static_cast<int>(c.mode);
    }
    PMMatrix m = PMMatrix::Scale(0.5, 0.5) * PMMatrix::Translation(10, 20);
    // Takes the content's UID, whereas Fit above takes the frame's.
    ASSERT_EQ(FrameContent::SetTransform(UIDList(UIDRef(db, content)), m), kSuccess);
    EXPECT_EQ(db->Get<PageItem>(content)->InnerToParent(), m);
    EXPECT_EQ(db->Undo(), kSuccess);
    // The undo leads back to the last case of the loop, the cleared transform, where the right
    // edge is at the content's full width of 200.
    EXPECT_NEAR(inFrame().right, 200, 1e-9);
}
