/*
 * Checks the in-process Ghostscript runner at three levels: splitting a delegate command into
 * arguments, the table of delegate commands, and complete runs that turn a small EPS into a PPM
 * raster. The image library has to be initialised before the table is read or a command is run;
 * the fixture does this in SetUp, and the plain tests that read the table do it themselves. The
 * delegate table and the library path outlive a single test, so the tests that change them put
 * them back.
 */
#include "gsloader.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = boost::filesystem;

namespace {

// The red rectangle fills the bounding box exactly, and showpage is what makes the output device
// emit the page.
const char* const kEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 72\n"
                         "1 0 0 setrgbcolor 0 0 144 72 rectfill showpage\n";

// Ties the exception record to a scope, so it is released even when a failed ASSERT leaves the
// test early.
struct ExceptionRecord {
    MagickLib::ExceptionInfo info;
    ExceptionRecord() { MagickLib::GetExceptionInfo(&info); }
    ~ExceptionRecord() { MagickLib::DestroyExceptionInfo(&info); }
};

struct LoaderFixture : ::testing::Test {
    terntest::TempHome home;
    void SetUp() override { OvInitializeImageLibrary(nullptr); }
    // The path is set through a free function, not on an object, so a test that changed it would
    // otherwise leave it changed for the tests after it.
    void TearDown() override { SetGhostscriptLibraryPath(""); }
    std::string Path(const std::string& name) const { return (home.Path() / name).string(); }
};

} // namespace

TEST(GhostscriptCommand, SplitsLikeTheImageLibrary)
{
    // Runs of blanks and tabs separate tokens, and double quotes join text and are removed. Text
    // glued to a closing double quote is dropped, as "tail" is here. Single quotes also join text
    // but stay in the token. The first token is the program name, so an empty command still gives
    // one.
    const struct {
        const char* command;
        std::vector<std::string> tokens;
    } cases[] = {
        {"-q  -r300x300\t-dX", {"magick", "-q", "-r300x300", "-dX"}},
        {"-- \"/tmp/my file.eps\" -c quit", {"magick", "--", "/tmp/my file.eps", "-c", "quit"}},
        {"\"-sOutputFile=/tmp/a b.ppm\"tail next", {"magick", "-sOutputFile=/tmp/a b.ppm", "next"}},
        {"-c 'a b' x", {"magick", "-c", "'a b'", "x"}},
        {"", {"magick"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitDelegateCommand(c.command), c.tokens) << c.command;
}

TEST(GhostscriptCommand, FileNamesStaySingleArguments)
{
    OvInitializeImageLibrary(nullptr);
    const auto delegate = OvGetDelegateInfo("gs-color", "", 1);
    ASSERT_TRUE(delegate.has_value());
    // Contains an option, quotes and a printf-style placeholder, so it would come out altered or
    // in pieces if it were pasted into a command string and split again.
    const std::string input = "/tmp/-dNOSAFER \"quoted\" %s.pdf";
    const std::string output = "/tmp/out \" -dNOSAFER.ppm";
    const auto args = BuildDecodeArguments(*delegate, 4, 2, "300x300", "-dFirstPage=1 -dLastPage=1", output, input);
    // The option string is split into two arguments, while each file name stays one element with
    // its quotes, blanks and %s intact. The 4 and the 2 become the text and graphics alpha bits,
    // in that order.
    const std::vector<std::string> expected = {
        "-q", "-dBATCH", "-dSAFER", "-dMaxBitmap=50000000", "-dNOPAUSE", "-sDEVICE=ppmraw", "-dTextAlphaBits=4",
        "-dGraphicsAlphaBits=2", "-r300x300", "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + output, "--", input,
        "-c", "quit"};
    EXPECT_EQ(args, expected);
}

TEST(GhostscriptDelegates, BuiltinTableAndReplacement)
{
    OvInitializeImageLibrary(nullptr);
    const auto before = OvListDelegates();
    ASSERT_EQ(before.size(), 12u);
    for (const auto& d : before) {
        EXPECT_EQ(d.path, "internal");
        EXPECT_NE(d.commands.find("-dSAFER"), std::string::npos) << d.decode;
        // The trailing blank and dash make this match both pswrite and epswrite followed by
        // another option, but not ps2write or eps2write, which replaced them in Ghostscript.
        EXPECT_EQ(d.commands.find("pswrite -"), std::string::npos) << d.decode;
        EXPECT_EQ(d.stealth, d.mode == 1) << d.decode;
    }
    EXPECT_NE(OvGetDelegateInfo("PDF", "EPS", 0)->commands.find("-sDEVICE=eps2write"), std::string::npos);
    EXPECT_NE(OvGetDelegateInfo("ps", "pdf", 0)->commands.find("-sDEVICE=pdfwrite"), std::string::npos);
    EXPECT_NE(OvGetDelegateInfo("gs-cmyk", "", 1)->commands.find("-sDEVICE=pamcmyk32"), std::string::npos);

    // Same decode, encode (any case) and mode: the command is replaced in place.
    const std::string original = OvGetDelegateInfo("gs-color", "", 1)->commands;
    OvSetDelegateInfo({"internal", "GS-COLOR", "", "-q custom", 1, true});
    EXPECT_EQ(OvListDelegates().size(), 12u);
    EXPECT_EQ(OvGetDelegateInfo("gs-color", "", 1)->commands, "-q custom");
    // Registering again overwrites the custom command instead of adding a thirteenth entry, and
    // leaves the table as later tests expect it.
    RegisterBuiltinDelegates();
    EXPECT_EQ(OvListDelegates().size(), 12u);
    EXPECT_EQ(OvGetDelegateInfo("gs-color", "", 1)->commands, original);
}

TEST_F(LoaderFixture, RunsGhostscriptInProcess)
{
    // The blanks in both file names mean the run works only if the quoted parts of the command
    // survive splitting.
    const std::string eps = Path("my drawing.eps");
    std::ofstream(eps) << kEps;
    const std::string out = Path("raster out.ppm");
    const std::string command = "-q -dBATCH -dSAFER -dNOPAUSE -sDEVICE=ppmraw -r72 -dEPSCrop \"-sOutputFile=" + out +
                                "\" -- \"" + eps + "\" -c quit";
    ExceptionRecord ex;
    // With 1 as the first argument the arguments are echoed to stderr, each in quotes; the capture
    // has to start before the call.
    testing::internal::CaptureStderr();
    ::InvokePostscriptDelegate(1, command.c_str(), &ex.info);
    const std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ex.info.severity, MagickLib::UndefinedException);
    ASSERT_TRUE(fs::exists(out));
    // A 144 x 72 point box at 72 dpi.
    EXPECT_EQ(terntest::RunCapture("gm identify -format '%wx%h' '" + out + "'"), "144x72\n");
    EXPECT_NE(echoed.find("[ghostscript library] \"-dBATCH\" \"-dSAFER\""), std::string::npos) << echoed;
    EXPECT_NE(echoed.find(" \"" + eps + "\" \"-c\" \"quit\""), std::string::npos) << echoed;

    // A missing input gives no raster and no delegate error.
    const std::string missing = Path("none.ppm");
    const std::string bad = "-q -dBATCH -dSAFER -dNOPAUSE -sDEVICE=ppmraw \"-sOutputFile=" + missing + "\" -- \"" +
                            Path("nothing.eps") + "\" -c quit";
    EXPECT_EQ(::InvokePostscriptDelegate(0, bad.c_str(), &ex.info), 0u);
    // An empty output file is accepted as well as none.
    EXPECT_FALSE(fs::exists(missing) && fs::file_size(missing) > 0);
}

TEST_F(LoaderFixture, MissingLibraryIsQuiet)
{
    // A library loaded by an earlier test would still serve the call, whatever path is set next.
    UnloadGhostscript();
    SetGhostscriptLibraryPath(Path("libgs-not-here.so"));
    const std::string eps = Path("a.eps");
    std::ofstream(eps) << kEps;
    const std::string out = Path("a.ppm");
    const std::string command = "-q -dBATCH -dSAFER -dNOPAUSE -sDEVICE=ppmraw \"-sOutputFile=" + out + "\" -- \"" +
                                eps + "\" -c quit";
    ExceptionRecord ex;
    // Neither the return value nor the exception record tells that the library was missing; the
    // absent raster is the only sign checked here.
    EXPECT_EQ(OvInvokePostscriptDelegate(0, command.c_str(), &ex.info), 0u);
    EXPECT_EQ(ex.info.severity, MagickLib::UndefinedException);
    EXPECT_FALSE(fs::exists(out));

    // The next call with the library in reach loads it.
    SetGhostscriptLibraryPath("");
    OvInvokePostscriptDelegate(0, command.c_str(), &ex.info);
    EXPECT_TRUE(fs::exists(out));
}
