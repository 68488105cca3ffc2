// The EI and editor-document jobs over loopback: the related editor document made (282),
// merged back (285) and used by "Make Document pdf" (236), with their failures, and
// "Place eis" (272).
#include "EngineJobHarness.h"
#include "document/LxDocument.h"
#include "SCCoreCommands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace eijobs {

using enginejobs::JobAnswer;

constexpr int kMakeDocumentPdf = 236;
constexpr int kPlaceEis = 272;
constexpr int kMakeRelatedEditor = 282;
constexpr int kMergeRelated = 285;
constexpr int kGetDocuments = 172;
constexpr int kPut = 180;

bool Has(const std::vector<int>& commands, int id) { return std::find(commands.begin(), commands.end(), id) != commands.end(); }

ovs__array* IntList(ovs__array& params, size_t slot, const std::vector<int>& values)
{
    ovs__array* list = params.GetOrCreateArrayAt(slot);
    for (int v : values) {
        list->Resize(list->__size + 1);
        list->SetIntAt(static_cast<size_t>(list->__size - 1), v);
    }
    return list;
}

// 285's parameters: document, editor document, user, preview, report, EIs, reject.
enginejobs::ParamsFill MergeParams(int documentId, const std::wstring& editor, bool report, bool reject,
                                   const std::vector<int>& eis = {})
{
    return [=](ovs__array& p) {
        p.SetIntAt(1, documentId);
        p.SetStringAt(3, editor);
        p.SetIntAt(4, 5);
        p.SetBoolAt(5, false);
        p.SetBoolAt(6, report);
        IntList(p, 7, eis);
        p.SetBoolAt(8, reject);
    };
}

// 236's parameters: document, no pairs, no preview, report as given, user, no EIs, editor document.
enginejobs::ParamsFill MakeDocumentPdfParams(int documentId, const std::wstring& editor, bool report = false)
{
    return [=](ovs__array& p) {
        p.SetIntAt(0, documentId);
        p.GetOrCreateArrayAt(1);
        p.SetBoolAt(2, false);
        p.SetBoolAt(3, report);
        p.SetIntAt(4, 5);
        IntList(p, 5, {});
        p.SetStringAt(6, editor);
    };
}

// Replaces the store's editor document 800 by bytes that download but are no package.
void BreakStoredPackage(const std::filesystem::path& store)
{
    std::ofstream(store / "files" / "ed800.terne", std::ios::binary | std::ios::trunc) << "not a package";
}

// Rewrites the store's editor document 800 with EI-21.xml's body nested 100,000 levels
// deep (a package of about 2 KB); its other EI stays as it was.
void DeepenStoredPackage(const std::filesystem::path& store)
{
    const std::filesystem::path package = store / "files" / "ed800.terne";
    const std::filesystem::path folder = store / "deep-package";
    std::filesystem::create_directories(folder);
    int status = -1;
    terntest::RunCapture("tar -xzf '" + package.string() + "' -C '" + folder.string() + "'", &status);
    ASSERT_EQ(status, 0);
    std::string deep = "<?xml version=\"1.0\"?><NEWS lastid=\"3\" nodeid=\"1\"><BODY nodeid=\"3\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<i>";
    for (int i = 0; i < 100000; ++i)
        deep += "</i>";
    deep += "</BODY></NEWS>";
    std::ofstream(folder / "EI-21.xml", std::ios::binary | std::ios::trunc) << deep;
    terntest::RunCapture("cd '" + folder.string() + "' && tar --format=pax -czf '" + package.string() + "' *", &status);
    ASSERT_EQ(status, 0);
}

class EngineEiJobsTest : public enginejobs::EngineJobTest {
protected:
    // Job 282 on document 301: the store then serves its package as "ed700.terne".
    void MakeEditorDocument()
    {
        const JobAnswer made = Run(kMakeRelatedEditor, [](ovs__array& p) { p.SetIntAt(0, 301); },
                                   SCMakeRelatedEditor::kSlotCount);
        ASSERT_EQ(made.status, SOAP_OK);
        ASSERT_FALSE(made.hasError) << terntest::Narrow(made.errorText);
        const std::vector<int> commands = ReceivedCommands();
        EXPECT_TRUE(Has(commands, 283) && Has(commands, 284));
        EXPECT_TRUE(Has(commands, 253)) << "the fetched document was not released";
        EXPECT_FALSE(LxDocument::ByDocumentId(301, 1).IsValid());
        ASSERT_FALSE(terntest::CoreServer().Demo()->EditorDocumentFile(700).empty());
    }
    std::filesystem::path Store() const { return std::filesystem::path(home.Path().string()) / "store"; }
    static void CloseDocument(int documentId)
    {
        LxDocument document = LxDocument::ByDocumentId(documentId, 1);
        if (document.IsValid())
            document.Close();
    }
};

TEST_F(EngineEiJobsTest, EditorDocumentMadeThenMergedBackAndPut)
{
    MakeEditorDocument();
    if (HasFatalFailure())
        return;

    const JobAnswer merged = Run(kMergeRelated, MergeParams(301, L"ed700.terne", true, true),
                                 SCMergeRelatedInDesignDoc::kSlotCount);
    ASSERT_EQ(merged.status, SOAP_OK);
    EXPECT_FALSE(merged.hasError) << terntest::Narrow(merged.errorText);
    EXPECT_EQ(merged.dataSlots, 2);
    EXPECT_TRUE(merged.overflow.empty()); // an empty EI list reports nothing and never fails
    EXPECT_TRUE(Has(ReceivedCommands(), kPut));
    // Outside engine mode the put keeps the document open.
    EXPECT_TRUE(LxDocument::ByDocumentId(301, 1).IsValid());
}

TEST_F(EngineEiJobsTest, EditorDocumentMadeThenMergedIntoADocumentPdf)
{
    MakeEditorDocument();
    if (HasFatalFailure())
        return;

    // The package merged by "Make Document pdf" with no preview and no report.
    const JobAnswer pdf = Run(kMakeDocumentPdf, MakeDocumentPdfParams(301, L"ed700.terne"),
                              SCMakeDocumentPDF::kSlotCount);
    ASSERT_EQ(pdf.status, SOAP_OK);
    EXPECT_FALSE(pdf.hasError) << terntest::Narrow(pdf.errorText);
    EXPECT_EQ(pdf.dataSlots, 2);
    EXPECT_TRUE(pdf.slot0Empty);
    EXPECT_TRUE(pdf.slot1Empty);
    std::vector<LxDocument> open; // the job closed the copy it fetched
    LxDocument::GetOpenDocumentsOfKind(1, open);
    EXPECT_TRUE(open.empty());
}

TEST_F(EngineEiJobsTest, EditorDocumentJobFailures)
{
    const struct {
        int command;
        int document;
        std::wstring editor;
        std::wstring error;
        bool fetches;
    } cases[] = {
        {kMakeDocumentPdf, 301, L"", L"Invalid editor document", false},
        {kMakeDocumentPdf, 301, L"../x.indd", L"Invalid editor document", false},
        {kMakeDocumentPdf, 301, L"/tmp/x.terne", L"Invalid editor document", false},
        {kMakeDocumentPdf, 999, L"ed700.terne", L"Invalid indesign document", true},
        {kMakeDocumentPdf, 301, L"none.terne", L"Error merging document Id: 301", true},
        {kMergeRelated, 301, L"..", L"Invalid editor document", false},
        {kMergeRelated, 999, L"ed700.terne", L"Document not found", true},
        {kMergeRelated, 301, L"none.terne", L"Error merging document Id: 301", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(terntest::Narrow(L"job " + std::to_wstring(c.command) + L" editor \"" + c.editor + L"\""));
        const JobAnswer answer =
            c.command == kMakeDocumentPdf
                ? Run(c.command, MakeDocumentPdfParams(c.document, c.editor), SCMakeDocumentPDF::kSlotCount)
                : Run(c.command, MergeParams(c.document, c.editor, true, false), SCMergeRelatedInDesignDoc::kSlotCount);
        ASSERT_EQ(answer.status, SOAP_OK);
        EXPECT_TRUE(answer.hasError);
        EXPECT_EQ(answer.errorCode, 36);
        EXPECT_EQ(answer.errorText, c.error);
        const std::vector<int> commands = ReceivedCommands();
        EXPECT_EQ(Has(commands, kGetDocuments), c.fetches);
        EXPECT_FALSE(Has(commands, kPut)) << "a failed job put something back";
        EXPECT_FALSE(LxDocument::ByDocumentId(c.document, 1).IsValid()) << "the document stayed open";
    }
}

// A package that downloads but does not merge fails both merging jobs with the error pair,
// and nothing is put back.
TEST_F(EngineEiJobsTest, APackageThatDoesNotMergePutsNothingBack)
{
    BreakStoredPackage(Store());
    for (int command : {kMergeRelated, kMakeDocumentPdf}) {
        SCOPED_TRACE("job " + std::to_string(command));
        const JobAnswer answer =
            command == kMergeRelated
                ? Run(command, MergeParams(301, L"ed800.terne", true, true, {21}), SCMergeRelatedInDesignDoc::kSlotCount)
                : Run(command, MakeDocumentPdfParams(301, L"ed800.terne", true), SCMakeDocumentPDF::kSlotCount);
        ASSERT_EQ(answer.status, SOAP_OK);
        EXPECT_TRUE(answer.hasError);
        EXPECT_EQ(answer.errorText, L"Error merging document Id: 301");
        const std::vector<int> commands = ReceivedCommands();
        EXPECT_TRUE(Has(commands, 49)) << "the package was not downloaded";
        EXPECT_FALSE(Has(commands, kPut));
        EXPECT_EQ(terntest::CoreServer().Demo()->DocumentVersion(301), 1);
        CloseDocument(301);
    }
}

// An EI content nested 100,000 levels deep in the package is refused and that EI skipped:
// the job merges the rest and puts the document back.
TEST_F(EngineEiJobsTest, APackageWithDeeplyNestedContentMergesWithoutIt)
{
    DeepenStoredPackage(Store());
    if (HasFatalFailure())
        return;
    const JobAnswer answer = Run(kMergeRelated, MergeParams(301, L"ed800.terne", true, false),
                                 SCMergeRelatedInDesignDoc::kSlotCount);
    ASSERT_EQ(answer.status, SOAP_OK);
    EXPECT_FALSE(answer.hasError) << terntest::Narrow(answer.errorText);
    EXPECT_TRUE(Has(ReceivedCommands(), kPut));
    CloseDocument(301);
}

TEST_F(EngineEiJobsTest, PlaceEisSkipsDocumentsThatAreNotOpenAndPutsTheOthersBack)
{
    const JobAnswer answer = Run(
        kPlaceEis,
        [](ovs__array& p) {
            ovs__array* list = p.GetOrCreateArrayAt(0);
            for (const auto& [ei, document] : {std::pair{21, 301}, std::pair{22, 999}}) {
                ovs__array record; // Append stores a copy
                record.Resize(3);
                record.SetIntAt(0, ei);
                record.SetIntAt(1, document);
                record.SetIntAt(2, 0);
                list->Append(&record);
            }
        },
        SCPlaceEis::kSlotCount);
    ASSERT_EQ(answer.status, SOAP_OK);
    EXPECT_FALSE(answer.hasError) << terntest::Narrow(answer.errorText);
    EXPECT_TRUE(Has(ReceivedCommands(), kPut));
    EXPECT_FALSE(LxDocument::ByDocumentId(301, 1).IsValid());
}

} // namespace eijobs
