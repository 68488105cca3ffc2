// The PDF jobs over loopback: "Make PDF" of a demo page and "Make Document pdf".
#include "EngineJobHarness.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "LxRepositorioLocal.h"
#include "SCCoreCommands.h"
#include "TernLoginData.h"
#include "TestOutput.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace pdfjobs {

namespace bfs = boost::filesystem;
using enginejobs::JobAnswer;

constexpr int kMakePdf = 101;
constexpr int kMakeDocumentPdf = 236;

// Standard output of a command line (test-built paths only).
std::string Output(const std::string& command, int* status)
{
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe)
        return text;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        text += buffer.data();
    const int raw = pclose(pipe.release());
    if (status)
        *status = WEXITSTATUS(raw);
    return text;
}

// One SDPagePresetInfo for `pageId` with no filter and no preset.
void PagePresetList(ovs__array& params, int pageId)
{
    ovs__array* list = params.GetOrCreateArrayAt(0);
    ovs__array record; // Append stores a copy
    record.Resize(3);
    record.SetIntAt(0, pageId);
    record.GetOrCreateArrayAt(1);
    record.SetIntAt(2, 0);
    list->Append(&record);
}

class EnginePdfJobsTest : public enginejobs::EngineJobTest {};

TEST_F(EnginePdfJobsTest, MakePdfOfAPagePutsItsDocumentBackWithThePagePdf)
{
    const JobAnswer answer = Run(kMakePdf, [](ovs__array& p) { PagePresetList(p, 11); }, SCMakePDF::kSlotCount);
    ASSERT_EQ(answer.status, SOAP_OK);
    EXPECT_EQ(answer.commandType, kMakePdf);
    EXPECT_EQ(answer.runStatus, 3);
    EXPECT_FALSE(answer.hasError) << answer.errorCode << " " << terntest::Narrow(answer.errorText)
                                  << (answer.info.empty() ? "" : " " + terntest::Narrow(answer.info.front()));

    std::vector<ternpeers::StandinRequest> requests;
    const std::vector<int> commands = ReceivedCommands(&requests);
    auto position = [&](int id) { return std::find(commands.begin(), commands.end(), id) - commands.begin(); };
    ASSERT_LT(position(172), position(53));
    ASSERT_LT(position(53), position(180));
    ASSERT_LT(position(180), static_cast<long>(commands.size()));

    // The put carries the page's PDF as the attachment "PrevioPDF" of its page preview record.
    const ternpeers::StandinRequest& put = requests[static_cast<size_t>(position(180))];
    std::string pdf;
    for (const std::string& file : put.savedFiles)
        if (bfs::path(file).filename() == "PrevioPDF")
            pdf = file;
    ASSERT_FALSE(pdf.empty()) << "no PrevioPDF came with the put: " << ::testing::PrintToString(put.savedFiles);
    const ovs__array* previews = put.request->mParams->GetArrayAt(2);
    EXPECT_TRUE(previews && previews->__size >= 1) << "no page preview record";
    terntest::KeepOutputFile("core", "make-pdf-page11.pdf", bfs::path(pdf));

    int status = -1;
    const std::string info = Output("pdfinfo '" + pdf + "'", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) << info;
    EXPECT_NEAR(std::stod(size[1]), 600.0, 0.5);
    EXPECT_NEAR(std::stod(size[2]), 800.0, 0.5);
    const std::string check = Output("qpdf --check '" + pdf + "'", &status);
    EXPECT_EQ(status, 0) << check;

    // The document was put back and closed, and the folder it was fetched into is gone.
    EXPECT_FALSE(LxDocument::ByDocumentId(301, 1).IsValid());
    EXPECT_EQ(terntest::CoreServer().Demo()->DocumentVersion(301), 2);
    const bfs::path fetched(GetLocalDataPath(TernLoginData::Instance().GetUserName()) + L"/Paginas");
    ASSERT_TRUE(bfs::is_directory(fetched)) << "nothing was fetched into the repository";
    std::vector<std::string> left;
    for (const auto& entry : bfs::directory_iterator(fetched))
        left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
}

// Pages the fetch did not bring fail the job naming every one, even though the document of
// another requested page came back; nothing is put back.
TEST_F(EnginePdfJobsTest, MakePdfNamesEveryPageTheFetchDidNotBring)
{
    const JobAnswer answer = Run(
        kMakePdf,
        [](ovs__array& p) {
            for (int page : {11, 999, 11, 998})
                PagePresetList(p, page);
        },
        SCMakePDF::kSlotCount);
    ASSERT_EQ(answer.status, SOAP_OK);
    EXPECT_TRUE(answer.hasError);
    EXPECT_EQ(answer.errorCode, 4);
    EXPECT_EQ(terntest::Narrow(answer.errorText), "Page not found: 999, 998");
    const std::vector<int> commands = ReceivedCommands(nullptr);
    EXPECT_NE(std::find(commands.begin(), commands.end(), 172), commands.end()) << "nothing was fetched";
    EXPECT_EQ(std::find(commands.begin(), commands.end(), 180), commands.end()) << "a document was put back";
}

} // namespace pdfjobs
