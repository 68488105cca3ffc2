// The check-in of pages against the editorial-server stand-in.
#include "DeskSession.h"
#include "ITernLoginData.h"
#include "LxODepositarPagina.h"
#include "OvKdPageData.h"
#include "TestOutput.h"

#include "core/InterfacePtr.h"
#include "output/PdfPresets.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <set>
#include <cstdlib>
#include <string>
#include <vector>

namespace checkintest {

namespace fs = boost::filesystem;

// CheckInDesk writes these ids into its document and SyncRow takes the page and EI as defaults.
// Further pages count up from kPageId, so a second page has id 346.
constexpr int kDocumentId = 42;
constexpr int kPageId = 345;
constexpr int kEiId = 21;

// One page or EI record of the synchronisation answer. A position counts from 1, while the
// document's page records count from 0; a row about an EI alone leaves position and page at 0.
struct SyncRow {
    int position = 1, pageId = kPageId, kind = 1, eiId = kEiId, extraEi = 0;
    int presetId = 7;
    std::wstring presetName = L"Proof";
    std::vector<int> further; // presets "Web<id>", version 1
};

ternpeers::StandinAnswer SyncAnswer(std::vector<SyncRow> rows)
{
    ternpeers::StandinAnswer answer;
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
            // From here the typed values replace the zero filler; slots that are not set below
            // stay 0.
            record->SetStringAt(5, L"EI");
            record->SetStringAt(9, L"");
            record->SetIntAt(0, r.position);
            record->SetIntAt(1, r.pageId);
            record->SetIntAt(3, r.kind);
            record->SetIntAt(4, r.eiId);
            record->SetIntAt(6, r.presetId);
            record->SetStringAt(7, r.presetName);
            record->SetIntAt(8, 1);
            record->SetBoolAt(10, false);
            record->SetIntAt(20, r.extraEi);
            // The further presets form a nested list, present even when there are none. Id 12
            // becomes the record 12, "Web12", version 1.
            ovs__array* further = record->GetOrCreateArrayAt(14);
            for (int id : r.further) {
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
    // Starting from a built-in preset gives real job options; only the description is changed to
    // the name under test.
    host::PdfExportPreset preset = host::PdfPresets::BuiltIn()[1];
    preset.settings.SetDescription(name);
    const std::string file = preset.settings.Text();
    ternpeers::StandinAnswer answer;
    // The closure holds its own copy of the options text, since the local string is gone by the
    // time the request is answered.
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

// A server error without data. The order does not always pass the code on: 17 stays 17 for a
// refused synchronisation, but a refused upload or check-in ends in 36 and a refused preset in 20.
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
    // Sets up the state an order expects to find: the file lies in the repository's folder for the
    // document, and page ids, EI and EI table are written before the save. With two pages, 345
    // holds the EI and 346 holds none, which gives the tests a page with nothing to check in.
    explicit CheckInDesk(int pages = 1)
    {
        file = fs::path(desk.Repository().GetPagesPath(kDocumentId)) / "Page 1.indd";
        document = desk.NewSavedDocument(file, pages);
        EXPECT_TRUE(document.IsValid());
        EXPECT_TRUE(document.SetDocumentId(kDocumentId));
        document.SetKind(1);
        std::vector<LxPage> list;
        document.GetPages(list);
        for (size_t i = 0; i < list.size(); ++i) {
            OvKdPageData data(list[i].GetUIDRef());
            data.SetPageId(kPageId + static_cast<int>(i));
            data.SetExtraEiId(i == 0 ? kEiId : 0);
        }
        document.SetEiInfo(kEiId, kEiId, kPageId, true, true);
        EXPECT_TRUE(document.Save());
        host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
        login->SetPref3(true);        // page PDFs at check-in
        login->SetModelStarted(true); // TernCore has started
    }

    // Declared first, so the session exists before the document and is destroyed after it.
    terntest::DeskSession desk;
    fs::path file;
    LxDocument document;
};

std::vector<ternpeers::StandinRequest> RunCheckIn(LxODepositarPagina& order)
{
    order.Ejecutar();
    return terntest::DeskServer().Requests();
}

// Keeps the order of arrival, which the main road test relies on, and skips entries that hold no
// request.
std::vector<int> Ids(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<int> ids;
    for (const auto& r : requests)
        if (r.request)
            ids.push_back(r.request->mCommandType);
    return ids;
}

// True only for exit status 0, so a tool that is not installed counts as a refusal too. Callers
// put the path in single quotes because the file names contain spaces.
bool ToolAccepts(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace checkintest

using namespace checkintest;

TEST(CheckIn, MainRoadSendsFilesAndRecordsThenClosesTheDocument)
{
    CheckInDesk env;
    auto& server = terntest::DeskServer();
    // Preset 7 is both the main one and among the further ones. It must be produced once, so two
    // preset answers and two PDFs are enough.
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 7, L"Proof", {7, 12}}}));
    // The order of these two answers matters: the main preset is asked for first, then the further
    // one.
    server.Queue(113, PresetAnswer(7, L"Proof"));
    server.Queue(113, PresetAnswer(12, L"Web12"));

    LxODepositarPagina order(false, false, true, true);
    order.AddRequestedPage(kPageId);
    const auto requests = RunCheckIn(order);
    EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();

    const std::vector<int> ids = Ids(requests);
    ASSERT_GE(ids.size(), 6u);
    std::vector<int> head; // EI contents not cached yet are fetched (112) on the way
    // Takes the first four commands other than 112, so the expected sequence does not depend on
    // which EI contents are already cached.
    for (int id : ids)
        if (id != 112 && head.size() < 4)
            head.push_back(id);
    EXPECT_EQ(head, (std::vector<int>{121, 140, 120, 53}));
    // The check-in itself has to come last, after the uploads; 74, the unlock, belongs to failed
    // runs only.
    EXPECT_EQ(ids.back(), 50);
    EXPECT_EQ(Count(ids, 74), 0);
    EXPECT_EQ(Count(ids, 277), 4); // document, content package, two PDFs

    std::vector<std::string> saved;
    for (const auto& r : requests)
        for (const std::string& f : r.savedFiles)
            saved.push_back(f);
    auto savedNamed = [&](const std::string& name) {
        for (const std::string& f : saved)
            if (fs::path(f).filename() == name)
                return fs::path(f);
        return fs::path();
    };
    // The main preset's PDF is named after document and page id; the further one also carries its
    // preset id, here P12 for preset 12.
    for (const char* pdf : {"Page 1_345.pdf", "Page 1_345OP_(P12).pdf"}) {
        const fs::path got = savedNamed(pdf);
        ASSERT_FALSE(got.empty()) << pdf;
        EXPECT_TRUE(ToolAccepts("pdfinfo '" + got.string() + "'")) << pdf;
        terntest::KeepOutputFile("desk/checkin", pdf, got);
    }
    const fs::path package = savedNamed("Page 1.zip");
    ASSERT_FALSE(package.empty());
    EXPECT_TRUE(ToolAccepts("unzip -t '" + package.string() + "'"));
    EXPECT_FALSE(savedNamed("Page 1.indd").empty());

    // The local copy is kept; with no EI left in use the document closes (its folder is
    // removed by TernCore's document responder once closed).
    EXPECT_TRUE(fs::exists(fs::path(env.desk.Repository().GetPagesCopyPath(kDocumentId)) / "Page 1-1.indd"));
    EXPECT_FALSE(LxDocument(env.file.wstring()).IsValid());
    // The PDF made for the upload must not stay behind in the local PDF folder.
    EXPECT_FALSE(fs::exists(fs::path(env.desk.Repository().GetPdfPath()) / "Page 1_345.pdf"));
}

// The document is locked for check-in once 53 has succeeded. A failure before that point must send
// no 74, and a later one exactly one.
TEST(CheckIn, FailuresEndWithTheirResultAndUnlockOnlyAfterTheSynchronisation)
{
    struct Case {
        const char* name;
        int page;            // requested page
        int refuseCommand;   // 0: none
        int code;            // expected result
        std::wstring text;   // expected in the result text
        bool unlocked;       // 74 sent
        bool checkInSent;    // 50 sent
    };
    // Page 999 is in no open document, and page 346 exists but holds no EI. The other three
    // requests use the good page and differ only in the command that is refused.
    const std::vector<Case> cases = {
        {"no document", 999, 0, 38, L"", false, false},
        {"nothing to check in", kPageId + 1, 0, 36, L"Nothing to checkin", false, false},
        {"synchronisation refused", kPageId, 53, 17, L"refused", false, false},
        {"upload refused", kPageId, 277, 36, L"PaginaInDesign", true, false},
        {"check-in refused", kPageId, 50, 36, L"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two pages, because the second case needs page 346 to exist; each case gets a fresh
        // session and document.
        CheckInDesk env(2);
        auto& server = terntest::DeskServer();
        server.ResetScript();
        (void)server.Requests();
        // A good synchronisation is queued unless it is the command to be refused, as otherwise
        // the refusal would stand behind it.
        if (c.refuseCommand != 53)
            server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}}}));
        if (c.refuseCommand != 0)
            server.Queue(c.refuseCommand, Refusal(17));
        LxODepositarPagina order(false, false, true, true);
        order.AddRequestedPage(c.page);
        const std::vector<int> ids = Ids(RunCheckIn(order));
        EXPECT_EQ(order.GetResultCode(), c.code);
        EXPECT_NE(order.GetResultText().find(c.text), std::wstring::npos) << order.GetResultText();
        EXPECT_EQ(Count(ids, 74), c.unlocked ? 1 : 0);
        EXPECT_EQ(Count(ids, 50), c.checkInSent ? 1 : 0);
        // Both cases are decided locally, before any command goes out. The code alone cannot pick
        // them, because refused uploads and check-ins end in 36 as well.
        if (c.code == 38 || (c.code == 36 && c.text == L"Nothing to checkin")) {
            EXPECT_TRUE(ids.empty());
        }
    }
}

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
    // EI 30 hangs on the old page id 17 and EI 31 on page 345, which keeps its id. Both must leave
    // the table, so surviving page ids do not protect an entry.
    env.document.SetEiInfo(30, 30, 17, false, false);
    env.document.SetEiInfo(31, 31, kPageId, false, false);
    auto& server = terntest::DeskServer();
    // The rows confirm page 345 with EI 21, give the page at position 2 the id 23 with no EI, and
    // report EI 31 without a page.
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 0, L"", {}},
                                 {2, 23, 0, 0, 0, 0, L"", {}},
                                 {0, 0, 2, 31, 0, 0, L"", {}}}));
    server.Queue(50, Refusal(17)); // stop before the document closes

    LxODepositarPagina order(false, false, true, true);
    order.AddRequestedPage(kPageId);
    (void)RunCheckIn(order);
    std::set<int32_t> eis;
    env.document.GetEiIds(eis);
    EXPECT_EQ(eis, (std::set<int32_t>{kEiId}));
    // The page is found by its position, not by its old id: the row names 23 and nowhere mentions
    // 17.
    EXPECT_EQ(LxPage(pages[1]).GetPageId(), 23);
    OvKdPageData second(pages[1].GetUIDRef());
    EXPECT_EQ(second.GetPageNumber(), 1); // zero-based position
}

// Refusing the second preset ends the run early, but the list of further presets is already built
// by then and can be examined.
TEST(CheckIn, MainPresetIsNotRepeatedAmongTheFurtherOnes)
{
    CheckInDesk env;
    auto& server = terntest::DeskServer();
    server.Queue(53, SyncAnswer({{1, kPageId, 1, kEiId, kEiId, 7, L"Proof", {7, 12}}}));
    server.Queue(113, PresetAnswer(7, L"Proof"));
    server.Queue(113, Refusal(17)); // the further preset cannot be had
    LxODepositarPagina order(false, false, true, true);
    order.AddRequestedPage(kPageId);
    const std::vector<int> ids = Ids(RunCheckIn(order));
    ASSERT_EQ(order.GetPageAltPresets().count(kPageId), 1u);
    // Of the further presets 7 and 12 only 12 is left, since 7 is the main one.
    EXPECT_EQ(order.GetPageAltPresets().at(kPageId).size(), 1u);
    EXPECT_EQ(order.GetPageAltPresets().at(kPageId).front().id, 12);
    EXPECT_EQ(order.GetResultCode(), 20);
    // The presets are fetched after the synchronisation, so this failure has to unlock, and the
    // check-in is not sent.
    EXPECT_EQ(Count(ids, 74), 1);
    EXPECT_EQ(Count(ids, 50), 0);
}
