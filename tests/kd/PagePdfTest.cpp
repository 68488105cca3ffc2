// One page exported alone with a preset chosen by name.
#include "KdErrorLines.h"
#include "document/KdPage.h"
#include "app/Session.h"
#include "model/Layout.h"
#include "output/PdfPresets.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace host;
namespace fs = std::filesystem;

namespace pagepdftest {

// A field of pdfinfo's report, trimmed; empty when absent.
std::string InfoField(const std::string& info, const std::string& key)
{
    // The newline before the key and the colon after it make the search match a whole field name
    // at the start of a line. The report must therefore begin with a newline, or its first field
    // is not found.
    size_t at = info.find("\n" + key + ":");
    if (at == std::string::npos) return {};
    size_t start = info.find_first_not_of(' ', at + key.size() + 2);
    size_t end = info.find('\n', start);
    // substr would throw for a start of npos, so that case is answered first. An end of npos, when
    // the last line has no newline, just takes the rest of the text.
    return start == std::string::npos ? std::string() : info.substr(start, end - start);
}

class PagePdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        dir = fs::path(home->Path().string());
        DocumentSetup setup;
        setup.pageWidth = 400;
        setup.pageHeight = 600;
        setup.pages = 3;
        doc = session->NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
    }
    // The index counts from 0, so Page(1) is the document's second page.
    KdPage Page(size_t index) const { return KdPage(UIDRef(doc.db, GetDocument(doc.db)->Pages()[index])); }

    // Members are destroyed in reverse order, so the session goes before the temporary home it was
    // created under.
    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    fs::path dir;
    UIDRef doc;
};

TEST_F(PagePdfTest, OnePageWithThePresetNamedInAnotherCaseAndTheGivenTitle)
{
    const fs::path pdf = dir / "page 2.pdf";
    double width = 0, height = 0;
    ASSERT_TRUE(KdPage::ExportPdf(Page(1), pdf.wstring(), L"[press QUALITY]", &width, &height, nullptr,
                                  L"Daily 12 page 2"));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 600);
    int status = -1;
    // The added newline is what InfoField needs to find the first field. The quotes keep the space
    // in "page 2.pdf" inside one argument, and 2>&1 brings pdfinfo's errors into the failure
    // messages.
    const std::string info = "\n" + terntest::RunCapture("timeout 60 pdfinfo '" + pdf.string() + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
    // rfind from position 0 is a prefix test, so text after the size, such as a paper name, is
    // accepted.
    EXPECT_EQ(InfoField(info, "Page size").rfind("400 x 600 pts", 0), 0u) << info;
    EXPECT_EQ(InfoField(info, "Title"), "Daily 12 page 2") << info;
    terntest::KeepOutputFile("kd-page-pdf", "page 2.pdf", pdf.string());

    // Without size outputs it exports all the same.
    const fs::path again = dir / "again.pdf";
    EXPECT_TRUE(KdPage::ExportPdf(Page(0), again.wstring(), L"MARLET", nullptr, nullptr, nullptr, L""));
    EXPECT_TRUE(fs::exists(again));
}

TEST_F(PagePdfTest, MissingPresetWritesNothingLogsAndGivesFalse)
{
    kdtest::ErrorLines log;
    const fs::path pdf = dir / "none.pdf";
    double width = 0, height = 0;
    EXPECT_FALSE(KdPage::ExportPdf(Page(0), pdf.wstring(), L"Proof Nightly", &width, &height, nullptr, L"x"));
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(width, 400); // filled before the preset is looked for
    EXPECT_EQ(height, 600);
    bool logged = false;
    for (const std::wstring& line : log.Lines())
        logged = logged || line.find(L"Preset Proof Nightly NO encontrado") != std::wstring::npos;
    EXPECT_TRUE(logged);

    // A null page exports nothing either.
    EXPECT_FALSE(KdPage::ExportPdf(KdPage(), pdf.wstring(), L"MARLET", nullptr, nullptr, nullptr, L""));
    // Both failing calls use the same path, and the file was absent after the first, so this check
    // covers the null page too.
    EXPECT_FALSE(fs::exists(pdf));
}

} // namespace pagepdftest
