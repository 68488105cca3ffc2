/*
 * Opens generated PDFs through the engine and checks page counts, page sizes, painted pixels and
 * what happens to the file on disk. Each test writes its PDF into a temporary home, sets that
 * folder on the engine and then opens the file by its name relative to the folder. Rendering is
 * compared with a mutool raster of the same page, and clipping with the colour the canvas was
 * filled with beforehand.
 */
#include "OvPDFEngine.h"

#include "PdfFixture.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace fs = boost::filesystem;
using terntest::PdfBuilder;

namespace {

// A 600 x 800 point page with filled shapes, a stroked path and text.
std::string ShapesPdf(int pageCount = 1)
{
    PdfBuilder b;
    const int font = b.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // PDF coordinates start at the bottom left. The first rectangle, 150 high from y = 600 on an
    // 800 point page, therefore lies 50 to 200 points below the top edge and 50 to 250 from the
    // left, which the clip test relies on.
    const std::string content = "0.9 0.1 0.1 rg 50 600 200 150 re f\n"
                                "0.1 0.5 0.9 rg 300 100 250 300 re f\n"
                                "0 0.6 0 RG 6 w 40 40 m 560 760 l S\n"
                                "BT /F1 36 Tf 0 0 0 rg 80 450 Td (Page sample) Tj ET\n";
    std::vector<PdfBuilder::Page> pages;
    for (int i = 0; i < pageCount; ++i)
        pages.push_back({content, "<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>", 600, 800});
    return b.BuildDocument(pages);
}

struct EngineFixture : ::testing::Test {
    terntest::TempHome home;
    // Declared after home because members are initialised in that order and this one reads it.
    std::wstring folder = home.Path().wstring();

    std::string Write(const std::string& name, const std::string& data)
    {
        const std::string path = (home.Path() / name).string();
        terntest::WriteFile(path, data);
        return path;
    }
};

} // namespace

TEST_F(EngineFixture, RendersLikeMutoolAtZoomTwo)
{
    const std::string pdf = Write("page.pdf", ShapesPdf());
    const std::string png = (home.Path() / "ref.png").string();
    int status = 0;
    // A PDF point is 1/72 inch, so 144 dpi is the same scale as zoom 2: 600 x 800 points become
    // 1200 x 1600 pixels.
    terntest::RunCapture("mutool draw -q -r 144 -o '" + png + "' '" + pdf + "' 1 2>&1", &status);
    ASSERT_EQ(status, 0);
    juce::Image reference = juce::ImageFileFormat::loadFrom(juce::File(juce::String(png)));
    ASSERT_TRUE(reference.isValid());

    OvPDFEngine engine;
    engine.SetFolder(folder);
    ASSERT_TRUE(engine.Open(L"page.pdf", false));
    ASSERT_EQ(engine.GetPageCount(), 1);
    engine.SetZoom(2.0, 2.0);
    double w = 0, h = 0;
    engine.GetZoomedPageSize(1, w, h);
    EXPECT_DOUBLE_EQ(w, 1200);
    EXPECT_DOUBLE_EQ(h, 1600);
    ASSERT_EQ(reference.getWidth(), 1200);
    ASSERT_EQ(reference.getHeight(), 1600);

    // Drawn with an offset into a larger canvas; the clip covers the page.
    juce::Image canvas(juce::Image::ARGB, 1300, 1700, true);
    {
        juce::Graphics g(canvas);
        g.fillAll(juce::Colours::magenta);
        // At this offset the page covers x from 40 to 1239 and y from 60 to 1659, which leaves a
        // magenta border on all four sides.
        ASSERT_TRUE(engine.DrawPage(g, 40, 60, juce::Rectangle<int>(0, 0, 1300, 1700), 1));
    }
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < 1600; ++y)
        for (int x = 0; x < 1200; ++x) {
            const juce::Colour a = canvas.getPixelAt(x + 40, y + 60);
            const juce::Colour r = reference.getPixelAt(x, y);
            // The difference of a pixel is that of its worst colour channel, so an error in one
            // channel is not averaged away by the other two.
            const int d = std::max({std::abs(a.getRed() - r.getRed()), std::abs(a.getGreen() - r.getGreen()),
                                    std::abs(a.getBlue() - r.getBlue())});
            total += d;
            worst = std::max(worst, d);
        }
    // The two limits work together: the mean catches a slight shift over the whole page, while the
    // maximum catches a small area that is plainly wrong and would vanish in the mean of 1.92
    // million pixels.
    EXPECT_LT(static_cast<double>(total) / (1200.0 * 1600.0), 0.5);
    EXPECT_LE(worst, 16);
    // Outside the page the canvas is untouched.
    EXPECT_EQ(canvas.getPixelAt(10, 10), juce::Colours::magenta);
    EXPECT_EQ(canvas.getPixelAt(1250, 1680), juce::Colours::magenta);
}

TEST_F(EngineFixture, ClipLimitsWhatIsPainted)
{
    Write("page.pdf", ShapesPdf());
    OvPDFEngine engine;
    engine.SetFolder(folder);
    ASSERT_TRUE(engine.Open(L"page.pdf", false));

    juce::Image canvas(juce::Image::ARGB, 700, 900, true);
    juce::Graphics g(canvas);
    g.fillAll(juce::Colours::magenta);
    // Only the top-left 100 x 100 of the page at (0, 0).
    ASSERT_TRUE(engine.DrawPage(g, 0, 0, juce::Rectangle<int>(0, 0, 100, 100), 1));
    // White is the page's own background, since the nearest shape starts at (50, 50).
    EXPECT_EQ(canvas.getPixelAt(10, 10), juce::Colours::white);
    // Without the clip this pixel would be red, as it lies inside the first rectangle.
    EXPECT_EQ(canvas.getPixelAt(150, 150), juce::Colours::magenta);
    // A clip beside the page draws nothing and still succeeds.
    EXPECT_TRUE(engine.DrawPage(g, 0, 0, juce::Rectangle<int>(650, 0, 50, 50), 1));
    EXPECT_EQ(canvas.getPixelAt(660, 10), juce::Colours::magenta);
}

TEST_F(EngineFixture, PagesOutsideTheDocument)
{
    Write("five.pdf", ShapesPdf(5));
    OvPDFEngine engine;
    engine.SetFolder(folder);
    ASSERT_TRUE(engine.Open(L"five.pdf", false));
    EXPECT_EQ(engine.GetPageCount(), 5);
    juce::Image canvas(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(canvas);
    // Page numbers start at 1, so 0 and 6 are the nearest invalid ones for five pages.
    for (int n : {0, -1, 6}) {
        // Starting from 1 shows that the call writes zeros and does not merely leave the variables
        // alone.
        double w = 1, h = 1;
        engine.GetPageSize(n, w, h);
        EXPECT_EQ(w, 0) << n;
        EXPECT_EQ(h, 0) << n;
        EXPECT_EQ(engine.GetPage(n), nullptr) << n;
        EXPECT_FALSE(engine.DrawPage(g, 0, 0, juce::Rectangle<int>(0, 0, 10, 10), n)) << n;
    }
    double w = 0, h = 0;
    engine.GetPageSize(3, w, h);
    EXPECT_DOUBLE_EQ(w, 600);
    EXPECT_DOUBLE_EQ(h, 800);
    // Loaded once, then served from the cache.
    EXPECT_EQ(engine.GetPage(3), engine.GetPage(3));

    engine.Close();
    EXPECT_EQ(engine.GetPageCount(), 0);
    EXPECT_EQ(engine.GetPage(1), nullptr);
}

TEST_F(EngineFixture, DeleteOnClose)
{
    // Close, the next Open, and destruction each remove a file opened with the flag.
    for (int way = 0; way < 3; ++way) {
        // Written anew in each round, because the round before has removed temp.pdf.
        const std::string path = Write("temp.pdf", ShapesPdf());
        Write("other.pdf", ShapesPdf());
        {
            OvPDFEngine engine;
            engine.SetFolder(folder);
            ASSERT_TRUE(engine.Open(L"temp.pdf", true));
            // The flag takes effect when the document is let go, not when it is opened.
            EXPECT_TRUE(fs::exists(path));
            if (way == 0)
                engine.Close();
            if (way == 1) {
                EXPECT_TRUE(engine.Open(L"other.pdf", false));
            }
            // For way 2 the engine is still alive here and holds the file, so the check has to
            // wait until the block ends.
            if (way != 2) {
                EXPECT_FALSE(fs::exists(path)) << way;
            }
        }
        EXPECT_FALSE(fs::exists(path)) << way;
        // This file was opened without the flag in round 1 and has to outlive the engine that held
        // it.
        EXPECT_TRUE(fs::exists(home.Path() / "other.pdf"));
    }

    // A file that does not open as a PDF stays, and a missing one is just false.
    const std::string junk = Write("junk.pdf", "this is not a pdf");
    {
        OvPDFEngine engine;
        engine.SetFolder(folder);
        // The flag counts only after a successful open; otherwise a file that was never a PDF
        // would be deleted.
        EXPECT_FALSE(engine.Open(L"junk.pdf", true));
        EXPECT_FALSE(engine.Open(L"missing.pdf", true));
    }
    EXPECT_TRUE(fs::exists(junk));
}

TEST_F(EngineFixture, NonAsciiAndLongPaths)
{
    // The literal is split before "and" because a hex escape takes as many hex digits as follow,
    // and the letter a is one: \xB1 would otherwise read on into the next word.
    const fs::path deep = home.Path() / std::string(200, 'd') / "Fotos \xC3\xB1" "and\xC3\xBA";
    fs::create_directories(deep);
    terntest::WriteFile((deep / "p\xC3\xA1gina.pdf").string(), ShapesPdf(2));
    OvPDFEngine engine;
    // The same directory in wide characters: U+00F1 is the UTF-8 pair C3 B1 and U+00FA is C3 BA.
    // The file is found only if the engine converts the names to those bytes.
    engine.SetFolder(folder + L"/" + std::wstring(200, L'd') + L"/Fotos \u00F1and\u00FA");
    ASSERT_TRUE(engine.Open(L"p\u00E1gina.pdf", false));
    EXPECT_EQ(engine.GetPageCount(), 2);
}
