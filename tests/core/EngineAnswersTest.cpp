// What the engine answers the server when a job cannot do its work, over loopback against
// the editorial-server stand-in in demo mode: a page that does not exist is an error that
// names the page, and the texts of an error carry no local path and no source folder.
#include "EngineJobHarness.h"
#include "KdErrorLines.h"
#include "SCCoreCommands.h"
#include "TernErrorCode.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engineanswers {

using enginejobs::JobAnswer;

constexpr int kMakePdf = 101;
constexpr int kApplyDocPages = 208;
constexpr int kGetDocuments = 172;
constexpr int kPut = 180;

// Make PDF of `pageId`: one SDPagePresetInfo with no filter and no preset.
void MakePdfParams(ovs__array& params, int pageId)
{
    ovs__array record; // Append stores a copy
    record.Resize(3);
    record.SetIntAt(0, pageId);
    record.GetOrCreateArrayAt(1);
    record.SetIntAt(2, 0);
    params.GetOrCreateArrayAt(0)->Append(&record);
}

// Apply document pages to `pageId`: no template, page number 1, apply template on.
void ApplyPagesParams(ovs__array& params, int pageId)
{
    ovs__array record; // Append stores a copy
    record.Resize(11);
    record.SetIntAt(0, pageId);
    record.SetIntAt(1, 0);
    record.SetIntAt(2, 1);
    record.SetBoolAt(5, true);
    record.SetBoolAt(6, false);
    params.GetOrCreateArrayAt(0)->Append(&record);
    params.GetOrCreateArrayAt(1);
    params.SetIntAt(2, 0);
    params.SetIntAt(3, 0);
}

class EngineAnswersTest : public enginejobs::EngineJobTest {};

TEST_F(EngineAnswersTest, AJobForAPageThatDoesNotExistAnswersPageNotFoundNamingIt)
{
    const struct {
        int command;
        int slots;
        void (*fill)(ovs__array&, int);
    } cases[] = {
        {kMakePdf, SCMakePDF::kSlotCount, MakePdfParams},
        {kApplyDocPages, 4, ApplyPagesParams},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const JobAnswer answer = Run(c.command, [&](ovs__array& p) { c.fill(p, 999999); }, c.slots);
        ASSERT_EQ(answer.status, SOAP_OK);
        EXPECT_EQ(answer.runStatus, 3);
        EXPECT_TRUE(answer.hasError);
        EXPECT_EQ(answer.errorCode, kPageDoesNotExist);
        EXPECT_NE(answer.errorText.find(L"999999"), std::wstring::npos) << terntest::Narrow(answer.errorText);
        const std::vector<int> sent = ReceivedCommands();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kPut), 0) << "nothing is put back";
    }
    // The page that exists still goes through (the check is no wider than the fault).
    const JobAnswer made = Run(kMakePdf, [](ovs__array& p) { MakePdfParams(p, 11); }, SCMakePDF::kSlotCount);
    EXPECT_FALSE(made.hasError) << made.errorCode << " " << terntest::Narrow(made.errorText);
}

// A document the job cannot open: its local path is in the log, not in the answer.
TEST_F(EngineAnswersTest, AnErrorAnswerCarriesNoLocalPathAndNoSourceFolder)
{
    const std::string file = terntest::CoreServer().Demo()->DocumentFile(301);
    ASSERT_FALSE(file.empty());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a document";

    kdtest::ErrorLines log;
    const JobAnswer answer = Run(kMakePdf, [](ovs__array& p) { MakePdfParams(p, 11); }, SCMakePDF::kSlotCount);
    ASSERT_EQ(answer.status, SOAP_OK);
    ASSERT_TRUE(answer.hasError);
    EXPECT_EQ(answer.errorCode, 34); // unable to open document
    const std::vector<int> sent = ReceivedCommands();
    ASSERT_NE(std::find(sent.begin(), sent.end(), kGetDocuments), sent.end());

    const std::wstring homePath = std::filesystem::path(home.Path().string()).wstring();
    const std::wstring sources = std::filesystem::path(TERN_FIXTURES_DIR).parent_path().parent_path().wstring();
    std::vector<std::wstring> sentTexts{answer.errorText};
    sentTexts.insert(sentTexts.end(), answer.info.begin(), answer.info.end());
    ASSERT_EQ(answer.info.size(), 1u);
    EXPECT_EQ(answer.info[0].rfind(L"Source: ", 0), 0u) << terntest::Narrow(answer.info[0]);
    EXPECT_FALSE(answer.errorText.empty()) << "the message still says which file";
    for (const std::wstring& text : sentTexts) {
        EXPECT_EQ(text.find(homePath), std::wstring::npos) << terntest::Narrow(text);
        EXPECT_EQ(text.find(sources), std::wstring::npos) << terntest::Narrow(text);
        EXPECT_EQ(text.find(L" /"), std::wstring::npos) << terntest::Narrow(text);
        EXPECT_NE(text.empty() ? L'/' : text.front(), L'/') << terntest::Narrow(text);
    }

    const std::vector<std::wstring> lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::wstring& line) { return line.find(homePath) != std::wstring::npos; }))
        << "the local log keeps the path";
}

} // namespace engineanswers
