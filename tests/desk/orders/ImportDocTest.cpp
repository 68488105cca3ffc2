// The active document's information and the import of a document into the system,
// against the editorial-server stand-in.
#include "DeskSession.h"
#include "document/ITernTagUtils.h"
#include "LxOGetInfoDoc.h"
#include "LxOImportDoc.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"
#include "SCCatalogue.h"
#include "SCCheckInCommands.h"
#include "document/TernInsPointIterator.h"
#include "TernLoginData.h"
#include "document/TernStoryLookup.h"
#include "soapH.h"

#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace importdoctest {

namespace fs = boost::filesystem;
using namespace host;

// The first command registers the document and returns its new ids. The second fetches templates
// and is expected just when the import has to apply one.
constexpr int kRegister = 52, kGetDocuments = 172;

// The registration's answer: document 900 named `name` (field 4; `fileName` field 2), its
// first page 501; EI 40 created with insertion-point id 4001 and item id 4000 (type 7).
ternpeers::StandinAnswer Registered(const std::wstring& name, const std::wstring& fileName = L"f.indd",
                                    bool applyTemplate = false)
{
    ternpeers::StandinAnswer answer;
    // Everything is captured by copy: the function runs when the order's request arrives, and by
    // then the string parameters of Registered may no longer exist.
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        // Slot 0 is the document with its pages and EIs, slot 1 an empty EI list, slot 2 the EIs
        // created, and slot 3 the template plan, filled on demand.
        d.mData->Resize(4);
        SDInfoDoc info(d.soap);
        info.SetInt(0, 900);
        info.SetString(2, fileName);
        info.SetInt(3, 1);
        info.SetString(4, name);
        SDInfoPages page(d.soap);
        // The plan of the main test puts page 1 at position 3, and that page is expected to end up
        // with id 501 and order 3. The answer names no second page.
        page.SetInt(0, 501);
        page.SetInt(7, 1);
        page.SetInt(8, 3);
        info.AddRecordToField(9, page);
        SDInfoEI listed(d.soap);
        listed.SetInt(0, 4000);
        listed.SetString(9, L"Story");
        listed.SetInt(11, 3);
        // The state 3 in field 11 is what GetEiStatus(4000) has to return after the import.
        listed.SetInt(20, 4000);
        info.AddRecordToField(10, listed);
        d.mData->At(0) = info.GetArray();
        d.mData->At(1) = SDArrayInfoEI(d.soap).GetArray();
        SDCreateEI created(d.soap);
        // The two new ids differ on purpose: 4000 must appear on the page items and 4001 in the
        // text, so a mix-up of the fields shows in the checks.
        created.SetInt(0, 40);
        created.SetInt(1, 4001);
        created.SetInt(2, 4000);
        created.SetInt(4, 7);
        d.mData->GetOrCreateArrayAt(2)->Append(created.GetArray());
        // With this record the server asks for a template on page 501. Whether the client obeys
        // depends on the request's m_asTemplate.
        if (applyTemplate) {
            SDApplyDocPage plan(d.soap);
            plan.SetInt(0, 501);
            plan.SetInt(1, 77);
            plan.SetInt(2, 1);
            plan.SetBool(5, true);
            d.mData->GetOrCreateArrayAt(3)->Append(plan.GetArray());
        }
    };
    return answer;
}

class ImportDocTest : public ::testing::Test {
protected:
    // An open document saved at home/<file> with `pages` pages.
    LxDocument Document(const std::wstring& file, int pages = 2)
    {
        LxDocument doc = desk.NewSavedDocument(desk.home.Path() / "work" / fs::path(file), pages);
        EXPECT_TRUE(doc.IsValid());
        return doc;
    }
    // An item of EI `ei`, whose type the document's EI table gives (its status).
    LxPageItem Box(LxDocument& doc, int32_t ei, int32_t type, ClassID cls = kSplineItemBoss)
    {
        // Id 0 stands for no EI, so such a box gets no entry in the document's EI table.
        if (ei != 0)
            doc.SetEiStatus(ei, type);
        Database* db = doc.GetUIDRef().db;
        UID uid = kInvalidUID;
        // Every item goes to the first spread with the same bounds; the tests look at the data
        // attached to it, not at its position.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), cls, PMRect{0, 0, 50, 50},
                                          ItemShape::kGraphicFrame, &uid),
                  kSuccess);
        LxPageItem item(UIDRef(db, uid));
        item.SetEiId(ei);
        item.SetEiType(type);
        item.SetBoxId(ei + 1);
        // A name has to be present beforehand, or the check that the import clears it would prove
        // nothing.
        item.SetPreviewName(L"preview.png");
        return item;
    }
    // A text frame without EI whose story holds insertion points of `values`.
    UIDRef StoryWithInsPoints(LxDocument& doc, const std::vector<int32_t>& values)
    {
        // The frame has EI 0, so the import does not touch it as an item. What changes in its
        // story comes from the insertion points alone.
        LxPageItem frame = Box(doc, 0, 0, kTextFrameBoss);
        EXPECT_EQ(TextCmds::NewStory(frame.GetUIDRef().db, nullptr, frame.GetUIDRef().GetUID()), kSuccess);
        const UIDRef story = TernGetStoryOfFrame(frame.GetUIDRef());
        EXPECT_EQ(TextCmds::InsertText(story, 0, L"text"), kSuccess);
        InterfacePtr<ITernTagUtils> tags(desk.session.GetWorkspace());
        EXPECT_TRUE(tags);
        for (int32_t value : values) {
            // Each insertion is requested at the start of the story, so the order in the text need
            // not follow `values`. InsPoints sorts for that reason.
            int32_t at = 0;
            // The expectation above records a missing interface but does not stop the function,
            // hence the second test before the pointer is used.
            if (tags) {
                EXPECT_EQ(tags->InsertInsPoint(story, at, value), kSuccess);
            }
        }
        return story;
    }
    // Reads the values of the insertion points in the whole story and returns them sorted, so
    // tests compare which values are present and not where they stand.
    static std::vector<int32_t> InsPoints(const UIDRef& story)
    {
        std::vector<int32_t> out;
        TernInsPointIterator it(TextRange(story, 0, TextModel::GetStory(story.db, story.uid)->Length()));
        // The limit of 100 ends the loop even if the iterator should stop advancing.
        while (it.Next(false) && out.size() < 100)
            out.push_back(it.GetValue());
        std::sort(out.begin(), out.end());
        return out;
    }
    // A request for `name` with plan entries {page of the document, insert position}.
    static std::unique_ptr<mlx__ImportDocument_Request> Request(const std::wstring& name,
                                                                const std::vector<std::pair<int, int>>& plan)
    {
        auto request = std::make_unique<mlx__ImportDocument_Request>();
        request->m_NombreDoc = name;
        // 11 and 12 are arbitrary but different, so that the main test can tell parameters 1 and 2
        // of the registration apart.
        request->m_idInstPub = 11;
        request->mIdObjFunc = 12;
        // The resize has to come first, as the loop writes into entries that must already exist.
        request->ResizeInfoImportDoc(static_cast<int>(plan.size()));
        for (size_t i = 0; i < plan.size(); ++i) {
            request->m_InfoImportDoc[i]->m_NumPagDoc = plan[i].first;
            request->m_InfoImportDoc[i]->m_PosInsert = plan[i].second;
            request->m_InfoImportDoc[i]->m_nNumTintas = 4;
        }
        return request;
    }
    // 900 is the document id that Registered hands out, so the folder belongs to the imported
    // document and not to the one opened before.
    fs::path PagesFolder() const { return fs::path(desk.Repository().GetPagesPath(900)); }

    terntest::DeskSession desk;
};

TEST_F(ImportDocTest, RegistersThePlanAndTheEisAndSavesIntoTheRepository)
{
    LxDocument doc = Document(L"Plan.indd");
    // Three boxes share EI 40 so that the registration can be checked for listing it once. Box 41
    // has type 100, which is left out of the registration.
    std::vector<LxPageItem> story40 = {Box(doc, 40, 101), Box(doc, 40, 101), Box(doc, 40, 101)};
    LxPageItem small = Box(doc, 41, 100);
    // Both ids also occur in the text: 40 has to be replaced there, while 41 gets no new id.
    const UIDRef story = StoryWithInsPoints(doc, {40, 41});
    terntest::DeskServer().Queue(kRegister, Registered(L"Sports"));

    // Each refresh of the tag tasks: the EI state then and the document's file.
    std::vector<std::pair<int32_t, std::wstring>> refreshes;
    // The refresher notes the state at the moment it is called, which could not be reconstructed
    // after the order has ended. It refers to locals of this test, and the address of `refreshes`
    // serves as the key for removing it.
    LxDocument::AddTagTaskRefresher(&refreshes, [&](const UIDRef& refreshed) {
        EXPECT_EQ(refreshed, doc.GetUIDRef());
        std::wstring path;
        static_cast<void>(doc.GetFilePath(path));
        refreshes.emplace_back(doc.GetEiStatus(4000), path);
    });
    // Three entries for two pages: page 1 at position 3, then page 2 at positions 5 and 4. The
    // registration should carry positions 3 and 4.
    auto request = Request(L"Plan.indd", {{1, 3}, {2, 5}, {2, 4}});
    LxOImportDoc order(*request, false);
    order.Ejecutar();
    // Removed before the first fatal assertion, because an early return would leave a refresher
    // registered that points to dead locals.
    LxDocument::RemoveTagTaskRefresher(&refreshes);
    ASSERT_FALSE(order.HasError()) << order.GetResultCode() << " " << order.GetResultText();

    const auto requests = terntest::DeskServer().Requests();
    ASSERT_FALSE(requests.empty());
    ASSERT_EQ(requests[0].request->mCommandType, kRegister);
    const ovs__array* params = requests[0].request->mParams;
    EXPECT_EQ(params->GetIntAt(0), 1);
    EXPECT_EQ(params->GetIntAt(1), 11);
    EXPECT_EQ(params->GetIntAt(2), 12);
    EXPECT_EQ(params->GetStringAt(6), L"Plan.indd");
    EXPECT_EQ(params->GetIntAt(8), TernLoginData::Instance().GetClientKind());
    EXPECT_FALSE(params->GetBoolAt(10));
    // The entry at insert position 5 is skipped; the others keep their order.
    const ovs__array* pages = params->GetArrayAt(3);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->__size, 2);
    // Field 1 of a page record is the insert position and field 7 the page of the document.
    EXPECT_EQ(pages->GetArrayAt(0)->GetIntAt(1), 3);
    EXPECT_EQ(pages->GetArrayAt(0)->GetIntAt(7), 1);
    EXPECT_EQ(pages->GetArrayAt(1)->GetIntAt(1), 4);
    EXPECT_EQ(pages->GetArrayAt(1)->GetIntAt(7), 2);
    // The 4 here is the m_nNumTintas that Request sets on every entry, not the insert position
    // checked two lines above.
    EXPECT_EQ(pages->GetArrayAt(1)->GetIntAt(6), 4);
    // EI 40 once; EI 41 (type 100) is not registered.
    const ovs__array* eis = params->GetArrayAt(7);
    ASSERT_NE(eis, nullptr);
    ASSERT_EQ(eis->__size, 1);
    EXPECT_EQ(eis->GetArrayAt(0)->GetIntAt(0), 40);

    // Items take field 2 and the type, insertion points field 1; EI 41 loses its binding.
    for (const LxPageItem& item : story40) {
        EXPECT_EQ(item.GetStoredEiId(), 4000);
        EXPECT_EQ(item.GetEiType(), 7);
        EXPECT_EQ(item.GetPreviewName(), L"");
    }
    EXPECT_EQ(small.GetStoredEiId(), 0);
    EXPECT_EQ(small.GetEiType(), 1) << "EI 41 is gone: a plain box of its page";
    // Insertion point 40 has become 4001. 41 keeps its value in the text, although the box of EI
    // 41 has lost its binding.
    EXPECT_EQ(InsPoints(story), (std::vector<int32_t>{41, 4001}));

    // A checked-out system document in Paginas/900 under the server's name; no temporary copy.
    const fs::path saved = PagesFolder() / "Sports.indd";
    EXPECT_TRUE(fs::exists(saved));
    std::wstring file;
    ASSERT_TRUE(doc.GetFilePath(file));
    EXPECT_EQ(fs::path(file), saved);
    // The order keeps the temporary path after the file has been deleted, so the test can still
    // ask where the file was.
    EXPECT_FALSE(order.GetTempPath().empty());
    EXPECT_FALSE(fs::exists(fs::path(order.GetTempPath())));
    EXPECT_EQ(fs::path(order.GetTempPath()).parent_path(), fs::path(desk.Repository().GetTempPath()));
    EXPECT_EQ(doc.GetDocumentId(), 900);
    EXPECT_EQ(doc.GetKind(), 1);
    EXPECT_EQ(doc.GetServerRef(), 501);
    EXPECT_EQ(doc.GetEiStatus(4000), 3);
    std::vector<LxPage> docPages;
    doc.GetPages(docPages);
    ASSERT_EQ(docPages.size(), 2u);
    EXPECT_EQ(docPages[0].GetPageId(), 501);
    EXPECT_EQ(docPages[0].GetOrder(), 3);
    // The answer described one page, so the second page of the document stays without an id.
    EXPECT_EQ(docPages[1].GetPageId(), 0);
    // The tag tasks are refreshed once the EI states are written, and again once saved.
    ASSERT_EQ(refreshes.size(), 2u);
    // State 3 is already visible at the first refresh, so the EI states are written before the
    // refreshers are called.
    EXPECT_EQ(refreshes[0].first, 3);
    // At the first refresh the document still lives in the temporary folder; by the second it has
    // moved to its final place.
    EXPECT_EQ(fs::path(refreshes[0].second).parent_path(), fs::path(desk.Repository().GetTempPath()));
    EXPECT_EQ(fs::path(refreshes[1].second), saved);
}

TEST_F(ImportDocTest, AsTemplateSendsParameter10AndAppliesNothing)
{
    // The server's answer contains a template plan in both passes, so the difference in behaviour
    // comes from the request's flag alone.
    for (bool asTemplate : {true, false}) {
        SCOPED_TRACE(asTemplate ? "as template" : "with templates");
        LxDocument doc = Document(asTemplate ? L"T.indd" : L"N.indd");
        terntest::DeskServer().Queue(kRegister, Registered(asTemplate ? L"T" : L"N", L"f.indd", true));
        ternpeers::StandinAnswer refused; // the template fetch fails: ignored
        refused.errorCode = 40;
        refused.errorText = L"No template";
        // Queued in both passes, but the template pass does not fetch anything and leaves it
        // unused. ResetScript at the end of the pass clears it away.
        terntest::DeskServer().Queue(kGetDocuments, refused);
        auto request = Request(doc.GetName(), {{1, 3}});
        request->m_asTemplate = asTemplate;
        LxOImportDoc order(*request, false);
        order.Ejecutar();
        // A template that cannot be fetched does not fail the import: the document is registered
        // and saved all the same.
        EXPECT_FALSE(order.HasError()) << order.GetResultText();
        const auto requests = terntest::DeskServer().Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests[0].request->mParams->GetBoolAt(10), asTemplate);
        std::vector<int> sent;
        for (const auto& r : requests)
            sent.push_back(r.request->mCommandType);
        if (asTemplate) {
            EXPECT_EQ(sent, std::vector<int>{kRegister}) << "no template fetched";
        } else {
            // Looks for the fetch anywhere in the list, so other commands sent after the
            // registration do not disturb the check.
            EXPECT_NE(std::find(sent.begin(), sent.end(), kGetDocuments), sent.end()) << "the template is fetched";
        }
        EXPECT_TRUE(fs::exists(PagesFolder() / (asTemplate ? "T.indd" : "N.indd")));
        doc.Close();
        terntest::DeskServer().ResetScript();
    }
}

TEST_F(ImportDocTest, NamesAreBareAndKeepTheRequestsExtension)
{
    // `serverName` becomes field 4 of the answer and `fileName` field 2. The saved name is the
    // last part of the server's name plus the extension of the requested one: "Plan.indd" and
    // "../../elsewhere/Sports" give "Sports.indd", "Plain" gives "Sports" without one, and with
    // field 4 empty "dir\File" gives "File.indd".
    const struct {
        const char* what;
        std::wstring document, serverName, fileName, saved;
    } cases[] = {
        {"no extension", L"Plain", L"Sports", L"f.indd", L"Sports"},
        {"a server name with folders", L"Plan.indd", L"../../elsewhere/Sports", L"f.indd", L"Sports.indd"},
        {"field 2 when field 4 is empty", L"Other.indd", L"", L"dir\\File", L"File.indd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LxDocument doc = Document(c.document);
        terntest::DeskServer().Queue(kRegister, Registered(c.serverName, c.fileName));
        auto request = Request(c.document, {{1, 3}});
        LxOImportDoc order(*request, false);
        order.Ejecutar();
        EXPECT_FALSE(order.HasError()) << order.GetResultText();
        EXPECT_TRUE(fs::exists(PagesFolder() / fs::path(c.saved)));
        // This is where "../../elsewhere" would lead from the document's folder if the server's
        // name were used as a path.
        EXPECT_FALSE(fs::exists(PagesFolder().parent_path().parent_path() / "elsewhere"));
        doc.Close();
        // All cases import as document 900. A file left by one of them could satisfy the existence
        // check of a later one.
        fs::remove_all(PagesFolder());
    }
}

TEST_F(ImportDocTest, FailuresGiveTheirCodes)
{
    ternpeers::StandinAnswer refused;
    refused.errorCode = 17;
    refused.errorText = L"Refused by server";
    ternpeers::StandinAnswer fault;
    fault.faultVersion = 2;
    fault.faultString = "gone";
    // `atTempPath` says where the document's file is after the failure. The order saves a
    // temporary copy before it registers, so a failure from then on leaves the document at that
    // copy. The first case differs from the open name just in its capital letter, finds no
    // document and leaves the file where it was.
    const struct {
        const char* what;
        std::wstring requested;
        ternpeers::StandinAnswer answer;
        bool targetTaken; // Paginas/900/Sports.indd is a folder: the final save fails
        int code;
        std::wstring text;
        bool atTempPath;
    } cases[] = {
        {"no document of that name (exact only)", L"plan.indd", Registered(L"Sports"), false, 9, L"", false},
        {"refused", L"Plan.indd", refused, false, 17, L"Refused by server", true},
        {"no answer", L"Plan.indd", fault, false, 36, L"No response from server", true},
        {"final save fails", L"Plan.indd", Registered(L"Sports"), true, 25, L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LxDocument doc = Document(L"Plan.indd");
        // A folder under the target's name cannot be overwritten by a file, which makes the last
        // save fail after the server has accepted the registration.
        if (c.targetTaken)
            fs::create_directories(PagesFolder() / "Sports.indd");
        terntest::DeskServer().Queue(kRegister, c.answer);
        auto request = Request(c.requested, {{1, 3}});
        LxOImportDoc order(*request, false);
        order.Ejecutar();
        EXPECT_EQ(order.GetResultCode(), c.code);
        EXPECT_EQ(order.GetResultText(), c.text);
        const auto sent = terntest::DeskCommandsReceived();
        if (c.code == 9) {
            EXPECT_TRUE(sent.empty());
        } else {
            // Counts the registrations alone: one means the order did not repeat it after the
            // failure.
            EXPECT_EQ(std::count(sent.begin(), sent.end(), kRegister), 1);
        }
        std::wstring file;
        ASSERT_TRUE(doc.GetFilePath(file));
        if (c.atTempPath) {
            EXPECT_EQ(fs::path(file), fs::path(order.GetTempPath()));
        } else {
            EXPECT_EQ(fs::path(file).filename(), "Plan.indd");
            EXPECT_TRUE(order.GetTempPath().empty());
        }
        doc.Close();
        // Also removes the folder that blocked the target name, and so restores the state the next
        // pass or test expects.
        fs::remove_all(PagesFolder());
        // The case with no matching document never asks for its queued answer, which must not be
        // left for a later registration.
        terntest::DeskServer().ResetScript();
    }
}

TEST_F(ImportDocTest, CreatesTheRelatedEditorDocumentOnRequest)
{
    constexpr int kCreateEditorDocument = 283;
    // The pass without the flag shows that the command is absent by default, so its single
    // occurrence in the other pass is due to the flag.
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "asked" : "not asked");
        LxDocument doc = Document(L"Ed.indd");
        terntest::DeskServer().Queue(kRegister, Registered(L"Ed"));
        auto request = Request(L"Ed.indd", {{1, 3}});
        request->m_createTernEditorDocument = editor;
        LxOImportDoc order(*request, false);
        order.Ejecutar();
        EXPECT_FALSE(order.HasError()) << order.GetResultText();
        const auto sent = terntest::DeskCommandsReceived();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kCreateEditorDocument), editor ? 1 : 0);
        doc.Close();
        fs::remove_all(PagesFolder());
        terntest::DeskServer().ResetScript();
    }
}

// GetInfoCurDoc offers a read-only copy for import; once imported it is a checked-out
// document that orders find by its id.
TEST_F(ImportDocTest, AnImportedReadOnlyCopyIsNoLongerReadOnly)
{
    LxDocument doc = Document(L"Copy.indd");
    // A nonzero id together with the read-only flag makes this a read-only copy of a system
    // document, the state that GetInfoCurDoc accepts for import.
    ASSERT_TRUE(doc.SetDocumentId(1234));
    doc.SetReadOnly(true);
    terntest::DeskServer().Queue(kRegister, Registered(L"Copy"));
    auto request = Request(L"Copy.indd", {{1, 3}});
    LxOImportDoc order(*request, false);
    order.Ejecutar();
    ASSERT_FALSE(order.HasError()) << order.GetResultText();
    EXPECT_FALSE(doc.IsReadOnly());
    // The lookup uses the id 900 from the answer, so the earlier 1234 has been replaced as well.
    EXPECT_TRUE(LxDocument::ByDocumentId(900, 1).IsValid());
}

TEST_F(ImportDocTest, GetInfoCurDocRefusesSystemDocuments)
{
    mlx__GetInfoCurDoc_Response response;
    {
        // Runs before this test opens a document, to reach the case with no active document. Its
        // code 53 is also the one for system documents, so the texts are what tells the two apart.
        LxOGetInfoDoc order(response, false);
        order.Ejecutar();
        EXPECT_EQ(order.GetResultCode(), 53);
        EXPECT_EQ(order.GetResultText(), L"There is no active document.");
    }

    // Three pages differ from the fixture's default of two and from the 0 preset below, so the
    // count can come just from this document.
    LxDocument doc = Document(L"Info.indd", 3);
    const struct {
        const char* what;
        int documentId;
        bool readOnly;
        int code;
    } cases[] = {
        {"plain document", 0, false, 0},
        {"system document", 1234, false, 53},
        {"read-only copy of a system document", 1234, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(doc.SetDocumentId(c.documentId));
        doc.SetReadOnly(c.readOnly);
        mlx__GetInfoCurDoc_Response filled;
        // Preset so that a page count of 3 afterwards must have been written by the order.
        filled.m_NumPaginas = 0;
        LxOGetInfoDoc order(filled, false);
        order.Ejecutar();
        EXPECT_EQ(order.GetResultCode(), c.code);
        if (c.code == 0) {
            EXPECT_EQ(filled.m_NombreDoc, L"Info.indd");
            EXPECT_EQ(filled.m_NumPaginas, 3);
        } else {
            EXPECT_EQ(order.GetResultText(), L"This document is already in the system.");
            // A refused request leaves the name in the response empty, so the caller receives no
            // details of the document.
            EXPECT_EQ(filled.m_NombreDoc, L"");
        }
    }
}

} // namespace importdoctest
