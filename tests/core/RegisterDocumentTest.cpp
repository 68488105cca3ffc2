// Registering a document the engine built: what the server is told, what its answer
// writes into the document, page and item records, and where the document is saved.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "document/OvKdPageData.h"
#include "SCCatalogue.h"
#include "SCCheckInCommands.h"
#include "SessionWithDocument.h"
#include "TernEngineWorkSet.h"
#include "TernLoginData.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace registerdocumenttest {

using namespace host;
namespace fs = std::filesystem;

// Registers a document built by the engine through TernEngineWorkSet::ImportDocument and follows
// the server's answer into the document, its pages and its boxes. Registered() scripts the answer
// to command 52, and the fixture builds a two-page document with four boxes for it to act on. The
// tests then compare the request sent, the stored ids and flags, and the file written to the pages
// folder. Boxes are prepared before the request goes out, so a failed registration leaves them
// changed while the document itself stays unregistered.
struct EiAnswer {
    int eiId, originalId, pageId;
    bool serverFlag, layout, content;
    int status;
};

// The server's answer to the registration: document `documentId` named (field 4, field
// 2), pages 501 and 502 (the second with extra EI 40), EI 40 created as 4000 (type 7).
ternpeers::StandinAnswer Registered(int documentId, const std::wstring& name, const std::wstring& fileName)
{
    ternpeers::StandinAnswer answer;
    // Everything is captured by value, since the server fills the answer after this function has
    // returned.
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        // Slot 0 is the document record, slot 1 the list of EI states, slot 2 the list of EIs just
        // created.
        d.mData->Resize(3);
        SDInfoDoc info(d.soap);
        info.SetInt(0, documentId);
        info.SetString(2, fileName);
        info.SetInt(3, 1);
        info.SetString(4, name);
        // Fields 14 to 16 must come back as the document's CeId 5, StageId 6 and PubInstanceId 7;
        // three different values reveal any mix-up.
        info.SetInt(14, 5);
        info.SetInt(15, 6);
        info.SetInt(16, 7);
        // Each entry is page id, page number and extra EI. Number 9 has no counterpart in a
        // two-page document, so 503 must be passed over without failing the import.
        for (const auto& [pageId, number, extra] : {std::tuple{501, 1, 0}, std::tuple{502, 2, 40}, std::tuple{503, 9, 0}}) {
            SDInfoPages page(d.soap);
            page.SetInt(0, pageId);
            page.SetInt(7, number);
            page.SetInt(19, extra);
            info.AddRecordToField(9, page);
        }
        SDInfoEI listed(d.soap);
        listed.SetInt(0, 4000);
        listed.SetString(9, L"Story");
        // The status here is 3, while the EI list below says 2 for the same EI. The test expects
        // 2, so that list has the last word.
        listed.SetInt(11, 3);
        listed.SetInt(20, 40);
        info.AddRecordToField(10, listed);
        d.mData->At(0) = info.GetArray();

        SDArrayInfoEI eis(d.soap);
        // EI 4000 has its layout flag set and its content flag clear, so swapping the two would
        // show. EI 77 is there only to be ignored.
        for (const EiAnswer& e : {EiAnswer{4000, 40, 502, true, true, false, 2}, EiAnswer{77, 77, 1, true, true, true, 1}}) {
            SDInfoEI ei(d.soap);
            ei.SetInt(0, e.eiId);
            ei.SetBool(1, e.serverFlag);
            ei.SetBool(2, e.layout);
            ei.SetBool(3, e.content);
            ei.SetInt(4, e.pageId);
            ei.SetInt(5, e.eiId == 77 ? documentId + 1 : documentId); // 77 is another document's
            ei.SetInt(11, e.status);
            ei.SetInt(20, e.originalId);
            eis.AddRecordToField(0, ei);
        }
        d.mData->At(1) = eis.GetArray();

        SDCreateEI created(d.soap);
        // Links the id sent by the client, 40, to the new id 4000 and type 7, which the boxes of
        // EI 40 must take over.
        created.SetInt(0, 40);
        created.SetInt(1, 4000);
        created.SetInt(2, 4000);
        created.SetInt(4, 7);
        d.mData->GetOrCreateArrayAt(2)->Append(created.GetArray());
    };
    return answer;
}

// Keeps the four boxes in a fixed order, so the tests address them by index: 0 and 1 belong to EI
// 40, 2 to EI 41, and 3 to none.
class RegisterDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        // Clears the script before each test, as leftovers would upset expectations such as the
        // single request checked below.
        terntest::CoreServer().ResetScript();
        host::DocumentSetup setup;
        setup.pages = 2;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        db = env->db;
        // The file name is part of what gets registered: the request must carry "built.indd".
        ASSERT_EQ(env->session.SaveDocumentAs(db, fs::path(env->home.Path().string()) / "built.indd"), kSuccess);
        document = LxDocument(env->doc);
        // Two boxes of EI 40 (type 101), one of EI 41 (type 100), one without EI.
        const struct {
            int ei, type, box;
        } boxes[] = {{40, 101, 7}, {40, 101, 8}, {41, 100, 9}, {0, 0, 10}};
        for (const auto& b : boxes) {
            UID uid = kInvalidUID;
            ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), kSplineItemBoss,
                                              PMRect{0, 0, 50, 50}, ItemShape::kGraphicFrame, &uid),
                      kSuccess);
            LxPageItem item(UIDRef(db, uid));
            item.SetEiId(b.ei);
            item.SetEiType(b.type);
            item.SetBoxId(b.box);
            // Each box gets a preview name such as "p7.png", so that its removal can be seen
            // later.
            item.SetPreviewName(L"p" + std::to_wstring(b.box) + L".png");
            items.push_back(item);
        }
    }
    static fs::path PagesFolder(int documentId)
    {
        return fs::path(LxRepositorioLocal(GetLocalDataPath(TernLoginData::Instance().GetUserName()))
                            .GetPagesPath(documentId));
    }
    // An exception without a code gives kSCErrorNone, which cannot pass for the server's 17.
    static SCErrorTypes CodeOf(const OvSoapException& e)
    {
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        return code ? *code : kSCErrorNone;
    }
    static std::string TextOf(const OvSoapException& e)
    {
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        return text ? *text : std::string();
    }

    // Declared first and so destroyed last, after the document and item handles that point into
    // its database.
    std::unique_ptr<terntest::SessionWithDocument> env;
    Database* db = nullptr;
    LxDocument document;
    std::vector<LxPageItem> items;
};

TEST_F(RegisterDocumentTest, TheServerAnswerBecomesTheDocumentsRecords)
{
    terntest::CoreServer().Queue(52, Registered(900, L"Sports", L"f.indd"));
    TernEngineWorkSet work;
    // The two numbers travel unchanged into slots 1 and 2 of the request.
    work.ImportDocument(document, 11, 12);

    // The request: slots 0, 1, 2, 6, 8, 9; one page record per page; one EI to create.
    const auto requests = terntest::CoreServer().Requests();
    ASSERT_EQ(requests.size(), 1u);
    const ovs__array* params = requests[0].request->mParams;
    EXPECT_EQ(params->GetIntAt(0), 1);
    EXPECT_EQ(params->GetIntAt(1), 11);
    EXPECT_EQ(params->GetIntAt(2), 12);
    EXPECT_EQ(params->GetStringAt(6), L"built.indd");
    EXPECT_EQ(params->GetIntAt(8), TernLoginData::Instance().GetClientKind());
    EXPECT_EQ(params->GetIntAt(9), 0);
    const ovs__array* pages = params->GetArrayAt(3);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->__size, 2);
    for (int i = 0; i < 2; ++i) {
        // Ids are 0 because the server has not numbered the pages yet. Slot 7 counts from 1, and
        // the answer uses the same numbers to say which page an id belongs to.
        EXPECT_EQ(pages->GetArrayAt(i)->GetIntAt(0), 0);
        EXPECT_EQ(pages->GetArrayAt(i)->GetIntAt(1), 0);
        EXPECT_EQ(pages->GetArrayAt(i)->GetIntAt(7), i + 1);
    }
    const ovs__array* create = params->GetArrayAt(7);
    ASSERT_NE(create, nullptr);
    // Two boxes share EI 40, yet it is requested once. EI 41 is of type 100 and is not requested.
    ASSERT_EQ(create->__size, 1);
    EXPECT_EQ(create->GetArrayAt(0)->GetIntAt(0), 40);

    // EI 40's boxes carry the created EI; no box keeps its preview.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i].GetStoredEiId(), 4000);
        EXPECT_EQ(items[i].GetEiType(), 7);
    }
    EXPECT_EQ(items[2].GetStoredEiId(), 0); // type 100 is not created
    for (const LxPageItem& item : items) EXPECT_EQ(item.GetPreviewName(), L"");

    // Document and page records; the page record of position 9 had no page.
    EXPECT_EQ(document.GetDocumentId(), 900);
    EXPECT_EQ(document.GetKind(), 1);
    EXPECT_EQ(document.GetCeId(), 5);
    EXPECT_EQ(document.GetStageId(), 6);
    EXPECT_EQ(document.GetPubInstanceId(), 7);
    // The expected value equals the id of the first page, 501.
    EXPECT_EQ(document.GetServerRef(), 501);
    std::vector<LxPage> docPages;
    document.GetPages(docPages);
    ASSERT_EQ(docPages.size(), 2u);
    EXPECT_EQ(docPages[0].GetPageId(), 501);
    EXPECT_EQ(docPages[1].GetPageId(), 502);
    // The page keeps the extra EI as the answer gave it, 40, and not the created id 4000.
    EXPECT_EQ(docPages[1].GetStoredExtraEiId(), 40);
    // Both variables start as the opposite of what is expected, so a getter that wrote nothing
    // would fail the test.
    bool layout = false, content = true;
    document.GetEiLayoutCheckedOut(4000, layout);
    document.GetEiCheckedOut(4000, content);
    EXPECT_TRUE(layout);
    EXPECT_FALSE(content);
    EXPECT_EQ(document.GetEiStatus(4000), 2);
    EXPECT_EQ(document.GetEiOriginalId(4000), 40);
    std::set<int32_t> eiIds;
    document.GetEiIds(eiIds);
    // EI 77 names document 901 in its record, not 900, and so must not enter this document's
    // table.
    EXPECT_EQ(eiIds.count(77), 0u);

    EXPECT_EQ(work.GetFetchedDocuments().count(900), 1u);
    std::wstring path;
    ASSERT_TRUE(document.GetFilePath(path));
    // The saved name comes from the server's field 4, "Sports", not from field 2 or from the local
    // "built.indd".
    EXPECT_EQ(fs::path(path), PagesFolder(900) / "Sports.indd");
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(RegisterDocumentTest, TheFileIsNamedByTheServerAsABareName)
{
    // An empty name falls back to the file name, so "plan" is saved as plan.indd. Otherwise only
    // the part after the last slash or backslash counts: "dir\Name" becomes Name.indd.
    const struct {
        int documentId;
        const wchar_t *name, *fileName, *saved;
    } cases[] = {
        {901, L"", L"plan", L"plan.indd"},
        {902, L"../../Evil", L"f", L"Evil.indd"},
        {903, L"dir\\Name", L"f", L"Name.indd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.documentId);
        terntest::CoreServer().Queue(52, Registered(c.documentId, c.name, c.fileName));
        TernEngineWorkSet work;
        work.ImportDocument(document, 0, 0);
        EXPECT_TRUE(fs::exists(PagesFolder(c.documentId) / c.saved));
        // The folder's first entry has to be the file itself, so a subfolder made from the name
        // would not pass.
        EXPECT_EQ(fs::directory_iterator(PagesFolder(c.documentId))->path().filename(), fs::path(c.saved));
    }
}

TEST_F(RegisterDocumentTest, FailuresKeepTheServersCodeOrAreInternal)
{
    ternpeers::StandinAnswer refused;
    refused.errorCode = 17;
    refused.errorText = L"Refused by server";
    ternpeers::StandinAnswer fault;
    fault.faultVersion = 2;
    fault.faultString = "gone";
    // Only a refusal has a code and text of its own to pass on. A fault and an answer without data
    // both become kSCErrorInternal.
    const struct {
        const char* what;
        ternpeers::StandinAnswer answer;
        SCErrorTypes code;
    } cases[] = {
        {"refused", refused, static_cast<SCErrorTypes>(17)},
        {"no answer (fault)", fault, kSCErrorInternal},
        {"no document in the answer", ternpeers::StandinAnswer{}, kSCErrorInternal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terntest::CoreServer().Queue(52, c.answer);
        // A new work set for each case, so that the check for no fetched documents cannot be
        // affected by an earlier one.
        TernEngineWorkSet work;
        try {
            work.ImportDocument(document, 0, 0);
            ADD_FAILURE() << "no exception";
        } catch (const OvSoapException& e) {
            EXPECT_EQ(CodeOf(e), c.code);
            if (c.code != kSCErrorInternal) {
                EXPECT_EQ(TextOf(e), "Refused by server");
            }
        }
        EXPECT_TRUE(work.GetFetchedDocuments().empty());
        // The id is still 0, so the same document can be offered again in the next case.
        EXPECT_EQ(document.GetDocumentId(), 0);
    }
    // The boxes were prepared before the server answered: no box ids, no previews, and
    // no EI on boxes whose EI is not created.
    const int storedEi[] = {40, 40, 0, 0};
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].GetBoxId(), 0);
        // Boxes 0 and 1 still carry 40, because only a successful answer replaces it with the
        // created id. Box 2 has lost its EI 41, and box 3 had none.
        EXPECT_EQ(items[i].GetStoredEiId(), storedEi[i]);
        EXPECT_EQ(items[i].GetPreviewName(), L"");
    }
}

} // namespace registerdocumenttest
