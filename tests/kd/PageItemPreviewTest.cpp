// Previews of page items: the placed image at its own pixel size, and snapshots.
#include "document/KdPageItem.h"

#include "app/Session.h"
#include "model/Change.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <regex>
#include <vector>

using namespace host;
namespace fs = std::filesystem;

namespace kdpreviews {

// A CMYK JPEG with an Adobe marker (inverted samples) of one colour.
void WritePreviewCmykJpeg(const fs::path& file, int w, int h)
{
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // libjpeg reports errors through this structure, so it must be in place before the compressor
    // is created.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    // The component count and colour space have to be set before `jpeg_set_defaults`, which
    // derives its settings from the input colour space.
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // Set after `jpeg_set_defaults`, because that call assigns the marker flags itself.
    cinfo.write_Adobe_marker = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    // The samples are inverted, so 0 stands for full ink and 255 for none. The loop below raises
    // just the first of each pixel's four samples.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4, 0);
    for (int x = 0; x < w; ++x) row[static_cast<size_t>(x) * 4] = 255; // no cyan ink
    // `jpeg_write_scanlines` advances `next_scanline`, which ends the loop. The same row is
    // written each time, giving one flat colour.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // Finishing flushes the remaining data into `f`, so it must come before the file is closed.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

// What `gm identify` reads of a PNG.
struct Identified {
    // A field stays 0 when its line is missing from the tool's output, so the size and resolution
    // checks then fail.
    int width = 0, height = 0;
    int channels = 0; // from the PNG colour type: 2 RGB, 6 RGBA
    double ppi = 0;
};

Identified IdentifyPng(const fs::path& png)
{
    Identified out;
    int status = 0;
    // Error output is merged in so that a failed run shows its reason in the message below. The
    // time limit keeps a hanging tool from blocking the tests.
    const std::string text =
        terntest::RunCapture("timeout 60 gm identify -verbose '" + png.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << text;
    std::smatch m;
    if (std::regex_search(text, m, std::regex("Geometry: (\\d+)x(\\d+)"))) {
        out.width = std::stoi(m[1]);
        out.height = std::stoi(m[2]);
    }
    // Other colour types come out negated, for example -3 for type 3, so they cannot pass for a
    // channel count and the failure shows which type was found.
    if (std::regex_search(text, m, std::regex("IHDR.color-type-orig: (\\d+)")))
        out.channels = m[1] == "2" ? 3 : m[1] == "6" ? 4 : -std::stoi(m[1]);
    // A PNG stores its resolution in metric units, so the tool may print it per centimetre: 118.11
    // × 2.54 is 300 ppi.
    if (std::regex_search(text, m, std::regex("Resolution: ([0-9.]+)x[0-9.]+ pixels/(centimeter|inch)")))
        out.ppi = std::stod(m[1]) * (m[2] == "centimeter" ? 2.54 : 1.0);
    return out;
}

// A document of one page; images are placed into graphic frames.
class KdPageItemPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool magick = (Magick::InitializeMagick(nullptr), true);
        (void)magick;
        doc = session.NewDocument(DocumentSetup());
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        spread = GetDocument(db)->Spreads().front();
    }

    UID NewItem(ClassID cls, PMRect r, ItemShape shape)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), cls, r, shape, &uid), kSuccess);
        return uid;
    }
    UID FrameWith(const fs::path& image)
    {
        UID frame = NewItem(kSplineItemBoss, {0, 0, 100, 100}, ItemShape::kGraphicFrame);
        EXPECT_EQ(Place::PlaceFileInFrame(db, image, frame), kSuccess);
        return frame;
    }
    fs::path Dir() const { return fs::path(home.Path().string()); }

    terntest::TempHome home;
    Session session;
    UIDRef doc;
    Database* db = nullptr;
    UID spread = kInvalidUID;
};

TEST_F(KdPageItemPreviewTest, ImageRenderKeepsPixelSizeResolutionAndAlphaOnlyBeyondColourSamples)
{
    {
        Magick::Image gray(Magick::Geometry(5, 3), Magick::Color("gray50"));
        gray.type(Magick::GrayscaleType);
        gray.resolutionUnits(Magick::PixelsPerInchResolution);
        gray.density(Magick::Geometry(300, 300));
        gray.write((Dir() / "gray.png").string());
        Magick::Image rgba(Magick::Geometry(4, 6), Magick::Color(0, 0, MaxRGB, MaxRGB / 2));
        rgba.matte(true);
        rgba.depth(8);
        rgba.write((Dir() / "rgba.png").string());
    }
    WritePreviewCmykJpeg(Dir() / "cmyk.jpg", 7, 2);
    // The channel counts are those of the written PNG, not of the source. Gray therefore expects
    // 3, and the CMYK file also 3 although it has as many samples per pixel as RGBA. The two files
    // that set no resolution are expected at 72 ppi.
    const struct {
        const char* file;
        int32_t width, height;
        double ppi;
        int channels;
    } cases[] = {
        {"gray.png", 5, 3, 300, 3}, // one gray sample
        {"rgba.png", 4, 6, 72, 4},  // RGB with alpha
        {"cmyk.jpg", 7, 2, 72, 3},  // four CMYK samples are colour, not alpha
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        KdPageItem frame(UIDRef(db, FrameWith(Dir() / c.file)));
        const fs::path out = Dir() / (std::string("preview-") + c.file + ".png");
        int32_t w = 0, h = 0;
        double xres = 0, yres = 0;
        ASSERT_TRUE(frame.RenderImagePreview(out.wstring(), &w, &h, &xres, &yres));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_NEAR(xres, c.ppi, 0.01);
        EXPECT_NEAR(yres, c.ppi, 0.01);
        const Identified id = IdentifyPng(out);
        EXPECT_EQ(id.width, c.width);
        EXPECT_EQ(id.height, c.height);
        EXPECT_EQ(id.channels, c.channels);
        // PNG keeps whole pixels per metre, so 72 ppi is stored as 2835 and reads back as about
        // 72.01. Hence the wider tolerance than for the returned values.
        EXPECT_NEAR(id.ppi, c.ppi, 0.5);
        terntest::KeepOutputFile("kd", out.filename().string(), out.string());
        // Every out argument may be null.
        EXPECT_TRUE(frame.RenderImagePreview(out.wstring(), nullptr, nullptr, nullptr, nullptr));
    }
}

TEST_F(KdPageItemPreviewTest, NothingToRenderGivesFalseAndNoFile)
{
    {
        Magick::Image red(Magick::Geometry(4, 4), Magick::Color("red"));
        red.write((Dir() / "red.png").string());
    }
    // A frame that does render, so the cases using it can fail only because of their output path.
    const UID placed = FrameWith(Dir() / "red.png");
    UID text = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, {0, 0, 50, 50}, ItemShape::kRectangle, &text),
              kSuccess);
    const struct {
        const char* what;
        UIDRef item;
        const char* file;
    } cases[] = {
        {"empty graphic frame", UIDRef(db, NewItem(kSplineItemBoss, {0, 0, 10, 10}, ItemShape::kGraphicFrame)),
         "empty.png"},
        {"text frame", UIDRef(db, text), "text.png"},
        {"null item", UIDRef(), "null.png"},
        {"no extension", UIDRef(db, placed), "noext"},
        {"unknown format", UIDRef(db, placed), "x.nosuchformat"},
        {"folder missing", UIDRef(db, placed), "missing/x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = Dir() / c.file;
        // Starting at -1 shows whether a failed call touches its out argument; a start of 0 could
        // hide a reset.
        int32_t w = -1;
        EXPECT_FALSE(KdPageItem(c.item).RenderImagePreview(out.wstring(), &w, nullptr, nullptr, nullptr));
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(w, -1);
    }
}

TEST_F(KdPageItemPreviewTest, SnapshotSizeFollowsScaleAndResolutionAndAFailureLeavesNoFile)
{
    KdPageItem item(UIDRef(db, NewItem(kSplineItemBoss, {0, 0, 200, 100}, ItemShape::kRectangle)));
    const fs::path png = Dir() / "snapshot.png";
    // The item is 200 × 100 pt. Scale 1 at 144 ppi is two pixels per point, which gives 400 × 200.
    ASSERT_TRUE(item.WriteSnapshotPng(png.wstring(), 1, 1, 144, 144));
    Identified id = IdentifyPng(png);
    EXPECT_EQ(id.width, 400);
    EXPECT_EQ(id.height, 200);
    EXPECT_NEAR(id.ppi, 144, 0.5);
    terntest::KeepOutputFile("kd", "snapshot-144ppi.png", png.string());
    // The arguments are the horizontal and vertical scale, then the horizontal and vertical
    // resolution. The width is 200 × 0.5 × 72/72 = 100 and the height 100 × 2 × 36/72 = 100.
    // Swapping the two resolutions would give 50 × 200.
    ASSERT_TRUE(item.WriteSnapshotPng(png.wstring(), 0.5, 2, 72, 36));
    id = IdentifyPng(png);
    EXPECT_EQ(id.width, 100);
    EXPECT_EQ(id.height, 100);

    // A failure replaces nothing with a stale or partial file, and leaves the global error as it was.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The file from the successful call above still exists here. A scale of 0 fails, and the old
    // snapshot has to go as well, so that a caller cannot take it for the new one.
    EXPECT_FALSE(item.WriteSnapshotPng(png.wstring(), 0, 1, 72, 72));
    EXPECT_FALSE(fs::exists(png));
    EXPECT_FALSE(KdPageItem().WriteSnapshotPng(png.wstring(), 1, 1, 72, 72));
    EXPECT_FALSE(item.WriteSnapshotPng((Dir() / "missing" / "x.png").wstring(), 1, 1, 72, 72));
    // Three failures have happened since the code was set to success: scale 0, a null item and a
    // missing folder. None of them may show up in the global error.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

} // namespace kdpreviews
