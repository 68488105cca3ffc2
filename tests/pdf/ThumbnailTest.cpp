/*
 * Runs the thumbnail creator on small sources made on the spot and checks the names, sizes and
 * format of the two PNG files it writes. Each test gets its own ThumbFixture, which installs a
 * fixed login before the body and takes it away afterwards. Sources come from the gm command line
 * or are written as plain bytes, and results are measured with gm identify, so GraphicsMagick must
 * be on the path. The tests share no state beyond that login pointer.
 */
#include "OvThumbCreator.h"

#include "OvPathConv.h"
#include "PdfFixture.h"
#include "TempHome.h"
#include "TernLoginSource.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = boost::filesystem;

namespace {

// The name "ana" is also a folder in the path that Temp() builds, so the two must change together.
struct FixedLogin : TernLoginSource {
    std::wstring GetUserName() const override { return L"ana"; }
    int GetUserId() const override { return 7; }
    int GetPrefInt18() const override { return 0; }
    int GetPrefInt38() const override { return 0; }
    int GetPrefInt42() const override { return 0; }
};

// gm ends its output with a line break, which the expected sizes therefore carry too. Error text
// is merged in, so a picture that cannot be read shows its reason in the failed comparison.
std::string Size(const std::wstring& path)
{
    return terntest::RunCapture("gm identify -format '%wx%h' '" + OvWideToPath(path).string() + "' 2>&1");
}

struct ThumbFixture : ::testing::Test {
    terntest::TempHome home;
    FixedLogin login;
    // The login is handed over as a plain pointer to a member, so TearDown has to reset it before
    // the fixture goes away.
    void SetUp() override { SetTernLoginSource(&login); }
    void TearDown() override { SetTernLoginSource(nullptr); }

    std::string Path(const std::string& name) const { return (home.Path() / name).string(); }
    std::wstring WPath(const std::string& name) const { return (home.Path() / name).wstring(); }
    fs::path Temp() const { return home.Path() / "Tern-LOCAL" / "ana" / "Temp"; }
    void Gm(const std::string& args)
    {
        int status = 0;
        const std::string out = terntest::RunCapture("gm convert " + args + " 2>&1", &status);
        // A fatal assertion leaves only this helper; the calling test goes on to its next line.
        ASSERT_EQ(status, 0) << out;
    }
};

// Three pages; the first is landscape, the others portrait.
std::string ThreePagePdf()
{
    // Only the first page is wide: 300 x 150 gives 200x100, while either other page would give
    // 100x200, so a wrong page shows in the size.
    terntest::PdfBuilder b;
    return b.BuildDocument({{"1 0 0 rg 0 0 300 150 re f\n", "<< >>", 300, 150},
                            {"0 1 0 rg 0 0 150 300 re f\n", "<< >>", 150, 300},
                            {"0 0 1 rg 0 0 150 300 re f\n", "<< >>", 150, 300}});
}

} // namespace

TEST_F(ThumbFixture, SizesOfRasterAndVectorSources)
{
    // The longer side becomes 200 or 500 and the other follows: 1000 x 500 gives 200x100 and
    // 500x250.
    Gm("-size 1000x500 gradient:red-blue '" + Path("wide.png") + "'");
    Gm("-size 100x100 xc:green '" + Path("tiny.jpg") + "'");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Create reads it.
    std::ofstream(Path("box.eps")) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 72\n"
                                      "0 0 1 setrgbcolor 0 0 144 72 rectfill showpage\n";
    terntest::WriteFile(Path("pages.pdf"), ThreePagePdf());
    // Two dots in the name: just the last extension is dropped from the stem.
    Gm("-size 300x600 xc:white '" + Path("photo.final.tif") + "'");

    const struct {
        const char* source;
        const char* small;
        const char* medium;
        const char* stem;
    } cases[] = {
        {"wide.png", "200x100", "500x250", "wide"},
        {"tiny.jpg", "200x200", "500x500", "tiny"},     // enlarged
        {"box.eps", "200x100", "500x250", "box"},       // the bounding box, 600 x 300 at 300 dpi
        {"pages.pdf", "200x100", "500x250", "pages"},   // first page only
        {"photo.final.tif", "100x200", "250x500", "photo.final"},
    };
    for (const auto& c : cases) {
        OvThumbCreator thumbs;
        ASSERT_TRUE(thumbs.Create(WPath(c.source))) << c.source;
        EXPECT_EQ(thumbs.GetSmallPath(), (Temp() / (std::string(c.stem) + "_small.png")).wstring()) << c.source;
        EXPECT_EQ(thumbs.GetMediumPath(), (Temp() / (std::string(c.stem) + "_medium.png")).wstring()) << c.source;
        EXPECT_EQ(Size(thumbs.GetSmallPath()), std::string(c.small) + "\n") << c.source;
        EXPECT_EQ(Size(thumbs.GetMediumPath()), std::string(c.medium) + "\n") << c.source;
        EXPECT_EQ(terntest::RunCapture("gm identify -format '%m' '" + OvWideToPath(thumbs.GetSmallPath()).string() +
                                       "'"),
                  "PNG\n");
    }
}

TEST_F(ThumbFixture, SameStemDoesNotOverwrite)
{
    fs::create_directories(home.Path() / "a");
    fs::create_directories(home.Path() / "b");
    Gm("-size 400x200 xc:red '" + Path("a/pic.png") + "'");
    Gm("-size 200x400 xc:blue '" + Path("b/pic.jpg") + "'");

    // The order of the two Create calls matters, as the later one finds the stem "pic" taken and
    // gets "pic-2".
    OvThumbCreator first, second;
    ASSERT_TRUE(first.Create(WPath("a/pic.png")));
    ASSERT_TRUE(second.Create(WPath("b/pic.jpg")));
    EXPECT_NE(first.GetSmallPath(), second.GetSmallPath());
    EXPECT_NE(first.GetMediumPath(), second.GetMediumPath());
    EXPECT_EQ(second.GetSmallPath(), (Temp() / "pic-2_small.png").wstring());
    EXPECT_EQ(second.GetMediumPath(), (Temp() / "pic-2_medium.png").wstring());
    EXPECT_EQ(Size(first.GetSmallPath()), "200x100\n");
    EXPECT_EQ(Size(second.GetSmallPath()), "100x200\n");

    first.DeleteFiles();
    EXPECT_FALSE(fs::exists(OvWideToPath(first.GetSmallPath())));
    EXPECT_FALSE(fs::exists(OvWideToPath(first.GetMediumPath())));
    EXPECT_TRUE(fs::exists(OvWideToPath(second.GetSmallPath())));
    first.DeleteFiles(); // nothing left to remove
    // The paths outlive the files they name.
    EXPECT_FALSE(first.GetSmallPath().empty());
}

TEST_F(ThumbFixture, FailuresLeaveNoPictures)
{
    // One creator goes through all three failures, so its paths must still be empty at the end.
    OvThumbCreator thumbs;
    EXPECT_FALSE(thumbs.Create(WPath("missing.png")));
    terntest::WriteFile(Path("broken.png"), "definitely not an image");
    EXPECT_FALSE(thumbs.Create(WPath("broken.png")));
    terntest::WriteFile(Path("broken.pdf"), "%PDF-1.4\ngarbage without any objects\n");
    EXPECT_FALSE(thumbs.Create(WPath("broken.pdf")));
    EXPECT_TRUE(thumbs.GetSmallPath().empty());
    EXPECT_TRUE(thumbs.GetMediumPath().empty());
    // A missing folder is as good as an empty one here.
    if (fs::exists(Temp())) {
        EXPECT_TRUE(fs::is_empty(Temp()));
    }
}
