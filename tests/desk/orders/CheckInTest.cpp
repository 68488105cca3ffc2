// The check-in of pages against the editorial-server stand-in.
#include "DeskSession.h"
#include "DemoValues.h"
#include "TernItemContainer.h"
#include "TernItemKinds.h"
#include "FramedBoxes.h"
#include "PrivilegesAnswer.h"
#include "ITernLoginData.h"
#include "LxODepositarPagina.h"
#include "document/OvKdPageData.h"
#include "ITernContentManager.h"
#include "document/ITernTagUtils.h"
#include "document/LxPageItem.h"
#include "ContentManager/LxXMLContent.h"
#include "PresetAnswer.h"
#include "TempHome.h"
#include "ContentAnswer.h"
#include "TernPrivileges.h"
#include "TestOutput.h"

#include "core/InterfacePtr.h"
#include "ui/ProgressRecorder.h"
#include "model/LayoutCmds.h"
#include "model/TextAttrClasses.h"
#include "model/TextCmds.h"
#include "output/PdfPresets.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <algorithm>
#include <memory>
#include <regex>
#include <cstdio>
#include <set>
#include <tuple>
#include <cstdlib>
#include <string>
#include <vector>

namespace checkintest {

namespace fs = boost::filesystem;

// The ids that the document on disk, the scripted answers and the expected requests share. They
// have to agree, or the order finds no page or EI to work on.
constexpr int kDocumentId = 42;
constexpr int kPageId = 345;
constexpr int kEiId = 21;

// One record of the synchronisation answer. The tests fill it by position in brace lists, so the
// member order matters; presetVersion stands last so that rows can leave it out and keep version
// 1.
struct SyncRow {
    int position = 1, pageId = kPageId, kind = 1, eiId = kEiId, extraEi = 0;
    int presetId = 7;
    std::wstring presetName = L"Proof";
    std::vector<int> further; // presets "Web<id>", version 1
    int presetVersion = 1;
};

// Scripts the answer to command 53: slot 0 holds one record per row, the other three slots fixed
// values.
ternpeers::StandinAnswer SyncAnswer(std::vector<SyncRow> rows)
{
    ternpeers::StandinAnswer answer;
    // The lambda runs when the server answers, long after this function has returned, so the rows
    // are captured by value.
    answer.fill = [rows](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(4);
        d.mData->SetIntAt(1, 0);
        d.mData->SetBoolAt(2, false);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (const SyncRow& r : rows) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(21);
            for (int i = 0; i < 21; ++i) // the wire ends a list at its first empty slot
                record->SetIntAt(i, 0);
            // The string slots overwrite the zeros set above, as do the ids and flags that follow;
            // slots not named here stay 0.
            record->SetStringAt(5, L"EI");
            record->SetStringAt(9, L"");
            record->SetIntAt(0, r.position);
            record->SetIntAt(1, r.pageId);
            record->SetIntAt(3, r.kind);
            record->SetIntAt(4, r.eiId);
            record->SetIntAt(6, r.presetId);
            record->SetStringAt(7, r.presetName);
            record->SetIntAt(8, r.presetVersion);
            record->SetBoolAt(10, false);
            record->SetIntAt(20, r.extraEi);
            // Slot 14 becomes a list even when the row has no further presets, and is then empty.
            ovs__array* further = record->GetOrCreateArrayAt(14);
            for (int id : r.further) {
                ovs__array* preset = soap_new_ovs__array(d.soap, -1);
                preset->Resize(5);
                preset->SetIntAt(0, id);
                // Preset 12 is called "Web12"; the preset answer queued for it in a test has to
                // carry the same name.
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

using terntest::PresetAnswer;

// The stage query's answer: one record per (id, type, verify, refuse bad styles).
struct StageRow {
    int id, type;
    // In these tests verify makes the order look for problems such as overflow text, and
    // refuseBadStyles turns a failed style check into a refusal instead of a question or a pass.
    bool verify, refuseBadStyles;
};
// Scripts the answer to command 121. All six slots of a record are set, so no gap cuts the list
// short.
ternpeers::StandinAnswer StageAnswer(std::vector<StageRow> rows)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [rows](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (const StageRow& r : rows) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(6);
            record->SetIntAt(0, r.id);
            record->SetIntAt(1, r.type);
            record->SetIntAt(2, 0);
            record->SetBoolAt(3, r.verify);
            record->SetBoolAt(4, r.refuseBadStyles);
            record->SetStringAt(5, L"stage");
            list->Append(record);
        }
    };
    return answer;
}

// The styles download's answer: one styles record without its master file.
ternpeers::StandinAnswer StylesWithoutMaster()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        // Only slots 0 and 1 are set. Slot 2, where StylesWithMaster places the file, stays empty,
        // so there is nothing to compare the document's styles with.
        record->Resize(6);
        record->SetIntAt(0, kDocumentId);
        record->SetIntAt(1, 3);
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    return answer;
}

// An error answer. How the code shows up depends on the step: a refused synchronisation ends the
// order with 17 itself, while a refused upload or check-in ends it with 36.
ternpeers::StandinAnswer Refusal(int code)
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = code;
    answer.errorText = L"refused";
    return answer;
}

int Count(const std::vector<int>& ids, int id)
{
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// A checked-out system document of one page (id 345) holding EI 21, with PDFs on.
struct CheckInDesk {
    // Sets up everything the order reads before it talks to the server: the file in the repository
    // folder of document 42, the ids on its pages, the EI table and the login preferences.
    explicit CheckInDesk(int pages = 1)
    {
        file = fs::path(desk.Repository().GetPagesPath(kDocumentId)) / "Page 1.indd";
        document = desk.NewSavedDocument(file, pages);
        EXPECT_TRUE(document.IsValid());
        EXPECT_TRUE(document.SetDocumentId(kDocumentId));
        document.SetKind(1);
        std::vector<LxPage> list;
        document.GetPages(list);
        // Pages get the ids 345, 346 and so on, but only the first one has an EI. Requesting page
        // 346 of a two-page document therefore gives "Nothing to checkin".
        for (size_t i = 0; i < list.size(); ++i) {
            OvKdPageData data(list[i].GetUIDRef());
            data.SetPageId(kPageId + static_cast<int>(i));
            data.SetExtraEiId(i == 0 ? kEiId : 0);
        }
        // The two flags return in slots 2 and 3 of the EI record sent at check-in. Tests that need
        // an EI which is not checked out pass false for both.
        document.SetEiInfo(kEiId, kEiId, kPageId, true, true);
        // Saved last, so that the file on disk carries the ids and the EI table too.
        EXPECT_TRUE(document.Save());
        host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
        login->SetPref3(true);        // page PDFs at check-in
        login->SetModelStarted(true); // TernCore has started
    }

    // A text frame on the first page whose story does not fit.
    void AddOverflowingFrame()
    {
        using namespace host;
        const UIDRef doc = document.GetUIDRef();
        UID frame = kInvalidUID, story = kInvalidUID;
        const UID spread = GetDocument(doc.db)->Spreads().front();
        // The bounds are left, top, right, bottom: a frame 150 pt wide and 20 pt high, far too low
        // for the thirty paragraphs inserted below.
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, spread), kTextFrameBoss, {50, 50, 200, 70},
                                          ItemShape::kRectangle, &frame),
                  kSuccess);
        ASSERT_EQ(TextCmds::NewStory(doc.db, &story, frame), kSuccess);
        std::wstring lines;
        for (int i = 0; i < 30; ++i)
            lines += L"line " + std::to_wstring(i) + L"\r";
        ASSERT_EQ(TextCmds::InsertText(UIDRef(doc.db, story), 0, lines), kSuccess);
    }

    // Declared before the document so that the session is destroyed after it.
    terntest::DeskSession desk;
    fs::path file;
    LxDocument document;
};

// Runs the order to its end and takes the requests the server has recorded. Tests that loop over
// cases empty that record and the script first, or requests from an earlier case would be counted
// again.
std::vector<ternpeers::StandinRequest> RunCheckIn(LxODepositarPagina& order)
{
    order.Ejecutar();
    return terntest::DeskServer().Requests();
}

// The command numbers in the order received. Requests without a parsed message are left out, so an
// index into this list need not fit the request list.
std::vector<int> Ids(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<int> ids;
    for (const auto& r : requests)
        if (r.request)
            ids.push_back(r.request->mCommandType);
    return ids;
}

// True when the shell command exits with 0; a tool that is not installed counts as a refusal.
// Callers quote the paths, since names such as "Page 1_345OP_(P12).pdf" hold spaces and brackets.
bool ToolAccepts(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The first page's width in points as pdfinfo reports it; -1 when it cannot say.
double PdfInfoWidth(const fs::path& pdf)
{
    FILE* pipe = popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1;
    char line[512];
    double width = -1;
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "Page size: %lf", &width) == 1)
            break;
    pclose(pipe);
    return width;
}

} // namespace checkintest

using namespace checkintest;

// Follows one successful check-in from the command order through the uploaded files and the final
// record to what remains on disk.
TEST(CheckIn, MainRoadSendsFilesAndRecordsThenClosesTheDocument)
{
    CheckInDesk env;
    auto& server = terntest::DeskServer();
    // Preset 7 is both the main preset and in the further list, and is fetched once: two preset
    // answers are enough for 7 and 12.
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 7, L"Proof", {7, 12}}}));
    server.Queue(113, PresetAnswer(7, L"Proof"));
    server.Queue(113, PresetAnswer(12, L"Web12"));

    host::InterfacePtr<ITernLoginData>(env.desk.session.GetWorkspace())->SetPref14(72); // optimised copies

    LxODepositarPagina order(false, false, true, true);
    // The second argument says whether the document stays checked out; false lets it close at the
    // end.
    order.AddRequestedPage(kPageId);
    host::ProgressRecorder progress;
    const auto requests = RunCheckIn(order);
    EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();
    // The progress bar's title and steps are the catalogue's English texts.
    ASSERT_FALSE(progress.Lines().empty());
    EXPECT_EQ(progress.Lines().front().rfind("TaskProgressBar#1(\"Check in\"", 0), 0u) << progress.Lines().front();
    for (const std::string& line : progress.Lines())
        EXPECT_EQ(line.find("ando"), std::string::npos) << line; // Generando, Sincronizando...

    const std::vector<int> ids = Ids(requests);
    ASSERT_GE(ids.size(), 6u);
    // Without the content fetches the run starts with the stage query, the styles download, the
    // image preferences and the synchronisation, in that order.
    std::vector<int> head; // EI contents not cached yet are fetched (112) on the way
    for (int id : ids)
        if (id != 112 && head.size() < 4)
            head.push_back(id);
    EXPECT_EQ(head, (std::vector<int>{121, 140, 120, 53}));
    EXPECT_EQ(ids.back(), 50);
    std::string commandList;
    for (int id : ids)
        commandList += std::to_string(id) + "\n";
    terntest::KeepOutput("desk/checkin", "commands.txt", commandList);
    // 74 is the unlock sent after a failure, so a successful run must not contain it.
    EXPECT_EQ(Count(ids, 74), 0);

    std::vector<std::string> saved;
    for (const auto& r : requests)
        for (const std::string& f : r.savedFiles)
            saved.push_back(f);
    // Looks an upload up by its file name alone, since the folder the server saved it in does not
    // matter. An empty path means it was not sent.
    auto savedNamed = [&](const std::string& name) {
        for (const std::string& f : saved)
            if (fs::path(f).filename() == name)
                return fs::path(f);
        return fs::path();
    };
    // The first name is the page in its main preset; the second carries the further preset's
    // number, P12.
    for (const char* pdf : {"Page 1_345.pdf", "Page 1_345OP_(P12).pdf"}) {
        const fs::path got = savedNamed(pdf);
        ASSERT_FALSE(got.empty()) << pdf;
        EXPECT_TRUE(ToolAccepts("pdfinfo '" + got.string() + "'")) << pdf;
        terntest::KeepOutputFile("desk/checkin", pdf, got);
    }
    const fs::path package = savedNamed("Page 1.zip");
    terntest::KeepOutputFile("desk/checkin", "Page 1.zip", package);
    ASSERT_FALSE(package.empty());
    EXPECT_TRUE(ToolAccepts("unzip -t '" + package.string() + "'"));
    EXPECT_FALSE(savedNamed("Page 1.indd").empty());
    // Whether an optimised copy was written is read from the uploads, and the expected upload
    // count and preview kinds below follow from it.
    const bool optimised = !savedNamed("Page 1_345LR.pdf").empty();
    // The document, the content package, two PDFs and the optimised copy when written.
    EXPECT_EQ(Count(ids, 277), optimised ? 5 : 4);

    // SCCheckIn: kept checked out no, the document record, its EI, 2 in slot 14, the
    // previews (the optimised copy only when written), the synchronised page, the
    // content package as content file of the document.
    const ovs__array* params = requests.back().request->mParams;
    ASSERT_TRUE(params);
    EXPECT_FALSE(params->GetBoolAt(0));
    ASSERT_TRUE(params->GetArrayAt(1));
    EXPECT_EQ(params->GetArrayAt(1)->GetIntAt(0), kDocumentId);
    EXPECT_EQ(params->GetArrayAt(1)->GetStringAt(2), L"Page 1.indd");
    EXPECT_EQ(params->GetArrayAt(1)->GetIntAt(3), 1);
    ASSERT_TRUE(params->GetArrayAt(10));
    ASSERT_EQ(params->GetArrayAt(10)->__size, 1);
    EXPECT_EQ(params->GetArrayAt(10)->GetArrayAt(0)->GetIntAt(0), kEiId);
    EXPECT_TRUE(params->GetArrayAt(10)->GetArrayAt(0)->GetBoolAt(2));
    EXPECT_TRUE(params->GetArrayAt(10)->GetArrayAt(0)->GetBoolAt(3));
    EXPECT_EQ(params->GetIntAt(14), 2);
    ASSERT_TRUE(params->GetArrayAt(15));
    std::vector<int> kinds;
    for (int i = 0; i < params->GetArrayAt(15)->__size; ++i)
        kinds.push_back(params->GetArrayAt(15)->GetArrayAt(i)->GetIntAt(5));
    // The previews keep a fixed order: the main page PDF (1), the optimised copy (3) when there is
    // one, then the further preset's PDF (2).
    EXPECT_EQ(kinds, optimised ? (std::vector<int>{1, 3, 2}) : (std::vector<int>{1, 2}));
    const int recordedWidth = params->GetArrayAt(15)->GetArrayAt(0)->GetIntAt(3);
    EXPECT_GT(recordedWidth, 0);
    // The record holds the width in hundredths of a point, so 59528 stands for 595.28 pt. One
    // point of tolerance covers rounding between the record and the PDF.
    EXPECT_NEAR(PdfInfoWidth(savedNamed("Page 1_345.pdf")), recordedWidth / 100.0, 1.0);
    if (optimised) {
        EXPECT_TRUE(ToolAccepts("pdfinfo '" + savedNamed("Page 1_345LR.pdf").string() + "'"));
    }
    ASSERT_TRUE(params->GetArrayAt(16));
    EXPECT_EQ(params->GetArrayAt(16)->__size, 1);
    ASSERT_TRUE(params->GetArrayAt(19));
    ASSERT_EQ(params->GetArrayAt(19)->__size, 1);
    // A content file record names its owner by kind and id, then the file: 7 is used for the
    // document here, 6 for an EI in the preview test.
    EXPECT_EQ(params->GetArrayAt(19)->GetArrayAt(0)->GetIntAt(0), 7);
    EXPECT_EQ(params->GetArrayAt(19)->GetArrayAt(0)->GetIntAt(1), kDocumentId);
    EXPECT_EQ(params->GetArrayAt(19)->GetArrayAt(0)->GetStringAt(2), L"Page 1.zip");

    // The local copy is kept; with no EI left in use the document closes (its folder is
    // removed by TernCore's document responder once closed).
    EXPECT_TRUE(fs::exists(fs::path(env.desk.Repository().GetPagesCopyPath(kDocumentId)) / "Page 1-1.indd"));
    // Opening the wrapper by path gives a valid object only while the document is open, as the
    // test of a kept document also shows.
    EXPECT_FALSE(LxDocument(env.file.wstring()).IsValid());
    // The page PDF and the package were only made for the upload and must be gone from the local
    // folders.
    EXPECT_FALSE(fs::exists(fs::path(env.desk.Repository().GetPdfPath()) / "Page 1_345.pdf"));
    EXPECT_FALSE(fs::exists(fs::path(env.desk.Repository().GetTempPath()) / "Page 1.zip"));
}

// The order's commands go over the connection its server call keeps, the calls made
// while it is held (EI content fetches, presets, nested two deep at most) over one
// more per level; each EI's content is fetched once.
TEST(CheckIn, CommandsShareAFewConnectionsAndFetchEachContentOnce)
{
    CheckInDesk env;
    const int eis[] = {kEiId, kEiId + 1, kEiId + 2};
    for (int ei : eis)
        env.document.SetEiInfo(ei, ei, kPageId, true, true);
    // Saved again because the two added EIs came after the desk's own save.
    ASSERT_TRUE(env.document.Save());
    auto& server = terntest::DeskServer();
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 7, L"Proof", {}}}));
    server.Queue(113, PresetAnswer(7, L"Proof"));
    // One answer per EI with its own id; a repeated fetch would raise the count of 112 above
    // three.
    for (int ei : eis)
        server.Queue(112, terntest::ContentAnswer("<ei lastid='1'><p nodeid='1'>text</p></ei>", ei));
    // The server is shared between tests, so only connections accepted after this point are
    // counted.
    const int accepted = server.AcceptedConnections();

    LxODepositarPagina order(false, false, true, true);
    order.AddRequestedPage(kPageId);
    const std::vector<int> ids = Ids(RunCheckIn(order));
    EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();
    EXPECT_EQ(Count(ids, 112), 3);
    EXPECT_EQ(ids.back(), 50);
    // One connection for the order plus one for each of two nested levels makes three, however
    // many commands were sent.
    EXPECT_LE(server.AcceptedConnections() - accepted, 3) << ids.size() << " commands";
}

// Each case breaks the run at one step. The order may send the unlock (74) only once the
// synchronisation has succeeded; before that it ends without one.
TEST(CheckIn, FailuresEndWithTheirResultAndUnlockOnlyAfterTheSynchronisation)
{
    struct Case {
        const char* name;
        int page;            // requested page
        int refuseCommand;   // 0: none
        // Counts requests of the same command. For uploads (277) the document is 1, the content
        // package 2 and the page PDF 3.
        int refuseAt;        // which request of that command is refused (1 = the first)
        int code;            // expected result
        std::wstring text;   // expected in the result text
        bool unlocked;       // 74 sent
        bool checkInSent;    // 50 sent
    };
    const std::vector<Case> cases = {
        {"no document", 999, 0, 1, 38, L"", false, false},
        {"nothing to check in", kPageId + 1, 0, 1, 36, L"Nothing to checkin", false, false},
        {"stage information refused", kPageId, 121, 1, 36, L"refused", false, false},
        {"styles download refused", kPageId, 140, 1, 36, L"refused", false, false},
        {"synchronisation refused", kPageId, 53, 1, 17, L"refused", false, false},
        {"document upload refused", kPageId, 277, 1, 36, L"PaginaInDesign", true, false},
        {"content package upload refused", kPageId, 277, 2, 36, L"AdjuntoContenido", true, false},
        {"page PDF upload refused", kPageId, 277, 3, 36, L"PrevioPDF", true, false},
        {"check-in refused", kPageId, 50, 1, 36, L"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two pages, because the "nothing to check in" case needs a page that exists but holds no
        // EI.
        CheckInDesk env(2);
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        // Queued answers are used in order, so a good answer to 53 must not stand before the
        // refusal in the case that refuses the synchronisation.
        if (c.refuseCommand != 53) {
            server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 7, L"Proof", {}}}));
            server.Queue(113, PresetAnswer(7, L"Proof"));
        }
        if (c.refuseCommand != 0) {
            // Plain answers let the earlier requests of the command through: with refuseAt 3, two
            // are queued and the third request meets the refusal.
            for (int i = 1; i < c.refuseAt; ++i)
                server.Queue(c.refuseCommand, ternpeers::StandinAnswer());
            server.Queue(c.refuseCommand, Refusal(17));
        }
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(c.page);
        const std::vector<int> ids = Ids(RunCheckIn(order));
        EXPECT_EQ(order.GetResultCode(), c.code);
        // An empty expected text is found in any result text, so those cases check only the code
        // and the commands.
        EXPECT_NE(order.GetResultText().find(c.text), std::wstring::npos) << order.GetResultText();
        EXPECT_EQ(Count(ids, 74), c.unlocked ? 1 : 0);
        EXPECT_EQ(Count(ids, 50), c.checkInSent ? 1 : 0);
        // Both cases are decided from the local documents alone, so the server must not have been
        // asked anything.
        if (c.code == 38 || (c.code == 36 && c.text == L"Nothing to checkin")) {
            EXPECT_TRUE(ids.empty());
        }
    }
}

// A content package without its PDF is not sent: the check-in ends before any upload,
// reports the failure and unlocks the document.
TEST(CheckIn, ContentPackageWithoutItsPdfEndsTheCheckInBeforeAnyUpload)
{
    CheckInDesk env;
    host::IPdfExportPresetList* presets = host::PdfPresets::List();
    ASSERT_NE(presets, nullptr);
    // Without this export preset the package's PDF cannot be made, while the page PDFs with their
    // own preset are unaffected.
    ASSERT_EQ(host::PdfPresets::RemovePreset(presets->IndexOf(LxDocument::kContentPdfPreset)), host::kSuccess);
    auto& server = terntest::DeskServer();
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 7, L"Proof", {}}}));
    server.Queue(113, PresetAnswer(7, L"Proof"));

    LxODepositarPagina order(false, false, true, true);
    order.AddRequestedPage(kPageId);
    const std::vector<int> ids = Ids(RunCheckIn(order));
    EXPECT_EQ(order.GetResultCode(), 36);
    EXPECT_NE(order.GetResultText().find(L"content package"), std::wstring::npos) << order.GetResultText();
    EXPECT_EQ(Count(ids, 277), 0);
    EXPECT_EQ(Count(ids, 50), 0);
    // The synchronisation had already succeeded, so this failure has to unlock the document.
    EXPECT_EQ(Count(ids, 74), 1);
    // The unfinished package must not stay behind in the temporary folder.
    EXPECT_FALSE(fs::exists(fs::path(env.desk.Repository().GetTempPath()) / "Page 1.zip"));
}

// The server's answer decides which page ids and EIs the document keeps. The second page starts as
// 17 with EI 30, and the table also lists EI 31.
TEST(CheckIn, SynchronisationRewritesPageRecordsAndTheEiTable)
{
    CheckInDesk env(2);
    // Page 2 is old page 17 with extra EI 30; the server renumbers it 23.
    std::vector<LxPage> pages;
    env.document.GetPages(pages);
    {
        OvKdPageData data(pages[1].GetUIDRef());
        data.SetPageId(17);
        data.SetExtraEiId(30);
    }
    // Two EIs that must leave the table: 30 belongs to the page whose record comes back without an
    // EI, 31 is named by a record of kind 2 with no position.
    env.document.SetEiInfo(30, 30, 17, false, false);
    env.document.SetEiInfo(31, 31, kPageId, false, false);
    auto& server = terntest::DeskServer();
    // Records are matched to pages by position, not by id: position 2 carries 23 and so renames
    // page 17.
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}},
                                 {2, 23, 0, 0, 0, 0, L"", {}},
                                 {0, 0, 2, 31, 0, 0, L"", {}}}));
    server.Queue(50, Refusal(17)); // stop before the document closes

    LxODepositarPagina order(false, false, true, true);
    order.AddRequestedPage(kPageId);
    const auto requests = RunCheckIn(order);
    // The request names every page of the document by position and id.
    auto sync = std::find_if(requests.begin(), requests.end(),
                             [](const auto& r) { return r.request && r.request->mCommandType == 53; });
    ASSERT_NE(sync, requests.end());
    ASSERT_TRUE(sync->request->mParams);
    ovs__array* sent = sync->request->mParams->GetArrayAt(2);
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->__size, 2);
    for (int i = 0; i < 2; ++i) {
        ovs__array* record = sent->GetArrayAt(static_cast<size_t>(i));
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(record->GetIntAt(0), i + 1); // position from 1
        EXPECT_EQ(record->GetIntAt(1), i == 0 ? kPageId : 17);
    }
    std::set<int32_t> eis;
    env.document.GetEiIds(eis);
    // Only the EI confirmed for page 345 is left.
    EXPECT_EQ(eis, (std::set<int32_t>{kEiId}));
    EXPECT_EQ(LxPage(pages[1]).GetPageId(), 23);
    OvKdPageData second(pages[1].GetUIDRef());
    // The answer's position 2 is stored as 1.
    EXPECT_EQ(second.GetPageNumber(), 1); // zero-based position
}

TEST(CheckIn, MainPresetIsNotRepeatedAmongTheFurtherOnes)
{
    CheckInDesk env;
    auto& server = terntest::DeskServer();
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 7, L"Proof", {7, 12}}}));
    server.Queue(113, PresetAnswer(7, L"Proof"));
    // Answers are queued per command, so the main preset takes the first and preset 12 meets this
    // refusal.
    server.Queue(113, Refusal(17)); // the further preset cannot be had
    LxODepositarPagina order(false, false, true, true);
    order.AddRequestedPage(kPageId);
    const std::vector<int> ids = Ids(RunCheckIn(order));
    ASSERT_EQ(order.GetPageAltPresets().count(kPageId), 1u);
    // The further list of the page holds 12 alone; 7 was dropped because it is already the main
    // preset.
    EXPECT_EQ(order.GetPageAltPresets().at(kPageId).size(), 1u);
    EXPECT_EQ(order.GetPageAltPresets().at(kPageId).front().id, 12);
    // A preset that cannot be fetched has a result code of its own. It fails after the
    // synchronisation, hence one unlock and no check-in.
    EXPECT_EQ(order.GetResultCode(), 20);
    EXPECT_EQ(Count(ids, 74), 1);
    EXPECT_EQ(Count(ids, 50), 0);
}

// After each record every further preset collected so far is made sure of again: page 2's
// main preset, of the same name as page 1's further preset "Web15" but another version,
// replaces it, and page 1's comes back.
TEST(CheckIn, FurtherPresetsOfEarlierPagesAreEnsuredAgainAfterEachRecord)
{
    CheckInDesk env(2);
    auto& server = terntest::DeskServer();
    // The main preset 16 bears the name that page 1's further preset 15 is stored under. With
    // version 2 the installed version 1 does not count as the same preset.
    SyncRow second{2, kPageId + 1, 0, 0, 0, 16, L"Web15", {}};
    second.presetVersion = 2;
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 7, L"Proof", {15}}, second}));
    server.Queue(113, PresetAnswer(7, L"Proof"));
    server.Queue(113, PresetAnswer(15, L"Web15"));
    server.Queue(113, PresetAnswer(16, L"Web15"));
    // A second answer for preset 15, needed because fetching 16 has overwritten it.
    server.Queue(113, PresetAnswer(15, L"Web15"));
    server.Queue(50, Refusal(17)); // stop before the document closes
    LxODepositarPagina order(false, false, true, true);
    order.AddRequestedPage(kPageId);
    const auto requests = RunCheckIn(order);
    std::vector<int> asked;
    for (const auto& r : requests)
        if (r.request && r.request->mCommandType == 113)
            asked.push_back(r.request->mParams->GetIntAt(0));
    // Record 1 fetches 7 and 15. Record 2 fetches 16, after which the check of the collected
    // further presets finds 15 replaced and fetches it again.
    EXPECT_EQ(asked, (std::vector<int>{7, 15, 16, 15}));
    EXPECT_EQ(Count(Ids(requests), 50), 1) << order.GetResultText();
}

// Overflowing text stops the check-in only when the stage query marks the page for verification;
// otherwise the same document goes on to the synchronisation unnoticed.
TEST(CheckIn, ProblemsOfCheckedPagesStopWithoutThePrivilege)
{
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "page to check" : "no page to check");
        CheckInDesk env;
        env.AddOverflowingFrame();
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        if (checked)
            server.Queue(121, StageAnswer({{kPageId, 5, true, false}}));
        // Queued in both rounds, but the checked round ends before it is used.
        server.Queue(53, Refusal(17)); // ends an unchecked run early
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(kPageId);
        const std::vector<int> ids = Ids(RunCheckIn(order));
        if (checked) {
            // The order ends after the stage query, before the styles download.
            EXPECT_EQ(ids, std::vector<int>{121});
            // A stop that the user was told about in a message is not a failure, so the result
            // stays 0.
            EXPECT_EQ(order.GetResultCode(), 0);
            EXPECT_EQ(env.desk.Messages(),
                      std::vector<std::wstring>{
                          L"There are some problems:\n- There are overflow texts.\nYou can not check in."});
        } else {
            EXPECT_EQ(Count(ids, 53), 1);
            EXPECT_TRUE(env.desk.Messages().empty());
        }
    }
}

// TernDesk's privileges bound to the test's session and loaded from the stand-in.
struct GrantedPrivilege {
    // The answer is queued before Load asks for it. The pair sent to the server has the privilege
    // first, the reverse of the parameters here.
    GrantedPrivilege(int groupKey, int privilege)
    {
        terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer({{privilege, groupKey}}));
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
    }
    // The privileges are one shared instance bound to the session of the test. Declare this after
    // the CheckInDesk, so that it is closed while that session still exists and nothing carries
    // over to the next test.
    ~GrantedPrivilege() { TernPrivileges::Instance().Close(); }
};

TEST(CheckIn, WithThePrivilegeProblemsAskAndYesGoesOn)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        CheckInDesk env;
        env.AddOverflowingFrame();
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        // The privilege is granted for the document's own group key; the check below confirms that
        // the order will find it.
        GrantedPrivilege granted(env.document.GetCeId(), 1122);
        ASSERT_TRUE(TernPrivileges::Instance().HasPrivilege(1122, env.document.GetCeId(), env.document.GetStageId()));
        (void)server.Requests();
        server.Queue(121, StageAnswer({{kPageId, 5, true, false}}));
        server.Queue(53, Refusal(17)); // ends the run once past the checks
        // The dialog's answer has to be waiting before the run: 1 is yes, 0 is no.
        env.desk.dialogs.answers.push_back(yes ? 1 : 0);
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(kPageId);
        const std::vector<int> ids = Ids(RunCheckIn(order));
        EXPECT_EQ(env.desk.Messages(),
                  std::vector<std::wstring>{
                      L"There are some problems:\n- There are overflow texts.\nDo you want to check in anyway?"});
        EXPECT_EQ(Count(ids, 53), yes ? 1 : 0);
        // With yes the run gets as far as the refused synchronisation and ends with 17. With no it
        // stops at the question, which counts as 0.
        EXPECT_EQ(order.GetResultCode(), yes ? 17 : 0);
    }
}

// The styles record comes without its master file, so no comparison can be made. The order then
// refuses with a message when the check is mandatory and goes on silently when it is optional.
TEST(CheckIn, UnverifiableStylesRefuseOnlyAMandatoryCheck)
{
    for (const bool mandatory : {true, false}) {
        SCOPED_TRACE(mandatory ? "mandatory" : "optional");
        CheckInDesk env;
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        // verify is off here, so only the style check can stop the run.
        server.Queue(121, StageAnswer({{kPageId, 5, false, mandatory}}));
        server.Queue(140, StylesWithoutMaster());
        server.Queue(53, Refusal(17));
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(kPageId);
        const std::vector<int> ids = Ids(RunCheckIn(order));
        EXPECT_EQ(Count(ids, 53), mandatory ? 0 : 1);
        EXPECT_EQ(env.desk.Details(),
                  mandatory ? std::vector<std::wstring>{L"The document styles could not be verified."}
                            : std::vector<std::wstring>{});
    }
}

// The styles download's answer: one styles record with its master file attached.
ternpeers::StandinAnswer StylesWithMaster(const std::string& master)
{
    ternpeers::StandinAnswer answer;
    answer.fillWithFiles = [master](ovs__CResponseData& d,
                                    const std::function<xsd__anyType*(const std::string&)>& makeFile) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(6);
        record->SetIntAt(0, kDocumentId);
        record->SetIntAt(1, 3);
        // Placed, not SetAt: a copy would not carry the file's stream.
        auto* attached = static_cast<ovs__attachedDataFile*>(makeFile(master));
        attached->SetName(fs::path(master).filename().wstring());
        record->__ptr[2] = attached;
        // Fills the slots after the file, because an empty slot would end the record on the wire.
        // It has to come after the file is placed.
        record->FillEmpty();
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    return answer;
}

TEST(CheckIn, DifferingStylesRefuseAMandatoryCheckAndAskOtherwise)
{
    // A mandatory check refuses without asking. An optional one leaves the decision to the user,
    // so the answer matters only there.
    struct Case {
        const char* name;
        bool mandatory;
        int answer; // to the question, when asked
        bool goesOn;
    };
    // goesOn is judged by whether the synchronisation is sent at all; its refusal then ends the
    // run.
    for (const Case& c : {Case{"mandatory", true, 0, false}, Case{"optional, no", false, 0, false},
                          Case{"optional, yes", false, 1, true}}) {
        SCOPED_TRACE(c.name);
        CheckInDesk env;
        // The master's "Body" is 8 pt; the document's own is 12 pt.
        const fs::path masterFile = env.desk.home.Path() / "staging" / "styles.indd";
        {
            LxDocument master = env.desk.NewSavedDocument(masterFile, 1);
            ASSERT_TRUE(master.IsValid());
            host::UID made = host::kInvalidUID;
            ASSERT_EQ(host::TextCmds::NewStyle(master.GetUIDRef().db, true, L"Body",
                                               {{host::kTextAttrPointSizeBoss, 8.0}}, 0, 0, &made),
                      host::kSuccess);
            ASSERT_TRUE(master.Save());
            master.Close();
        }
        host::UID own = host::kInvalidUID;
        // The same style name with another point size, 12 against 8, so the comparison finds a
        // modified style and not a missing one.
        ASSERT_EQ(host::TextCmds::NewStyle(env.document.GetUIDRef().db, true, L"Body",
                                           {{host::kTextAttrPointSizeBoss, 12.0}}, 0, 0, &own),
                  host::kSuccess);
        env.desk.dialogs.answers.push_back(c.answer);

        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        server.Queue(121, StageAnswer({{kPageId, 5, false, c.mandatory}}));
        server.Queue(140, StylesWithMaster(masterFile.string()));
        server.Queue(53, Refusal(17));
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(kPageId);
        const std::vector<int> ids = Ids(RunCheckIn(order));
        EXPECT_EQ(Count(ids, 53), c.goesOn ? 1 : 0);
        const std::vector<std::wstring> details = env.desk.Details();
        // The report of differing styles is shown once in each case, whether or not the user may
        // go on.
        ASSERT_EQ(details.size(), 1u);
        EXPECT_NE(details[0].find(L"Body"), std::wstring::npos) << "the report names the modified style";
        const std::vector<std::wstring> messages = env.desk.Messages();
        ASSERT_FALSE(messages.empty());
        // rfind with position 0 tests only the start of the message: a flat refusal when
        // mandatory, the opening of the question otherwise.
        EXPECT_EQ(messages.back().rfind(c.mandatory ? L"You can not checkin" : L"This document contains", 0), 0u)
            << messages.back();
    }
}

// A text frame on the first page whose story `text` is tagged for node 3 of EI 21.
void AddTaggedText(CheckInDesk& env, const std::wstring& text)
{
    using namespace host;
    const UIDRef doc = env.document.GetUIDRef();
    UID frame = kInvalidUID, story = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads().front()), kTextFrameBoss,
                                      {50, 300, 300, 400}, ItemShape::kRectangle, &frame),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStory(doc.db, &story, frame), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(doc.db, story), 0, text), kSuccess);
    InterfacePtr<ITernTagUtils> tags(env.desk.session.GetWorkspace());
    ASSERT_TRUE(tags);
    int32_t at = 0;
    // The range runs over the full length, 11 characters for "Pushed text". The tag's numbers are
    // node 3, kind 6 for an EI, and EI id 21.
    ASSERT_EQ(tags->ApplyTagAttr(UIDRef(doc.db, story), at, static_cast<int32_t>(text.size()),
                                 tags->CreateDataTagAttr(L"Tag", 3, 6, kEiId)),
              kSuccess);
    // Written to disk, so that the file holds the tagged text as well.
    ASSERT_TRUE(env.document.Save());
}

// The content XML sent for the EI in SCCheckIn (empty when none).
std::string SentEiContent(const std::vector<ternpeers::StandinRequest>& requests, int eiId)
{
    // Only a run that ended with the check-in has content to show. After an earlier stop the last
    // request is another command and the result is empty.
    if (requests.empty() || !requests.back().request || requests.back().request->mCommandType != 50)
        return {};
    const ovs__array* eis = requests.back().request->mParams->GetArrayAt(10);
    for (int i = 0; eis && i < eis->__size; ++i) {
        const ovs__array* ei = eis->GetArrayAt(i);
        int count = 0;
        if (ei && ei->GetIntAt(0) == eiId)
            if (const unsigned char* bytes = ei->GetBinaryAt(13, count))
                return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    }
    return {};
}

// Before the problems check the tagged texts are pushed into the EI contents: an EI content
// not cached yet is fetched (112) once, a cached one not at all, and login preference 16
// turns the push off.
TEST(CheckIn, TaggedTextsArePushedIntoTheEiContentsBeforeTheChecks)
{
    // Node 3 is the one AddTaggedText tags, so a successful push replaces "Old text" in it.
    const std::string serverContent = "<ei lastid='9'><p nodeid='3' nodeType='text'>Old text</p></ei>";
    struct Case {
        const char* name;
        bool cached, pushOff;
        // Fetches of content seen before the styles download; later ones are not limited by this
        // test.
        int fetchesBeforeChecks;
    };
    for (const Case& c : {Case{"not cached", false, false, 1}, Case{"cached", true, false, 0},
                          Case{"push off", false, true, 0}}) {
        SCOPED_TRACE(c.name);
        CheckInDesk env;
        AddTaggedText(env, L"Pushed text");
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        server.Queue(112, terntest::ContentAnswer(serverContent, kEiId));
        if (c.cached) {
            host::InterfacePtr<ITernContentManager> contents(env.desk.session.GetWorkspace());
            ASSERT_TRUE(contents);
            // Loads the content through the manager and so spends the queued 112 answer before the
            // order starts.
            LxXMLContent* content = contents->GetContent(6, kEiId, true, false);
            ASSERT_NE(content, nullptr);
            // Gives back this test's reference only. The case expects no further fetch, so the
            // content has to stay in the manager's cache.
            content->Release();
            (void)server.Requests();
        }
        host::InterfacePtr<ITernLoginData>(env.desk.session.GetWorkspace())->SetPref16(c.pushOff);
        // Preset id 0 with an empty name: the page needs no preset, so no answer for 113 has to be
        // queued.
        server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}}}));
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(kPageId);
        const auto requests = RunCheckIn(order);
        EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();
        const std::vector<int> ids = Ids(requests);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.front(), 121);
        const auto styles = std::find(ids.begin(), ids.end(), 140);
        ASSERT_NE(styles, ids.end());
        // Everything before the styles download (140) belongs to the push, which is why the count
        // stops there.
        EXPECT_EQ(std::count(ids.begin(), styles, 112), c.fetchesBeforeChecks);
        const std::string sent = SentEiContent(requests, kEiId);
        // The pushed text must be in the sent content exactly when the push is on.
        EXPECT_EQ(sent.find("Pushed text") != std::string::npos, !c.pushOff) << sent;
        if (!c.pushOff) {
            // The node's text is replaced, not added to.
            EXPECT_EQ(sent.find("Old text"), std::string::npos) << sent;
        }
    }
}

// Server content nested 100,000 levels deep is refused like content that does not parse:
// the check-in pushes the tagged text and ends the same way for both.
TEST(CheckIn, DeeplyNestedServerContentIsRefusedLikeBrokenContent)
{
    // Well-formed XML whose only trouble is its depth, so a refusal cannot come from broken
    // syntax.
    std::string deep = "<ei lastid='9'>";
    for (int i = 0; i < 100000; ++i)
        deep += "<s>";
    for (int i = 0; i < 100000; ++i)
        deep += "</s>";
    deep += "</ei>";
    struct Outcome {
        int result = -1;
        std::string sent;
    };
    std::vector<Outcome> outcomes;
    // The first content lacks its closing tags and serves as the reference; the deep one is
    // compared with its outcome, so no fixed result code is written into the test.
    for (const std::string& serverContent : {std::string("<ei lastid='9'><p nodeid='3'>"), deep}) {
        SCOPED_TRACE(serverContent.size());
        CheckInDesk env;
        AddTaggedText(env, L"Pushed text");
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        server.Queue(112, terntest::ContentAnswer(serverContent, kEiId));
        server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}}}));
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(kPageId);
        const auto requests = RunCheckIn(order);
        outcomes.push_back({order.GetResultCode(), SentEiContent(requests, kEiId)});
    }
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].result, outcomes[0].result);
    EXPECT_EQ(outcomes[1].sent, outcomes[0].sent);
    // None of the server's nested elements may come back in what is sent.
    EXPECT_EQ(outcomes[1].sent.find("<s>"), std::string::npos);
}

// The image preferences' answer: resolution, scale in thousandths, width in pixels.
ternpeers::StandinAnswer ImagePrefsAnswer(int resolution, int scale, int width)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(3);
        d.mData->SetIntAt(0, resolution);
        d.mData->SetIntAt(1, scale);
        d.mData->SetIntAt(2, width);
    };
    return answer;
}

// A preview as gm identify sees it: pixel size and resolution in pixels per inch.
struct Identified {
    // The values stay at -1 when the tool's output does not name them, so a comparison with a real
    // size fails.
    int width = -1, height = -1;
    double ppi = -1;
};
Identified IdentifyPng(const fs::path& png)
{
    Identified out;
    int status = 0;
    // The time limit keeps a hanging tool from blocking the test run, and the error output is
    // captured to be shown on failure.
    const std::string text = terntest::RunCapture("timeout 60 gm identify -verbose '" + png.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << text;
    std::smatch m;
    if (std::regex_search(text, m, std::regex("Geometry: (\\d+)x(\\d+)"))) {
        out.width = std::stoi(m[1]);
        out.height = std::stoi(m[2]);
    }
    // PNG stores its resolution per metre, so the tool may report it per centimetre: 56.69 times
    // 2.54 gives about 144 ppi.
    if (std::regex_search(text, m, std::regex("Resolution: ([0-9.]+)x[0-9.]+ pixels/(centimeter|inch)")))
        out.ppi = std::stod(m[1]) * (m[2] == "centimeter" ? 2.54 : 1.0);
    return out;
}

// The previews of the EIs' graphic frames are made at the resolution and scale the server's
// image preferences give, uploaded as content files of their EI and listed in SCCheckIn.
TEST(CheckIn, ItemPreviewsGoUpAtTheServersResolution)
{
    struct Case {
        const char* name;
        int resolution, scale;
        int width, height; // of the 100 x 50 pt frame's preview
        double ppi;
    };
    // 100 pt at 144 dpi is 100 / 72 * 144 = 200 pixels, and 50 pt gives 100. Half scale halves the
    // pixels to 100 by 50 but leaves the stated resolution at 144.
    for (const Case& c : {Case{"144 dpi", 144, 0, 200, 100, 144}, Case{"144 dpi at half scale", 144, 500, 100, 50, 144}}) {
        SCOPED_TRACE(c.name);
        CheckInDesk env;
        using namespace host;
        const UIDRef doc = env.document.GetUIDRef();
        UID uid = kInvalidUID;
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads().front()), kSplineItemBoss,
                                          {50, 50, 150, 100}, ItemShape::kGraphicFrame, &uid),
                  kSuccess);
        LxPageItem frame(UIDRef(doc.db, uid));
        // The frame is tied to the checked-in EI and its preview marked as pending under a fixed
        // name, which is the name the upload and the record are searched by.
        frame.SetEiId(kEiId);
        frame.SetEiType(2);
        frame.SetHasPreview(true);
        frame.SetPreviewName(L"ei21.png");
        frame.SetPreviewPending(true);
        ASSERT_TRUE(env.document.Save());

        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        server.Queue(120, ImagePrefsAnswer(c.resolution, c.scale, 0));
        server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}}}));
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(kPageId);
        const auto requests = RunCheckIn(order);
        EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();

        fs::path preview;
        for (const auto& r : requests)
            for (const std::string& f : r.savedFiles)
                if (fs::path(f).filename() == "ei21.png")
                    preview = f;
        ASSERT_FALSE(preview.empty()) << "the preview was not uploaded";
        const Identified id = IdentifyPng(preview);
        EXPECT_EQ(id.width, c.width);
        EXPECT_EQ(id.height, c.height);
        // The tolerance absorbs the rounding of the resolution stored in the file.
        EXPECT_NEAR(id.ppi, c.ppi, 0.5);
        // The scale is part of the kept name so that the second case does not overwrite the first
        // one's picture.
        terntest::KeepOutputFile("desk/checkin", "ei21-scale" + std::to_string(c.scale) + ".png", preview);

        const ovs__array* files = requests.back().request->mParams->GetArrayAt(19);
        ASSERT_TRUE(files);
        bool listed = false;
        // The record may list other content files too, such as the document's package, so the
        // preview's entry is searched for by kind 6, EI id and name.
        for (int i = 0; i < files->__size; ++i)
            listed = listed || (files->GetArrayAt(i)->GetIntAt(0) == 6 && files->GetArrayAt(i)->GetIntAt(1) == kEiId &&
                                files->GetArrayAt(i)->GetStringAt(2) == L"ei21.png");
        EXPECT_TRUE(listed);
    }
}

TEST(CheckIn, LocalCopyTakesTheNextFreeNumber)
{
    terntest::DeskSession desk;
    const fs::path file = fs::path(desk.Repository().GetPagesPath(kDocumentId)) / "p.indd";
    LxDocument document = desk.NewSavedDocument(file, 1);
    ASSERT_TRUE(document.IsValid());
    ASSERT_TRUE(document.SetDocumentId(kDocumentId));
    const fs::path copies(desk.Repository().GetPagesCopyPath(kDocumentId));
    fs::create_directories(copies);
    // Versions 1 and 2 are taken, so the next copy has to become 3.
    for (const char* name : {"p-1.indd", "p-2.indd"})
        fs::ofstream(copies / name) << "older";
    LxODepositarPagina order(false, false, true, true);
    // Hands the order its document directly, so that the one step can be run without a requested
    // page or a server.
    order.SetDocumentForSteps(document);
    ASSERT_TRUE(order.KeepLocalCopy());
    EXPECT_TRUE(fs::exists(copies / "p-3.indd"));
    // The size shows that the new copy holds the current document and not the short text of the
    // older ones.
    EXPECT_EQ(fs::file_size(copies / "p-3.indd"), fs::file_size(file));
}

// After the check-in the version copies of the document are pruned by the user's kept
// versions (2 here) and the annotations sidecar is deleted; a document kept checked out is
// made the front one, a closed one is gone.
TEST(CheckIn, PrunesTheVersionCopiesAndBringsAKeptDocumentToTheFront)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept checked out" : "closed");
        CheckInDesk env;
        // Two versions are kept. The run adds "Page 1-3.indd" to the two older copies, and the
        // oldest of the three is removed.
        host::InterfacePtr<ITernLoginData>(env.desk.session.GetWorkspace())->SetPref10(2);
        const fs::path copies(env.desk.Repository().GetPagesCopyPath(kDocumentId));
        for (const char* name : {"Page 1-1.indd", "Page 1-2.indd"})
            fs::ofstream(copies / name) << "older";
        // Opened after the desk's document and so in front of it; only this way does bringing the
        // kept document to the front make a visible change.
        LxDocument other = env.desk.NewSavedDocument(env.desk.home.Path() / "other.indd");
        ASSERT_TRUE(other.IsValid());
        ASSERT_EQ(host::Session::Get()->GetFrontDocument().db, other.GetUIDRef().db);
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}}}));

        // An annotations sidecar beside the document goes with the check-in.
        const fs::path sidecar = fs::path(env.file).replace_extension(".wmx");
        fs::ofstream(sidecar) << "annotations";

        // The kept flag is the only difference between the two rounds: pruning and the sidecar's
        // removal are expected in both.
        LxODepositarPagina order(false, keep, true, true);
        order.AddRequestedPage(kPageId);
        const std::vector<int> ids = Ids(RunCheckIn(order));
        EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();
        EXPECT_EQ(Count(ids, 50), 1);
        EXPECT_FALSE(fs::exists(sidecar));

        std::vector<std::string> left;
        for (fs::directory_iterator it(copies), end; it != end; ++it)
            left.push_back(it->path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before the comparison.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"Page 1-2.indd", "Page 1-3.indd"}));
        EXPECT_EQ(LxDocument(env.file.wstring()).IsValid(), keep);
        // The conditional reads env.document only when it was kept; after a closing its database
        // is no longer there to compare with.
        EXPECT_EQ(host::Session::Get()->GetFrontDocument().db,
                  keep ? env.document.GetUIDRef().db : other.GetUIDRef().db);
    }
}

// Kept checked out, the check-in re-applies the item locks; only a user with privilege 57
// has a lock lifted by it, while locks are set for everyone.
TEST(CheckIn, KeptCheckedOutLiftsItemLocksOnlyWithThePrivilege)
{
    constexpr int kOtherEi = 22;
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "privilege 57" : "no privilege 57");
        CheckInDesk env;
        // The second EI is in the document but not checked out, so its box is one that ought to be
        // locked.
        env.document.SetEiInfo(kOtherEi, kOtherEi, kPageId, false, false);
        LxPageItem mine = terntest::FrameBox(env.document, {40, 40, 120, 90});
        LxPageItem other = terntest::FrameBox(env.document, {140, 40, 220, 90});
        mine.SetEiId(kEiId);
        other.SetEiId(kOtherEi);
        // Both boxes start in the state opposite to what their EI calls for, so the run has one
        // lock to lift and one to set.
        mine.SetLocked(true); // locked although its EI is checked out
        other.SetLocked(false);
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        // Held by pointer because it exists in one round only. Declared after env, it is still
        // destroyed first.
        std::unique_ptr<GrantedPrivilege> privilege;
        if (granted)
            privilege = std::make_unique<GrantedPrivilege>(env.document.GetCeId(), 57);
        server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}}}));
        // The document has to stay open for its locks to be applied again and read below.
        LxODepositarPagina order(false, true, true, true);
        order.AddRequestedPage(kPageId);
        (void)RunCheckIn(order);
        ASSERT_EQ(order.GetResultCode(), 0) << order.GetResultText();
        ASSERT_TRUE(env.document.IsValid());
        // The lock on the checked-out EI's box is lifted only with the privilege; the other box
        // ends up locked in both rounds.
        EXPECT_EQ(mine.IsContentLocked(), !granted);
        EXPECT_TRUE(other.IsContentLocked());
    }
}

namespace checkintest {

// Records the modified items the views are told of, as (kind, id, stage of an EI).
struct ModifiedItems : TernItemContainer {
    // An item that is not an EI is noted with stage -1, so it could not be taken for one with a
    // real stage.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> seen;
    void ItemsModified(const std::vector<TernItem*>& items) override
    {
        for (const TernItem* item : items) {
            const auto* ei = dynamic_cast<const TernItemEi*>(item);
            seen.emplace_back(item->GetKind(), item->GetId(), ei ? ei->GetStageId() : -1);
        }
    }
    void ItemsAdded(const std::vector<TernItem*>&) override {}
    void ItemsDeleted(const std::vector<TernItem*>&) override {}
};

} // namespace checkintest

// The check-in's answer names the objects it changed: the views hear of them, so that a
// list showing EI 21 follows its new stage without asking the server again.
TEST(CheckIn, TheAnswersUpdateGroupReachesTheViews)
{
    CheckInDesk env;
    auto& server = terntest::DeskServer();
    server.ResetScript();
    (void)server.Requests();
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}}}));
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = ternpeers::demovalues::NewArray(d.soap, 1);
        // The update group has three lists. The first carries the changed objects; the other two
        // are created empty so that the group is complete.
        d.mUpdateGroup = ternpeers::demovalues::NewArray(d.soap, 3);
        // A record of 38 slots of which three matter here: kind in slot 0, id in slot 1 and the
        // stage in slot 4.
        ovs__array* ei = ternpeers::demovalues::AppendRecord(d.mUpdateGroup->GetOrCreateArrayAt(0), 38);
        ei->SetIntAt(0, 6);
        ei->SetIntAt(1, kEiId);
        ei->SetIntAt(4, 7); // the stage after the check-in
        d.mUpdateGroup->GetOrCreateArrayAt(1);
        d.mUpdateGroup->GetOrCreateArrayAt(2);
        // Comes last, since it fills the slots the lines above left empty; an empty slot would end
        // the list on the wire.
        ternpeers::demovalues::FillEmptyDeep(d.mUpdateGroup);
    };
    server.Queue(50, answer);
    // Has to exist before the run, because it only records what it is told while the order works.
    // The test itself passes it to nobody.
    ModifiedItems views;
    LxODepositarPagina order(false, true, true, true);
    order.AddRequestedPage(kPageId);
    (void)RunCheckIn(order);
    ASSERT_EQ(order.GetResultCode(), 0) << order.GetResultText();
    // Exactly one item is reported, with stage 7 taken from the answer.
    EXPECT_EQ(views.seen, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{6, kEiId, 7}}));
}
