// Joining one-page PDFs with their page labels (OvPDFDocument), checked with pdfinfo,
// mutool and qpdf.
#include "OvPDFDocument.h"

#include "PdfFixture.h"
#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <locale.h>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace pdfjointest {

namespace fs = boost::filesystem;

// A PDF of `pages` pages of 595.276 x 841.89 pt; `catalogExtra` goes into the catalog
// (page labels). With `inherit`, the box and resources sit on the page tree node.
void WriteJoinSource(const fs::path& path, int pages, const std::string& catalogExtra = "", bool inherit = false)
{
    terntest::PdfBuilder pdf;
    // The pages name the tree node as their parent, while the node lists the pages. Its number is
    // therefore reserved first and its content set once all the pages exist.
    const int tree = pdf.Reserve();
    const std::string box = "/MediaBox [0 0 595.276 841.89] /Resources << >>";
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        // The rectangle's width is 20 plus the page index, so each page has different contents.
        const int contents = pdf.AddStream("", "0 0 1 rg 10 10 " + std::to_string(20 + i) + " 20 re f");
        // Box and resources are written either on every page or on the tree node, never on both,
        // so with inherit a page has none of its own.
        const int page = pdf.Add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R " + (inherit ? "" : box) +
                                 " /Contents " + std::to_string(contents) + " 0 R >>");
        kids += std::to_string(page) + " 0 R ";
    }
    pdf.Set(tree, "<< /Type /Pages " + (inherit ? box : std::string()) + " /Kids [" + kids + "] /Count " +
                      std::to_string(pages) + " >>");
    const int catalog = pdf.Add("<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R " + catalogExtra + " >>");
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(path.string(), std::ios::binary) << pdf.Build(catalog);
}

std::string Squeezed(std::string text)
{
    // Whitespace is dropped so that comparisons do not depend on how the tool lays out its output.
    // The parameter is unsigned char because isspace is undefined for negative values.
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    return text;
}

std::string LabelNums(const fs::path& pdf)
{
    // Error output is captured too, so when there is no label tree the tool's message comes back
    // instead of an array and a comparison with the expected entries fails.
    return Squeezed(terntest::RunCapture("mutool show '" + pdf.string() + "' trailer/Root/PageLabels/Nums 2>&1"));
}

std::string PdfInfo(const fs::path& pdf)
{
    return terntest::RunCapture("pdfinfo '" + pdf.string() + "' 2>&1");
}

int PageCount(const fs::path& pdf)
{
    std::smatch found;
    const std::string info = PdfInfo(pdf);
    // A file that pdfinfo cannot read has no such line in its output. It gives -1, which matches
    // no expected count.
    return std::regex_search(info, found, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(found[1]) : -1;
}

struct PdfJoinTest : ::testing::Test {
    terntest::TempHome home;
    fs::path Path(const std::string& name) const { return home.Path() / name; }
};

// A decimal-comma locale: the system's, else one compiled into the test's folder.
locale_t NewDecimalCommaLocale(const fs::path& folder)
{
    if (locale_t found = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0)))
        return found;
    const fs::path compiled = folder / "locales";
    fs::create_directories(compiled);
    int status = 0;
    terntest::RunCapture("localedef -i de_DE -f UTF-8 '" + (compiled / "de_DE.UTF-8").string() + "' 2>&1", &status);
    // LOCPATH tells the C library where to look for compiled locales. It is set only around this
    // one call, and the caller starts its second thread after this function has returned.
    setenv("LOCPATH", compiled.string().c_str(), 1);
    locale_t made = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    unsetenv("LOCPATH");
    // Null if the locale could not be made, in which case the caller skips its test. Otherwise the
    // caller owns the locale and must free it.
    return made;
}

} // namespace pdfjointest

using namespace pdfjointest;

TEST_F(PdfJoinTest, ThreeLabelLessPagesGetDecimalLabels)
{
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        WriteJoinSource(Path(name), 1);
    OvPDFDocument joined;
    ASSERT_TRUE(joined.Open(Path("a.pdf").wstring()));
    ASSERT_TRUE(joined.AppendPage(Path("b.pdf").wstring(), 0));
    ASSERT_TRUE(joined.AppendPage(Path("c.pdf").wstring(), 0));
    ASSERT_TRUE(joined.Save(Path("out.pdf").wstring()));

    EXPECT_EQ(PageCount(Path("out.pdf")), 3);
    EXPECT_NE(PdfInfo(Path("out.pdf")).find("595.276 x 841.89 pts"), std::string::npos);
    // One entry per page, keyed by its index in the result. A page without labels gets the decimal
    // number it had in its source, and each of these was the first page of its file, so the start
    // is 1 three times and not 1, 2, 3.
    EXPECT_EQ(LabelNums(Path("out.pdf")), "[0<</S/D/St1>>1<</S/D/St1>>2<</S/D/St1>>]");
    // Starts as a failure, so the check passes only if the command really reported 0.
    int status = 1;
    const std::string check = terntest::RunCapture("qpdf --check '" + Path("out.pdf").string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    terntest::KeepOutputFile("core/join", "three-pages.pdf", Path("out.pdf"));
}

TEST_F(PdfJoinTest, AppendedPageTakesTheLabelItsSourceGivesIt)
{
    // The joined document starts from a source whose own tree is kept as it is.
    const struct {
        const char* catalog; // of the appended source (five pages)
        // Zero-based, so 4 is the last of the five pages.
        int index;
        const char* nums; // of the result
    } cases[] = {
        {"/PageLabels << /Nums [0 << /S /r >> 4 << /S /D /St 1 >>] >>", 4, "[0<</S/D/St1>>1<</S/D/St1>>]"},
        {"/PageLabels << /Nums [0 << /S /r >> 4 << /S /D /St 1 >>] >>", 2, "[0<</S/D/St1>>1<</S/r>>]"},
        {"/PageLabels << /Nums [0 << /S /r >> 4 << /S /D /St 1 >>] >>", 0, "[0<</S/D/St1>>1<</S/r>>]"},
        {"/PageLabels << /Nums [0 << /S /A /P (x-) >>] >>", 3, "[0<</S/D/St1>>1<</S/A/P(x-)>>]"},
        {"/PageLabels << /Nums [2 << /S /r >>] >>", 1, "[0<</S/D/St1>>]"},
        {"/PageLabels << >>", 3, "[0<</S/D/St1>>]"},
        {"", 3, "[0<</S/D/St1>>1<</S/D/St4>>]"},
    };
    WriteJoinSource(Path("first.pdf"), 1);
    // The entry whose range covers the page is copied unchanged: with ranges starting at 0 and 4,
    // index 4 takes the decimal one, while 2 and 0 both take the roman one. Index 1 lies before a
    // tree that starts at 2, and an empty tree covers nothing, so neither adds an entry. With no
    // tree at all, index 3 becomes decimal number 4.
    for (const auto& c : cases) {
        WriteJoinSource(Path("source.pdf"), 5, c.catalog);
        // A new document for each case, so that pages and labels of earlier cases do not pile up.
        // The source and output files are overwritten each round.
        OvPDFDocument joined;
        ASSERT_TRUE(joined.Open(Path("first.pdf").wstring()));
        ASSERT_TRUE(joined.AppendPage(Path("source.pdf").wstring(), c.index)) << c.catalog;
        ASSERT_TRUE(joined.Save(Path("out.pdf").wstring()));
        EXPECT_EQ(LabelNums(Path("out.pdf")), c.nums) << c.catalog << " page " << c.index;
        EXPECT_EQ(PageCount(Path("out.pdf")), 2);
    }
}

TEST_F(PdfJoinTest, InheritedBoxAndResourcesComeAlong)
{
    WriteJoinSource(Path("first.pdf"), 1);
    // The box and resources sit on the tree node, which does not come along with a single page, so
    // they have to be brought over separately. The tree node of first.pdf has neither, so the
    // appended page cannot inherit them there.
    WriteJoinSource(Path("inherit.pdf"), 2, "", true);
    OvPDFDocument joined;
    ASSERT_TRUE(joined.Open(Path("first.pdf").wstring()));
    ASSERT_TRUE(joined.AppendPage(Path("inherit.pdf").wstring(), 1));
    ASSERT_TRUE(joined.Save(Path("out.pdf").wstring()));
    const std::string info =
        terntest::RunCapture("pdfinfo -f 2 -l 2 '" + Path("out.pdf").string() + "' 2>&1");
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +2 size: +595.276 x 841.89 pts"))) << info;
    // An empty dictionary is still an entry of its own, and shows that the resources were brought
    // over.
    EXPECT_EQ(Squeezed(terntest::RunCapture("mutool show '" + Path("out.pdf").string() + "' pages/2/Resources")),
              "<<>>");
}

TEST_F(PdfJoinTest, FailuresLeaveTheDocumentAsItWas)
{
    WriteJoinSource(Path("first.pdf"), 1);
    WriteJoinSource(Path("two.pdf"), 2);
    std::ofstream(Path("broken.pdf").string()) << "not a pdf";

    OvPDFDocument empty;
    // Nothing has been opened yet, so there is no document to append to or to save. The refused
    // save must not leave a file behind either.
    EXPECT_FALSE(empty.AppendPage(Path("two.pdf").wstring(), 0));
    EXPECT_FALSE(empty.Save(Path("none.pdf").wstring()));
    EXPECT_FALSE(fs::exists(Path("none.pdf")));
    EXPECT_FALSE(empty.Open(Path("missing.pdf").wstring()));

    OvPDFDocument joined;
    ASSERT_TRUE(joined.Open(Path("first.pdf").wstring()));
    EXPECT_FALSE(joined.AppendPage(Path("missing.pdf").wstring(), 0));
    EXPECT_FALSE(joined.AppendPage(Path("broken.pdf").wstring(), 0));
    // The file has two pages, so 0 and 1 are the valid indexes. This is the first one past the
    // end, and the next line tries a negative one.
    EXPECT_FALSE(joined.AppendPage(Path("two.pdf").wstring(), 2));
    EXPECT_FALSE(joined.AppendPage(Path("two.pdf").wstring(), -1));
    ASSERT_TRUE(joined.Save(Path("out.pdf").wstring()));
    EXPECT_EQ(PageCount(Path("out.pdf")), 1);
    // The failed appends did not even add the label tree.
    EXPECT_EQ(LabelNums(Path("out.pdf")).find("/St"), std::string::npos);
    EXPECT_FALSE(joined.Save(Path("no-such-folder/out.pdf").wstring()));
}

TEST_F(PdfJoinTest, DecimalCommaLocaleElsewhereDoesNotReachTheOutput)
{
    locale_t comma = NewDecimalCommaLocale(home.Path());
    if (!comma)
        GTEST_SKIP() << "no decimal-comma locale can be made here";
    for (const char* name : {"a.pdf", "b.pdf"})
        WriteJoinSource(Path(name), 1);

    // Another thread and the joining thread itself use a decimal-comma locale.
    locale_t mainPrevious = uselocale(comma);
    // Without a comma in effect the rest would pass and prove nothing.
    ASSERT_EQ(localeconv()->decimal_point, std::string(","));
    // Written by the worker and read only after join, so it needs no lock. The result is asserted
    // on the main thread, as a failed ASSERT in the worker would leave just the lambda.
    bool saved = false;
    std::thread worker([&] {
        locale_t previous = uselocale(comma);
        OvPDFDocument joined;
        saved = joined.Open(Path("a.pdf").wstring()) && joined.AppendPage(Path("b.pdf").wstring(), 0) &&
                joined.Save(Path("out.pdf").wstring());
        EXPECT_EQ(localeconv()->decimal_point, std::string(",")); // the thread's own locale is back
        uselocale(previous);
    });
    worker.join();
    EXPECT_EQ(localeconv()->decimal_point, std::string(","));
    // Both threads must have left the locale before it is freed, so this comes after the join and
    // before freelocale.
    uselocale(mainPrevious);
    freelocale(comma);

    ASSERT_TRUE(saved);
    int status = 1;
    const std::string check = terntest::RunCapture("qpdf --check '" + Path("out.pdf").string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    // A number written as 595,276 would not be read back as this size, so a comma reaching the
    // file would show here.
    EXPECT_NE(PdfInfo(Path("out.pdf")).find("595.276 x 841.89 pts"), std::string::npos);
}
