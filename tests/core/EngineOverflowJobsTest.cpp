// The overflow reports of the merging jobs (285 and 236) over loopback, on a document whose
// EIs' tagged text runs past their frames: EI 22's headline by exactly the tolerance (the
// store's preference 27), EI 21's body by far more.
#include "EngineJobHarness.h"
#include "ITernLoginData.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/OvKdItemData.h"
#include "SCCoreCommands.h"
#include "TernCompression.h"
#include "TernServerCall.h"

#include "model/Compose.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace overflowjobs {

using enginejobs::JobAnswer;
namespace fs = std::filesystem;

constexpr int kMakeDocumentPdf = 236;
constexpr int kMergeRelated = 285;
constexpr int kPut = 180;
constexpr int kTolerance = 3;  // the store's preference 27
constexpr int kBodyExcess = 40; // EI 21's body, far over the tolerance

bool Has(const std::vector<int>& commands, int id) { return std::find(commands.begin(), commands.end(), id) != commands.end(); }

void IntList(ovs__array& params, size_t slot, const std::vector<int>& values)
{
    ovs__array* list = params.GetOrCreateArrayAt(slot);
    for (int v : values) {
        list->Resize(list->__size + 1);
        list->SetIntAt(static_cast<size_t>(list->__size - 1), v);
    }
}

class EngineOverflowJobsTest : public enginejobs::EngineJobTest {
protected:
    void SetUp() override
    {
        EngineJobTest::SetUp();
        if (HasFatalFailure())
            return;
        tags = host::InterfacePtr<ITernTagUtils>(session->GetWorkspace());
        ASSERT_TRUE(tags);
        // The tolerance as the login reads it from the preferences.
        TernServerCall call;
        SCGetPreferences preferences;
        ASSERT_TRUE(call.Execute(preferences, nullptr, ShowErrors::No));
        host::InterfacePtr<ITernLoginData> data(session->GetWorkspace());
        ASSERT_TRUE(data);
        data->SetPref27(preferences.GetInt(27));
        ASSERT_EQ(TernLoginData::Instance().GetPrefInt66(), kTolerance);
        const fs::path files = fs::path(home.Path().string()) / "store" / "files";
        WriteOverflowingDocument(files / "p301.indd");
        WriteLayoutOnlyPackage(files / "ed800.terne");
        (void)ReceivedCommands();
    }
    void TearDown() override
    {
        tags = {};
        CloseDocument(301);
        EngineJobTest::TearDown();
    }
    static void CloseDocument(int documentId)
    {
        LxDocument document = LxDocument::ByDocumentId(documentId, 1);
        if (document.IsValid())
            document.Close();
    }

    // Document 301 as the store serves it, its EIs' text overflowing on page 11.
    void WriteOverflowingDocument(const fs::path& file)
    {
        host::DocumentSetup setup;
        setup.pageWidth = 600;
        setup.pageHeight = 800;
        setup.pages = 2;
        setup.facingPages = true;
        setup.startPageNumber = 1;
        const host::UIDRef doc = session->NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        host::Page* page = doc.db->Get<host::Page>(host::GetDocument(doc.db)->Pages().at(0));
        OverflowingFrame(doc.db, page, {40, 40, 300, 70}, 22, 2, L"HEAD", kTolerance);
        OverflowingFrame(doc.db, page, {40, 160, 300, 190}, 21, 3, L"BODY", kBodyExcess);
        ASSERT_EQ(session->SaveDocumentAs(doc.db, file), host::kSuccess);
        ASSERT_EQ(session->CloseDocument(doc.db), host::kSuccess);
    }

    // The store's editor document for 301 with its pages and no EI: the merge leaves the
    // EIs' text as it is.
    static void WriteLayoutOnlyPackage(const fs::path& file)
    {
        const std::string document =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<TernEiDoc docid=\"800\" LastTextFlowId=\"0\" lastid=\"0\" auxid=\"0\" firstpageid=\"12\" ceid=\"1\" "
            "instpupid=\"40\" relateddocid=\"301\" version=\"1\"><LAYOUT><spread><PAGE x=\"0\" y=\"-400\" "
            "width=\"600\" height=\"800\" id=\"11\" idei=\"0\"/></spread><spread><PAGE x=\"-600\" y=\"-400\" "
            "width=\"600\" height=\"800\" id=\"12\" idei=\"0\"/></spread></LAYOUT><EIFILES/></TernEiDoc>";
        fs::remove(file);
        TernCompression archive(file.wstring());
        ASSERT_TRUE(archive.OpenForWrite());
        ASSERT_TRUE(archive.AddEntry(L"document.xml", document.data(), document.size()));
        ASSERT_TRUE(archive.Close());
    }

    // A text frame of the EI tagged as `node`, whose text (one data tag of that node) ends
    // `excess` characters past the last one the frame shows.
    void OverflowingFrame(host::Database* db, host::Page* page, host::PMRect bounds, int32_t eiId, int32_t node, const std::wstring& tag,
                          int32_t excess)
    {
        using namespace host;
        UID frame = kInvalidUID, storyUid = kInvalidUID;
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), kTextFrameBoss,
                                          page->InnerToParent().Transform(bounds), ItemShape::kRectangle, &frame),
                  kSuccess);
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid, frame), kSuccess);
        const UIDRef story(db, storyUid);
        std::wstring text;
        for (int i = 0; i < 30; ++i)
            text += L"Gales close the coast road again. ";
        ASSERT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        int32_t length = static_cast<int32_t>(text.size());
        for (int round = 0;; ++round) {
            ASSERT_LT(round, 5) << "the text's end does not settle";
            int32_t start = 0, span = 0;
            ASSERT_TRUE(Composer::FrameRange(db, frame, &start, &span));
            const int32_t end = start + span - 1 + excess;
            if (end == length)
                break;
            ASSERT_LT(end, length) << "the text is too short to overflow";
            ASSERT_EQ(TextCmds::DeleteText(story, end, length - end), kSuccess);
            length = end;
        }
        ASSERT_TRUE(Composer::IsOverset(db, storyUid));
        int32_t at = 0;
        ASSERT_EQ(tags->ApplyTagAttr(story, at, length, tags->CreateDataTagAttr(tag, node, 6, eiId)), 0);
        OvKdItemData record(UIDRef(db, frame));
        record.SetEiId(eiId);
        record.SetTagObjectType(6);
        record.SetTagObjectId(eiId);
        record.SetTagIndex(node);
        record.SetTagName(tag);
    }

    host::InterfacePtr<ITernTagUtils> tags;
};

// 285 on document 301 merged with the store's editor document, reporting and rejecting as
// each case says.
TEST_F(EngineOverflowJobsTest, MergeReportsAndRejectsOverflowAgainstTheTolerance)
{
    const struct {
        const char* name;
        std::vector<int> eis;
        bool report, reject;
        std::wstring error; // empty: succeeds and puts the document back
        std::vector<std::vector<int>> records;
    } cases[] = {
        // Equal to the tolerance: neither rejected nor left out of the report.
        {"equal", {22}, true, true, L"", {{22, 2, kTolerance}}},
        {"report only", {21, 22}, true, false, L"", {{21, 3, kBodyExcess}, {22, 2, kTolerance}}},
        // Rejecting without reporting fails and reports none.
        {"reject only", {22, 21}, false, true, L"Overflow texts", {}},
        // What was reported before the failure stays in the answer.
        {"report and reject", {22, 21}, true, true, L"Overflow texts", {{22, 2, kTolerance}}},
        {"empty list", {}, true, true, L"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JobAnswer answer = Run(
            kMergeRelated,
            [&](ovs__array& p) {
                p.SetIntAt(1, 301);
                p.SetStringAt(3, L"ed800.terne");
                p.SetIntAt(4, 5);
                p.SetBoolAt(5, false);
                p.SetBoolAt(6, c.report);
                IntList(p, 7, c.eis);
                p.SetBoolAt(8, c.reject);
            },
            SCMergeRelatedInDesignDoc::kSlotCount);
        ASSERT_EQ(answer.status, SOAP_OK);
        EXPECT_EQ(answer.errorText, c.error);
        EXPECT_EQ(answer.overflow, c.records);
        EXPECT_EQ(Has(ReceivedCommands(), kPut), c.error.empty());
        CloseDocument(301);
    }
}

// 236: an EI of the further list that is the document-side id of a pair is reported once,
// under the pair's reported id; the others under their own.
TEST_F(EngineOverflowJobsTest, DocumentPdfReportsAPairedEiOnceUnderItsReportedId)
{
    const JobAnswer answer = Run(
        kMakeDocumentPdf,
        [](ovs__array& p) {
            p.SetIntAt(0, 301);
            ovs__array pair; // Append stores a copy
            pair.Resize(3);
            pair.SetIntAt(0, 99);
            pair.SetIntAt(1, 22);
            pair.SetIntAt(2, 0);
            p.GetOrCreateArrayAt(1)->Append(&pair);
            p.SetBoolAt(2, false);
            p.SetBoolAt(3, true);
            p.SetIntAt(4, 5);
            IntList(p, 5, {22, 21});
            p.SetStringAt(6, L"ed800.terne");
        },
        SCMakeDocumentPDF::kSlotCount);
    ASSERT_EQ(answer.status, SOAP_OK);
    EXPECT_FALSE(answer.hasError) << terntest::Narrow(answer.errorText);
    EXPECT_TRUE(answer.slot0Empty);
    EXPECT_EQ(answer.overflow, (std::vector<std::vector<int>>{{99, 2, kTolerance}, {21, 3, kBodyExcess}}));
}

} // namespace overflowjobs
