// Putting a worked-on document back against the editorial-server stand-in.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "LxDocument.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "OvKdPageData.h"
#include "SessionWithDocument.h"
#include "TernDocFromServer.h"
#include "TernLoginData.h"
#include "TestOutput.h"

#include "app/Session.h"
#include "output/PdfPresets.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace puttest {

namespace fs = boost::filesystem;

constexpr int kSync = 53;
constexpr int kGetPresets = 113;
constexpr int kPut = 180;
constexpr int kUnlock = 74;

struct SyncRecord {
    int pageNumber = 0, pageId = 0, action = 0, eiId = 0;
    int presetId = 7;
    std::wstring presetName = L"Proof";
    bool noPdf = false;
    bool check = false;
    std::vector<int> furtherPresets; // named "Web<id>", version 1
};

ternpeers::StandinAnswer SyncAnswer(std::vector<SyncRecord> records)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [records](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(4);
        d.mData->SetIntAt(1, 0);
        d.mData->SetBoolAt(2, false);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (const SyncRecord& r : records) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(21);
            for (int i = 0; i < 21; ++i) // the wire ends a list at its first empty slot
                record->SetIntAt(i, 0);
            record->SetStringAt(9, L"");
            record->SetIntAt(0, r.pageNumber);
            record->SetIntAt(1, r.pageId);
            record->SetIntAt(3, r.action);
            record->SetIntAt(4, r.eiId);
            record->SetStringAt(5, L"EI name");
            record->SetIntAt(6, r.presetId);
            record->SetStringAt(7, r.presetName);
            record->SetIntAt(8, 1);
            record->SetBoolAt(10, r.noPdf);
            record->SetBoolAt(19, r.check);
            ovs__array* further = record->GetOrCreateArrayAt(14);
            for (int id : r.furtherPresets) {
                ovs__array* preset = soap_new_ovs__array(d.soap, -1);
                preset->Resize(5);
                preset->SetIntAt(0, id);
                preset->SetStringAt(1, L"Web" + std::to_wstring(id));
                preset->SetIntAt(2, 1);
                further->Append(preset);
            }
            list->Append(record);
        }
        d.mData->SetIntAt(3, 0);
    };
    return answer;
}

// The presets command's answer: one preset with usable job options.
ternpeers::StandinAnswer PresetAnswer(int id, const std::wstring& name)
{
    host::PdfExportPreset preset = host::PdfPresets::BuiltIn()[1];
    preset.settings.SetDescription(name);
    const std::string file = preset.settings.Text();
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(5);
        record->SetIntAt(0, id);
        record->SetStringAt(1, name);
        record->SetIntAt(2, 1);
        record->SetBinaryAt(3, reinterpret_cast<const unsigned char*>(file.data()), static_cast<int>(file.size()));
        record->SetIntAt(4, 0);
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    return answer;
}

ternpeers::StandinAnswer PutAnswer(int version)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [version](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* doc = d.mData->GetOrCreateArrayAt(0);
        doc->Resize(28);
        doc->SetIntAt(0, 42);
        doc->SetIntAt(1, version);
    };
    return answer;
}

ternpeers::StandinAnswer Refusal(int code)
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = code;
    answer.errorText = L"refused";
    return answer;
}

std::vector<int> CommandsSent(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<int> sent;
    for (const auto& r : requests)
        if (r.request)
            sent.push_back(r.request->mCommandType);
    return sent;
}

const ternpeers::StandinRequest* FindRequest(const std::vector<ternpeers::StandinRequest>& requests, int command)
{
    for (const auto& r : requests)
        if (r.request && r.request->mCommandType == command)
            return &r;
    return nullptr;
}

int PdfPages(const fs::path& pdf)
{
    const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char line[512];
    int pages = -1;
    while (fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "Pages: %d", &pages) == 1)
            break;
    pclose(pipe);
    return pages;
}

class PutDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        host::DocumentSetup setup;
        setup.pages = 2;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"ana");
        const LxRepositorioLocal repository(GetLocalDataPath(L"ana"));
        folder = fs::path(repository.GetPagesPath(42));
        fs::create_directories(folder);
        fs::create_directories(repository.GetPdfPath());
        ASSERT_EQ(env->session.SaveDocumentAs(env->db, std::filesystem::path((folder / "doc.indd").string())), host::kSuccess);
        document = LxDocument(env->doc);
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(42));
        document.SetDocumentVersion(3);
        std::vector<LxPage> pages;
        document.GetPages(pages);
        ASSERT_EQ(pages.size(), 2u);
        for (size_t i = 0; i < pages.size(); ++i)
            OvKdPageData(pages[i].GetUIDRef()).SetPageId(101 + static_cast<int>(i));
        set.KeepDocument(42, document);
        (void)terntest::CoreServer().Requests();
    }
    void TearDown() override
    {
        document = LxDocument();
        env.reset();
        TernLoginData::Instance().Close();
    }
    std::unique_ptr<terntest::SessionWithDocument> env;
    fs::path folder;
    LxDocument document;
    TernDocFromServer set;
};

} // namespace puttest

using namespace puttest;

TEST_F(PutDocumentTest, PutSendsPagesPdfsAndDocumentAndKeepsTheNewVersion)
{
    SyncRecord first{1, 101, 1, 5};
    first.furtherPresets = {8};
    terntest::CoreServer().Queue(kSync, SyncAnswer({first, SyncRecord{2, 202}}));
    terntest::CoreServer().Queue(kGetPresets, PresetAnswer(7, L"Proof"));
    terntest::CoreServer().Queue(kGetPresets, PresetAnswer(8, L"Web8"));
    terntest::CoreServer().Queue(kPut, PutAnswer(9));
    set.PutDocument(document, true, true);

    const auto requests = terntest::CoreServer().Requests();
    const std::vector<int> sent = CommandsSent(requests);
    EXPECT_EQ(sent.front(), kSync);
    EXPECT_EQ(sent.back(), kPut);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kGetPresets), 2); // presets 7 and 8, once each
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kUnlock), 0);

    const ternpeers::StandinRequest* put = FindRequest(requests, kPut);
    ASSERT_TRUE(put);
    const ovs__array* params = put->request->mParams;
    ASSERT_TRUE(params);
    const ovs__array* previews = params->GetArrayAt(2);
    ASSERT_TRUE(previews);
    std::vector<std::pair<int, int>> pageAndKind;
    for (int i = 0; i < previews->__size; ++i)
        pageAndKind.emplace_back(previews->GetArrayAt(i)->GetIntAt(0), previews->GetArrayAt(i)->GetIntAt(5));
    EXPECT_EQ(pageAndKind, (std::vector<std::pair<int, int>>{{101, 1}, {101, 2}, {202, 1}}));
    EXPECT_EQ(params->GetArrayAt(6)->__size, 2); // the synchronisation's records, as received
    EXPECT_TRUE(params->GetBoolAt(5));

    const int user = TernLoginData::Instance().GetUserId();
    const std::vector<std::string> expected = {
        "PDF_" + std::to_string(user) + "_101.pdf",
        "PDF_" + std::to_string(user) + "_101OP_(P8).pdf",
        "PDF_" + std::to_string(user) + "_202.pdf",
    };
    std::vector<std::string> names;
    for (const std::string& file : put->savedFiles) {
        names.push_back(fs::path(file).filename().string());
        terntest::KeepOutputFile("core/put", fs::path(file).filename().string(), file);
    }
    for (const std::string& name : expected) {
        auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name << " among " << testing::PrintToString(names);
        EXPECT_EQ(PdfPages(put->savedFiles[at - names.begin()]), 1) << name;
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "doc.indd"), names.end());

    // The answer's page id and EI state are stored; the new version is kept.
    std::vector<LxPage> pages;
    document.GetPages(pages);
    EXPECT_EQ(pages[1].GetPageId(), 202);
    bool content = false;
    document.GetEiCheckedOut(5, content);
    EXPECT_TRUE(content);
    EXPECT_EQ(document.GetDocumentVersion(), 9);
    EXPECT_TRUE(LxDocument::ByDocumentId(42, 1).IsValid());
}

TEST_F(PutDocumentTest, FailuresUnlockOnlyOnceSynchronised)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, ternpeers::StandinAnswer>> script;
        int code;
        bool unlocked;
    } cases[] = {
        {"refused synchronisation", {{kSync, Refusal(9)}}, 9, false},
        {"refused put", {{kSync, SyncAnswer({SyncRecord{1, 101, 0, 0, 7, L"Proof", true}})}, {kPut, Refusal(12)}}, 12,
         true},
        {"uninstallable preset", {{kSync, SyncAnswer({SyncRecord{1, 101}})}, {kGetPresets, Refusal(36)}}, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [command, answer] : c.script)
            terntest::CoreServer().Queue(command, answer);
        try {
            set.PutDocument(document, true, true);
            ADD_FAILURE() << "no exception";
        } catch (const OvSoapException& e) {
            const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
            ASSERT_TRUE(code);
            const std::string* text = boost::get_error_info<TernExcInfo>(e);
            EXPECT_EQ(*code, c.code) << (text ? *text : std::string());
        }
        const std::vector<int> sent = CommandsSent(terntest::CoreServer().Requests());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kUnlock), c.unlocked ? 1 : 0);
        EXPECT_TRUE(LxDocument::ByDocumentId(42, 1).IsValid());
    }
}

TEST_F(PutDocumentTest, PutAllClosesTheDocumentAndARemovalDropsItsEi)
{
    document.SetEiInfo(6, 6, 101, true, false);
    SyncRecord removal{0, 0, 2, 6}; // kind 2: EI 6 leaves the table
    terntest::CoreServer().Queue(kSync, SyncAnswer({SyncRecord{1, 101, 0, 0, 7, L"Proof", true}, removal}));
    terntest::CoreServer().Queue(kPut, PutAnswer(9));
    set.PutAll();

    const auto requests = terntest::CoreServer().Requests();
    const ternpeers::StandinRequest* put = FindRequest(requests, kPut);
    ASSERT_TRUE(put);
    const ovs__array* eis = put->request->mParams->GetArrayAt(1);
    EXPECT_TRUE(!eis || eis->__size == 0); // EI 6 left the table before the put
    EXPECT_FALSE(put->request->mParams->GetBoolAt(5));
    EXPECT_FALSE(LxDocument::ByDocumentId(42, 1).IsValid());
    EXPECT_TRUE(set.GetFetchedDocuments().empty());
}

TEST_F(PutDocumentTest, CheckedDocumentWithOversetTextFailsAndUnlocks)
{
    using namespace host;
    UID frame = kInvalidUID, story = kInvalidUID;
    const UID spread = GetDocument(env->db)->Spreads().front();
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(env->db, spread), kTextFrameBoss, {50, 50, 200, 70},
                                      ItemShape::kRectangle, &frame),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStory(env->db, &story, frame), kSuccess);
    std::wstring lines;
    for (int i = 0; i < 30; ++i)
        lines += L"line " + std::to_wstring(i) + L"\r";
    ASSERT_EQ(TextCmds::InsertText(UIDRef(env->db, story), 0, lines), kSuccess);

    SyncRecord checked{1, 101};
    checked.check = true;
    terntest::CoreServer().Queue(kSync, SyncAnswer({checked}));
    try {
        set.PutDocument(document, true, true);
        ADD_FAILURE() << "no exception";
    } catch (const OvSoapException& e) {
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        ASSERT_TRUE(code && text);
        EXPECT_EQ(*code, kSCErrorInternal);
        EXPECT_EQ(*text, "Overflow texts");
    }
    const std::vector<int> sent = CommandsSent(terntest::CoreServer().Requests());
    EXPECT_EQ(sent, (std::vector<int>{kSync, kUnlock}));
}
