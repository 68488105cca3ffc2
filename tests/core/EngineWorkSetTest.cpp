// The engine work set: undo of fetched documents against the editorial-server stand-in.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "ITernLoginData.h"
#include "document/LxDocument.h"
#include "LxRepositorioLocal.h"
#include "document/OvKdPageData.h"
#include "OvException.h"
#include "PresetAnswer.h"
#include "SCCoreCommands.h"
#include "SessionWithDocument.h"
#include "TernEngineWorkSet.h"
#include "TernLoginData.h"
#include "TempHome.h"
#include "TestOutput.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <memory>
#include <string>
#include <vector>

namespace workset {

constexpr int kUndoCommand = 253;
constexpr int kPagePreset = 240;
constexpr int kUploadPreview = 239;

// The page print preset's answer: preset id, name, version 1, no export text.
ternpeers::StandinAnswer PagePresetAnswer(int id, const std::wstring& name)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [id, name](ovs__CResponseData& d) {
        // The array is allocated as a single object on the response's soap context, which owns and
        // frees it, so nothing here deletes it.
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(6);
        d.mData->SetIntAt(0, id);
        d.mData->SetStringAt(1, name);
        d.mData->SetIntAt(2, 1);
        d.mData->SetIntAt(3, 0);
        d.mData->SetIntAt(4, 0);
        d.mData->SetStringAt(5, L"");
    };
    return answer;
}

// Returns the page count that pdfinfo reports, or -1 when the tool fails or prints no page line,
// so a missing file shows up as a wrong count.
int PreviewPdfPages(const std::string& pdf)
{
    int status = -1;
    const std::string info = terntest::RunCapture("pdfinfo '" + pdf + "' 2>/dev/null", &status);
    const size_t at = info.find("Pages:");
    // Skips the six characters of "Pages:"; stoi then passes over the padding, so "Pages:   3"
    // gives 3.
    return status == 0 && at != std::string::npos ? std::stoi(info.substr(at + 6)) : -1;
}

// The pointers are borrowed from the recorded requests, so a caller that reads through them keeps
// the vector it passed in.
std::vector<const ovs__CRequest*> UndoRequests(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<const ovs__CRequest*> found;
    for (const auto& r : requests)
        if (r.request && r.request->mCommandType == kUndoCommand)
            found.push_back(r.request.get());
    return found;
}

class EngineWorkSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        env = std::make_unique<terntest::SessionWithDocument>();
        TernLoginData::Instance().Open();
        // The user name selects the local data folder; the preview test looks for its PDF under
        // the same name.
        TernLoginData::Instance().SetUserName(L"ana");
    }
    void TearDown() override
    {
        env.reset();
        TernLoginData::Instance().Close();
    }
    // A server document (kind 1) of the session with `id`.
    LxDocument ServerDocument(const host::UIDRef& ref, int32_t id)
    {
        LxDocument document(ref);
        document.SetKind(1);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(document.SetDocumentId(id));
        return document;
    }
    std::unique_ptr<terntest::SessionWithDocument> env;
};

} // namespace workset

using namespace workset;

// An EI of the document is sent when either of its flags is set. EI 6 has neither and must stay
// out in each case; with only the content flag on EI 5, the list is {5}, parameter 1 is true and
// parameter 2 false.
TEST_F(EngineWorkSetTest, UndoSendsTheEisInUseAndClosesTheDocument)
{
    const struct {
        bool content, layout; // flags 14 and 13 of EI 5
        std::vector<int> sent;
    } cases[] = {
        {false, false, {}},
        {true, false, {5}},
        {false, true, {5}},
    };
    for (const auto& c : cases) {
        const host::UIDRef ref = env->session.NewDocument({});
        LxDocument document = ServerDocument(ref, 42);
        document.SetEiInfo(5, 5, 0, c.content, c.layout);
        document.SetEiInfo(6, 6, 0, false, false);
        TernEngineWorkSet set;
        // EI 9 belongs to the work set and not to the document, so it must not turn up in the list
        // sent as parameter 0.
        set.AddEi(9);
        set.KeepDocument(42, document);
        (void)terntest::CoreServer().Requests();
        set.UndoGetDocument(document);

        const auto requests = terntest::CoreServer().Requests();
        const auto undos = UndoRequests(requests);
        ASSERT_EQ(undos.size(), 1u);
        const ovs__array* params = undos[0]->mParams;
        ASSERT_TRUE(params);
        const ovs__array* eis = params->GetArrayAt(0);
        std::vector<int> sent;
        // A missing array counts as an empty list, which is what the case without flags expects.
        for (int i = 0; eis && i < eis->__size; ++i)
            sent.push_back(eis->GetIntAt(i));
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(params->GetBoolAt(1), c.content);
        EXPECT_EQ(params->GetBoolAt(2), c.layout);
        const ovs__array* workSet = params->GetArrayAt(4);
        ASSERT_TRUE(workSet);
        EXPECT_EQ(workSet->__size, 1);
        EXPECT_TRUE(set.GetFetchedDocuments().empty());
        // The lookup by id and kind no longer finds the document, which also frees id 42 for the
        // next case.
        EXPECT_FALSE(LxDocument::ByDocumentId(42, 1).IsValid());
    }
}

TEST_F(EngineWorkSetTest, UndoAllGoesOnAfterARefusalAndClosesLocally)
{
    TernEngineWorkSet set;
    set.KeepDocument(41, ServerDocument(env->session.NewDocument({}), 41));
    set.KeepDocument(42, ServerDocument(env->session.NewDocument({}), 42));
    ternpeers::StandinAnswer refused;
    refused.errorCode = 9;
    refused.errorText = L"gone";
    terntest::CoreServer().Queue(kUndoCommand, refused); // for 41 in the walk below
    (void)terntest::CoreServer().Requests();

    // A single refused undo throws with the server's code and keeps the document.
    LxDocument first = LxDocument::ByDocumentId(41, 1);
    // Two equal refusals are now queued. This call uses up one and the other is left for document
    // 41 in UndoGetAll, while 42 finds none waiting.
    terntest::CoreServer().Queue(kUndoCommand, refused);
    EXPECT_THROW(set.UndoGetDocument(first), OvSoapException);
    EXPECT_TRUE(LxDocument::ByDocumentId(41, 1).IsValid());
    EXPECT_EQ(set.GetFetchedDocuments().size(), 2u);

    // Unlike the single undo, the walk does not throw on the refusal: it closes 41 anyway and goes
    // on to 42.
    set.UndoGetAll();
    // The record was last emptied before the single undo, so the three are that refused request
    // plus one for each document in the walk.
    EXPECT_EQ(UndoRequests(terntest::CoreServer().Requests()).size(), 3u);
    EXPECT_TRUE(set.GetFetchedDocuments().empty());
    EXPECT_FALSE(LxDocument::ByDocumentId(41, 1).IsValid());
    EXPECT_FALSE(LxDocument::ByDocumentId(42, 1).IsValid());
}

TEST_F(EngineWorkSetTest, DocumentPreviewJoinsThePagePdfsForTheLoggedInUser)
{
    namespace fs = boost::filesystem;
    host::InterfacePtr<ITernLoginData> login(env->session.GetWorkspace());
    ASSERT_TRUE(login);
    // The user id becomes part of the file name: user 7 and document 42 give PDF_U7_D42.pdf.
    login->SetUserId(7);
    host::DocumentSetup setup;
    setup.pages = 3;
    LxDocument document = ServerDocument(env->session.NewDocument(setup), 42);
    std::vector<LxPage> pages;
    document.GetPages(pages);
    for (size_t i = 0; i < pages.size(); ++i)
        OvKdPageData(pages[i].GetUIDRef()).SetPageId(101 + static_cast<int>(i));
    const fs::path pdfFolder(LxRepositorioLocal(GetLocalDataPath(L"ana")).GetPdfPath());

    const struct {
        const char* name;
        std::vector<int> filter;
        int pages;
    } cases[] = {
        {"every page", {}, 3},
        {"pages of preset 7 only", {7}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new work set for each case, so that a preset filter does not carry over.
        TernEngineWorkSet set;
        for (int id : c.filter)
            set.AddPresetFilter(id);
        // Pages 101 and 103 print with preset 7, page 102 with preset 8.
        terntest::CoreServer().Queue(kPagePreset, PagePresetAnswer(7, L"Proof"));
        // Answers are used in the order queued, one per page, so this one falls to page 102. The
        // filter on preset 7 then leaves pages 101 and 103, hence two pages.
        terntest::CoreServer().Queue(kPagePreset, PagePresetAnswer(8, L"Web"));
        terntest::CoreServer().Queue(kPagePreset, PagePresetAnswer(7, L"Proof"));
        if (c.filter.empty()) { // installed once, kept by the host
            terntest::CoreServer().Queue(113, terntest::PresetAnswer(7, L"Proof"));
            terntest::CoreServer().Queue(113, terntest::PresetAnswer(8, L"Web"));
        }
        (void)terntest::CoreServer().Requests();

        EXPECT_EQ(set.MakeDocumentPreviewToUser(42, 99), L"PDF_U7_D42.pdf");
        EXPECT_EQ(PreviewPdfPages((pdfFolder / "PDF_U7_D42.pdf").string()), c.pages);

        const auto requests = terntest::CoreServer().Requests();
        // Points into requests, which therefore has to stay in scope for the checks below.
        const ternpeers::StandinRequest* upload = nullptr;
        for (const auto& r : requests)
            if (r.request && r.request->mCommandType == kUploadPreview)
                upload = &r;
        ASSERT_TRUE(upload);
        const ovs__array* params = upload->request->mParams;
        // The second argument of MakeDocumentPreviewToUser travels as parameter 1 of the upload.
        EXPECT_EQ(params->GetIntAt(1), 99);
        const ovs__attachedDataFile* file = params->GetAttachedFileAt(0);
        ASSERT_TRUE(file && file->file && file->file->type);
        EXPECT_EQ(file->mName, L"DocumentPreview");
        EXPECT_STREQ(file->file->type, "PDF");
        ASSERT_EQ(upload->savedFiles.size(), 1u);
        // The uploaded copy is counted as well as the local file, so a truncated upload would be
        // noticed.
        EXPECT_EQ(PreviewPdfPages(upload->savedFiles[0]), c.pages);
        // Each case keeps its output under its own name, otherwise the second would overwrite the
        // first.
        terntest::KeepOutputFile("core/preview", c.filter.empty() ? "PDF_U7_D42.pdf" : "PDF_U7_D42_preset7.pdf",
                                 upload->savedFiles[0]);
    }
}
