// The check-out of pages against the editorial-server stand-in.
#include "DeskSession.h"
#include "LxORetirarPagina.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdDocData.h"
#include "document/OvKdPageData.h"
#include "SCCheckOutCommands.h"
#include "SCObjectCommands.h"
#include "OvPathConv.h"
#include "TernErrorCode.h"

#include "model/ItemLocks.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"
#include "ui/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace checkouttest {

namespace fs = boost::filesystem;

constexpr int kCheckOut = 48, kDownload = 49, kCheckDeleted = 143;

// An EI of a document record with its layout (field 2) and content (field 3) check-outs.
struct EiRow {
    // Sent in fields 0 and 20 of the EI record.
    int id = 0;
    bool layout = false, content = false;
};

// One document of the scripted answer. The tests fill it by position, so the order of the members
// matters: {1234, 3, 0, 900, L"d1234.indd", L"Front", L"styles.indd", 501, 2, 7, 21} gives
// stylesId 900, page 501 with number 2 and order 7, and EI 21. A member inserted in the middle
// would shift those values; new ones belong at the end.
struct DocRecord {
    int id = 0, version = 1, userVersion = 0, stylesId = 0;
    std::wstring file{}, name{}, styles{};
    // A pageId of 0 sends no page record at all, and then pageNumber, order and extraEi are not
    // sent either.
    int pageId = 0, pageNumber = 0, order = 0;
    // When not 0, adds one EI with status 5 and fields 1 and 3 set. The rows in eis go out with
    // status 3, field 1 clear and their own layout and content flags.
    int eiId = 0;
    int serverRef = 0, extraEi = 0;
    std::vector<EiRow> eis{};
};

// Builds the answer to a check-out request: slot 0 of the data holds the list of documents, each
// an array of numbered fields with its pages in field 9 and its EIs in field 10.
ternpeers::StandinAnswer CheckOutAnswer(const std::vector<DocRecord>& docs)
{
    ternpeers::StandinAnswer answer;
    // The records are captured by value because the callers pass temporaries, which are gone by
    // the time the server runs this to fill its response.
    answer.fill = [docs](ovs__CResponseData& d) {
        // Everything is allocated in the response's soap context, which owns it, so nothing is
        // deleted here. The -1 asks gSOAP for a single object and not an array of them.
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        // Created before the loop, so an empty docs still sends a list, with no documents in it.
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (const DocRecord& r : docs) {
            ovs__array* rec = soap_new_ovs__array(d.soap, -1);
            rec->Resize(SDInfoDoc::kFields);
            for (int i = 0; i < SDInfoDoc::kFields; ++i) // the wire ends a list at its first empty slot
                rec->SetIntAt(i, 0);
            // The real values come after the zero fill, which writes to every slot, this one
            // included, and would wipe them if it ran later.
            rec->SetStringAt(12, L"");
            rec->SetIntAt(0, r.id);
            rec->SetIntAt(1, r.version);
            rec->SetStringAt(2, r.file);
            rec->SetStringAt(4, r.name);
            rec->SetIntAt(11, r.userVersion);
            rec->SetIntAt(14, 3);
            rec->SetIntAt(15, 4);
            rec->SetIntAt(21, r.stylesId);
            rec->SetIntAt(25, r.serverRef);
            rec->SetStringAt(26, r.styles);
            if (r.pageId) {
                ovs__array* page = soap_new_ovs__array(d.soap, -1);
                page->Resize(SDInfoPages::kFields);
                for (int i = 0; i < SDInfoPages::kFields; ++i)
                    page->SetIntAt(i, 0);
                rec->GetOrCreateArrayAt(9)->Append(page);
                page->SetIntAt(0, r.pageId);
                // Sent counting from one. The client stores it counting from zero, so a 2 sent
                // here is read back as 1.
                page->SetIntAt(7, r.pageNumber);
                page->SetIntAt(8, r.order);
                page->SetIntAt(19, r.extraEi);
            }
            if (r.eiId) {
                ovs__array* ei = soap_new_ovs__array(d.soap, -1);
                ei->Resize(SDInfoEI::kFields);
                for (int i = 0; i < SDInfoEI::kFields; ++i)
                    ei->SetIntAt(i, 0);
                rec->GetOrCreateArrayAt(10)->Append(ei);
                ei->SetIntAt(0, r.eiId);
                ei->SetBoolAt(1, true);
                ei->SetBoolAt(3, true);
                ei->SetStringAt(9, L"EI name");
                // The status that the tests read back for this EI.
                ei->SetIntAt(11, 5);
                ei->SetIntAt(20, r.eiId);
            }
            for (const EiRow& row : r.eis) {
                ovs__array* ei = soap_new_ovs__array(d.soap, -1);
                ei->Resize(SDInfoEI::kFields);
                for (int i = 0; i < SDInfoEI::kFields; ++i)
                    ei->SetIntAt(i, 0);
                rec->GetOrCreateArrayAt(10)->Append(ei);
                ei->SetIntAt(0, row.id);
                // Together with fields 2 and 3 below this gives each row its own check-out state,
                // where the single EI above has a fixed one.
                ei->SetBoolAt(1, false);
                ei->SetBoolAt(2, row.layout);
                ei->SetBoolAt(3, row.content);
                ei->SetStringAt(9, L"EI name");
                ei->SetIntAt(11, 3);
                ei->SetIntAt(20, row.id);
            }
            list->Append(rec);
        }
    };
    return answer;
}

// Counts the runs of the views' refresh that the shell installs on the check-out.
struct ViewsRefreshCount {
    // The installed callback holds this object's address, so the destructor takes it out again.
    // Declare one after the order it watches and before Ejecutar, and keep only one alive at a
    // time, since the end of either resets the hook.
    int runs = 0;
    ViewsRefreshCount() { LxORetirarPagina::SetViewsRefresh([this] { ++runs; }); }
    ~ViewsRefreshCount() { LxORetirarPagina::SetViewsRefresh(nullptr); }
};

// Runs check-out orders in a desk session against a scripted server. A test queues the check-out
// answer, then one download answer for each file in the order the client will ask for them, runs
// Ejecutar, and then checks the requests received, the order's result and the documents opened or
// saved. GoogleTest builds a new fixture for each test, but a test that loops over cases shares
// one session, so it must clear the script and close documents between them.
class CheckOutTest : public ::testing::Test {
protected:
    // A document file of `pages` pages in the staging folder, named as the server sends it.
    std::string Staged(const std::wstring& name, int pages)
    {
        // OvWideToPath keeps accented names intact. The staging folder is apart from the
        // repository's page folders, so a file found in those was put there by the check-out.
        const fs::path file = desk.home.Path() / "staging" / OvWideToPath(name);
        LxDocument doc = desk.NewSavedDocument(file, pages);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(doc.IsValid());
        // Closed so that the staged file is not itself among the open documents when the check-out
        // runs.
        doc.Close();
        return file.string();
    }
    // Queues one answer carrying one file. Answers are handed out in the order they were queued,
    // so the calls must follow the order of the client's downloads.
    void QueueDownload(const std::string& file)
    {
        ternpeers::StandinAnswer answer;
        answer.files = {file};
        terntest::DeskServer().Queue(kDownload, answer);
    }

    terntest::DeskSession desk;
};

// Two documents share one styles document and only the first has a page, an EI and a local name.
// That covers the full path and the sparse record in a single order.
TEST_F(CheckOutTest, DownloadsOpensStoresTheRecordsAndSavesInPlace)
{
    DocRecord first{1234, 3, 0, 900, L"d1234.indd", L"Front", L"styles.indd", 501, 2, 7, 21};
    // With no local name, this document is saved under its server file name, which the path in
    // `plain` checks.
    DocRecord second{1235, 1, 0, 900, L"d1235.indd", L"", L"styles.indd"};
    terntest::DeskServer().Queue(kCheckOut, CheckOutAnswer({first, second}));
    // Three answers for two documents: the first document, the styles it shares with the second,
    // then the second. The styles are not asked for again.
    QueueDownload(Staged(L"d1234.indd", 2));
    QueueDownload(Staged(L"styles.indd", 1));
    QueueDownload(Staged(L"d1235.indd", 1));

    LxORetirarPagina order(false);
    order.AddPage(501);
    order.SetCheckoutLayout(true);
    host::ProgressRecorder progress;
    ViewsRefreshCount refreshed;
    order.Ejecutar();
    EXPECT_FALSE(order.HasError()) << order.GetResultText();
    // One refresh for the whole order, not one for each document.
    EXPECT_EQ(refreshed.runs, 1);
    // The progress bars' titles and steps are the catalogue's English texts.
    ASSERT_FALSE(progress.Lines().empty());
    // rfind with position 0 can only match at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(progress.Lines().front().rfind("TaskProgressBar#1(\"Check out\"", 0), 0u) << progress.Lines().front();
    for (const std::string& line : progress.Lines())
        for (const char* spanish : {"Retirar", "ando", "iendo"}) // Analizando, Descargando, Abriendo
            EXPECT_EQ(line.find(spanish), std::string::npos) << line;

    // No answer was queued for kCheckDeleted, yet the order must send it and still finish without
    // an error.
    const auto requests = terntest::DeskServer().Requests();
    std::vector<int> sent;
    std::vector<std::pair<std::wstring, int>> downloads;
    for (const auto& r : requests) {
        sent.push_back(r.request->mCommandType);
        if (r.request->mCommandType == kDownload)
            downloads.emplace_back(r.request->mParams->GetStringAt(0), r.request->mParams->GetIntAt(1));
    }
    // Only document 1234 has an EI to ask about.
    EXPECT_EQ(sent, (std::vector<int>{kCheckOut, kDownload, kDownload, kDownload, kCheckDeleted}));
    // The number sent with each name goes with the sort of file: 1 for the page documents, 9 for
    // the styles document.
    EXPECT_EQ(downloads, (std::vector<std::pair<std::wstring, int>>{
                             {L"d1234.indd", 1}, {L"styles.indd", 9}, {L"d1235.indd", 1}})); // styles once
    // The page added with AddPage travels in the list in parameter 3.
    EXPECT_EQ(requests.front().request->mParams->GetArrayAt(3)->GetIntAt(0), 501);

    const fs::path front = fs::path(desk.Repository().GetPagesPath(1234)) / "Front.indd";
    const fs::path plain = fs::path(desk.Repository().GetPagesPath(1235)) / "d1235.indd";
    LxDocument opened = LxDocument::ByDocumentId(1234, 1);
    ASSERT_TRUE(opened.IsValid());
    EXPECT_TRUE(LxDocument::ByDocumentId(1235, 1).IsValid());
    EXPECT_EQ(opened.GetDocumentVersion(), 3);
    // The 900 sent as the styles id in field 21.
    EXPECT_EQ(opened.GetCheckoutValue1(), 900);
    EXPECT_TRUE(desk.Messages().empty());

    // What was saved in place reads back after reopening.
    opened.Close();
    LxDocument reread;
    ASSERT_TRUE(reread.Open(front.wstring(), false));
    EXPECT_EQ(reread.GetDocumentId(), 1234);
    EXPECT_EQ(reread.GetEiStatus(21), 5);
    std::vector<LxPage> pages;
    reread.GetPages(pages);
    ASSERT_EQ(pages.size(), 2u);
    // The server's page number 2 is the second page, index 1, so the record must sit there.
    OvKdPageData record(pages[1].GetUIDRef());
    EXPECT_EQ(record.GetPageId(), 501);
    EXPECT_EQ(record.GetOrder(), 7);
    EXPECT_EQ(record.GetPageNumber(), 1); // zero-based
    EXPECT_TRUE(fs::exists(plain));
}

// File names are UTF-8 on disk: a document whose server file name, local name and styles
// document carry accents is downloaded, opened, saved in place and found by its id.
TEST_F(CheckOutTest, ADocumentNamedWithAccentsIsCheckedOut)
{
    // All three names carry accents, each of which goes through a different step: the server name
    // for the download, the local name for the saved file, and the styles name for the second
    // download.
    DocRecord record{1240, 2, 0, 901, L"\u00dcber.indd", L"\u00c9dici\u00f3n", L"estilos \u00f1.indd", 511, 1, 1, 24};
    terntest::DeskServer().Queue(kCheckOut, CheckOutAnswer({record}));
    QueueDownload(Staged(record.file, 1));
    QueueDownload(Staged(record.styles, 1));

    LxORetirarPagina order(false);
    order.AddPage(511);
    order.SetCheckoutLayout(true);
    order.Ejecutar();
    ASSERT_FALSE(order.HasError()) << order.GetResultText();
    EXPECT_TRUE(desk.Messages().empty());

    LxDocument opened = LxDocument::ByDocumentId(1240, 1);
    ASSERT_TRUE(opened.IsValid());
    std::wstring path;
    ASSERT_TRUE(opened.GetFilePath(path));
    // Paths compare by their text, so both sides go through OvWideToPath to end in the same
    // encoding.
    const fs::path expected =
        OvWideToPath(desk.Repository().GetPagesPath(1240)) / OvWideToPath(L"\u00c9dici\u00f3n.indd");
    EXPECT_EQ(OvWideToPath(path), expected);
    EXPECT_TRUE(fs::exists(expected));
    EXPECT_EQ(opened.GetDocumentVersion(), 2);
}

// The records a check-out stores are in the saved file: a fresh host session that opens a
// copy of it reads the document record, the zero-based page records and the EI entries'
// flags and status back (the CE, stage and instance ids are per session, and EI names are
// set again after loading).
TEST(CheckOutRecords, ReadBackFromTheSavedFileInAFreshSession)
{
    // Kept outside the first session's folders, so the second session does not depend on them. The
    // random part of the name keeps parallel runs apart.
    const fs::path kept = fs::temp_directory_path() / fs::unique_path("checkout-%%%%-%%%%.indd");
    {
        terntest::DeskSession desk;
        const fs::path staged = desk.home.Path() / "staging" / "d1234.indd";
        {
            LxDocument staging = desk.NewSavedDocument(staged, 3);
            ASSERT_TRUE(staging.IsValid());
            staging.Close();
        }
        DocRecord record{1234, 3, 0, 0, L"d1234.indd", L"Front"};
        // Page number 3 of a three-page document, so the record belongs to the last page, index 2.
        record.pageId = 501, record.pageNumber = 3, record.order = 7, record.eiId = 21;
        record.serverRef = 88, record.extraEi = 21;
        terntest::DeskServer().Queue(kCheckOut, CheckOutAnswer({record}));
        ternpeers::StandinAnswer download;
        download.files = {staged.string()};
        terntest::DeskServer().Queue(kDownload, download);

        LxORetirarPagina order(false);
        order.AddPage(501);
        order.Ejecutar();
        ASSERT_FALSE(order.HasError()) << order.GetResultText();
        LxDocument opened = LxDocument::ByDocumentId(1234, 1);
        ASSERT_TRUE(opened.IsValid());
        std::wstring path;
        ASSERT_TRUE(opened.GetFilePath(path));
        // Copied while the document is still open, so the copy holds what the check-out itself
        // saved and nothing that closing might add.
        fs::copy_file(fs::path(path), kept);
        opened.Close();
    }
    {
        terntest::DeskSession fresh;
        LxDocument reread;
        ASSERT_TRUE(reread.Open(kept.wstring(), false));
        EXPECT_EQ(reread.GetDocumentId(), 1234);
        EXPECT_EQ(reread.GetKind(), 1);
        EXPECT_EQ(reread.GetDocumentVersion(), 3);
        EXPECT_EQ(reread.GetServerRef(), 88);

        std::vector<LxPage> pages;
        reread.GetPages(pages);
        ASSERT_EQ(pages.size(), 3u);
        // Only index 2 was named by the server. The other two pages must read zeros, which shows
        // that the record was not spread over the whole document.
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            OvKdPageData data(pages[i].GetUIDRef());
            EXPECT_EQ(data.GetPageId(), i == 2 ? 501 : 0);
            EXPECT_EQ(data.GetOrder(), i == 2 ? 7 : 0);
            EXPECT_EQ(data.GetExtraEiId(), i == 2 ? 21 : 0);
            if (i == 2) {
                EXPECT_EQ(data.GetPageNumber(), 2); // zero-based
            }
        }

        // The server sends flags 1 and 3 set, 2 clear: flag 12 (server), 14 (content) on,
        // 13 (layout) off.
        OvKdDocData* data = OvKdDocData::Acquire(reread.GetUIDRef());
        ASSERT_NE(data, nullptr);
        const auto& eis = data->GetEiTable();
        // Checked with ASSERT because at(21) below throws when the entry is missing.
        ASSERT_EQ(eis.count(21), 1u);
        const OvDocEiInfo& ei = eis.at(21);
        EXPECT_TRUE(ei.GetServerFlag());
        EXPECT_FALSE(ei.IsLayoutCheckedOut());
        EXPECT_TRUE(ei.IsContentCheckedOut());
        EXPECT_EQ(ei.GetStatus(), 5);
        EXPECT_EQ(ei.GetOriginalId(), 21);
        // Pairs with Acquire. `eis` and `ei` refer into this data, so they must not be used after
        // this line.
        data->Release();
        reread.Close();
    }
    // Comes after the reread document is closed and its session has ended.
    fs::remove(kept);
}

// After opening, the EIs the server deleted leave the document and the items are locked by
// their EIs' check-outs, before the document is saved: EI 21 (not checked out) is locked,
// EI 22 (checked out) editable, EI 23 (deleted on the server) gone from the table.
TEST_F(CheckOutTest, DropsTheEisDeletedOnTheServerAndLocksByCheckOut)
{
    const fs::path staged = desk.home.Path() / "staging" / "d1234.indd";
    // Frame UIDs by EI id, noted while building the file. They are stored in the document, so they
    // still find the same frames after it is downloaded, saved and reopened.
    std::map<int, host::UID> frames;
    {
        LxDocument doc = desk.NewSavedDocument(staged, 1);
        ASSERT_TRUE(doc.IsValid());
        host::Database* db = doc.GetUIDRef().db;
        const host::UID spread = host::GetDocument(db)->Spreads().front();
        // The frames are 40 high and start 60 apart, at 50, 110 and 170, so they do not overlap.
        double top = 50;
        for (int ei : {21, 22, 23}) {
            host::UID uid = host::kInvalidUID;
            ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, spread), host::kSplineItemBoss,
                                                    {50, top, 150, top + 40}, host::ItemShape::kGraphicFrame, &uid),
                      host::kSuccess);
            // Ties the frame to its EI inside the file. This must precede Save, as the check-out
            // sees only what the staged file holds.
            LxPageItem(host::UIDRef(db, uid)).SetEiId(ei);
            frames[ei] = uid;
            top += 60;
        }
        ASSERT_TRUE(doc.Save());
        doc.Close();
    }
    DocRecord record{1234, 1, 0, 0, L"d1234.indd"};
    // EI 23 is still listed here like the others. Only the answer to kCheckDeleted below says that
    // it is gone.
    record.eis = {{21, false, false}, {22, true, true}, {23, false, false}};
    terntest::DeskServer().Queue(kCheckOut, CheckOutAnswer({record}));
    QueueDownload(staged.string());
    ternpeers::StandinAnswer deleted;
    deleted.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        // The pair of id and 6 has the same form in which the client asks about its EIs, as the
        // expected objects below show.
        SDObject gone(23, 6, d.soap);
        d.mData->GetOrCreateArrayAt(0)->Append(gone.GetArray());
    };
    terntest::DeskServer().Queue(kCheckDeleted, deleted);

    LxORetirarPagina order(false);
    // The order names only EI 22, but the answer brings the whole document with all three EIs.
    order.AddEi(22);
    order.Ejecutar();
    EXPECT_FALSE(order.HasError()) << order.GetResultText();

    const auto requests = terntest::DeskServer().Requests();
    std::vector<int> sent;
    for (const auto& r : requests)
        sent.push_back(r.request->mCommandType);
    EXPECT_EQ(sent, (std::vector<int>{kCheckOut, kDownload, kCheckDeleted}));
    const auto asked = terntest::LastParams(requests, kCheckDeleted);
    ASSERT_TRUE(asked && asked->GetArrayAt(0));
    std::vector<std::pair<int, int>> objects;
    // Collects the id and type of each object asked about. All three EIs are expected, the two
    // that are not checked out included, in the order of the record.
    for (int i = 0; i < asked->GetArrayAt(0)->__size; ++i) {
        const ovs__array* object = asked->GetArrayAt(0)->GetArrayAt(static_cast<size_t>(i));
        objects.emplace_back(object->GetIntAt(0), object->GetIntAt(1));
    }
    EXPECT_EQ(objects, (std::vector<std::pair<int, int>>{{21, 6}, {22, 6}, {23, 6}}));

    // What was saved: reopen the file.
    LxDocument opened = LxDocument::ByDocumentId(1234, 1);
    ASSERT_TRUE(opened.IsValid());
    std::wstring path;
    ASSERT_TRUE(opened.GetFilePath(path));
    opened.Close();
    LxDocument reread;
    ASSERT_TRUE(reread.Open(path, false));
    std::set<int32_t> table;
    reread.GetEiIds(table);
    EXPECT_EQ(table, (std::set<int32_t>{21, 22}));
    host::Database* db = reread.GetUIDRef().db;
    // The first pair spells out its type because the list's element type is deduced from it; the
    // bare {22, false} then converts to it.
    for (const auto& [ei, locked] : {std::pair<int, bool>{21, true}, {22, false}}) {
        SCOPED_TRACE(ei);
        const host::UIDRef item(db, frames[ei]);
        EXPECT_EQ(LxPageItem(item).IsContentLocked(), locked);
        EXPECT_EQ(host::ItemLocks::IsPositionOrAttributeLocked(item), locked);
    }
    reread.Close();
}

// Each case breaks the order at a different step and checks its code, its message and how many
// downloads were still sent.
TEST_F(CheckOutTest, FailuresAreShownAndBecomeTheOrdersResult)
{
    struct Case {
        const char* what;
        int checkoutError;            // 0: answered
        std::wstring fileName;        // field 2 of the one record
        bool downloadFails;
        std::wstring message;         // shown, empty for none (the server call shows its own)
        // A refused check-out keeps the server's own code, 55. A failed download ends in 36,
        // although the server answered that request with 40.
        int code;
        size_t downloadsSent;
    };
    // The answer lists two documents, which shows where the order stops. A failed download ends it
    // after one request, while a file name that cannot be opened still lets both documents be
    // fetched, so two are counted.
    const Case cases[] = {
        {"refused", 55, L"d.indd", false, L"", 55, 0},
        {"download fails", 0, L"d.indd", true, L"Error downloading document", 36, 1},
        {"name that reduces to \"..\"", 0, L"sub/..", false, L"Error opening document", 36, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages from an earlier case must not satisfy the search in this one.
        desk.dialogs.calls.clear();
        if (c.checkoutError) {
            ternpeers::StandinAnswer refusal;
            refusal.errorCode = c.checkoutError;
            refusal.errorText = L"Locked by another user";
            terntest::DeskServer().Queue(kCheckOut, refusal);
        } else {
            DocRecord rec{77, 1, 0, 0, c.fileName};
            // Document 78 is sound in every case; it is there to show whether the order goes on
            // past 77.
            terntest::DeskServer().Queue(kCheckOut, CheckOutAnswer({rec, DocRecord{78, 1, 0, 0, L"e.indd"}}));
        }
        if (c.downloadFails) {
            ternpeers::StandinAnswer failure;
            failure.errorCode = 40;
            failure.errorText = L"No file";
            terntest::DeskServer().Queue(kDownload, failure);
        } else {
            // The refused case queues these too, although its order never gets as far as a
            // download.
            QueueDownload(Staged(L"d.indd", 1));
            QueueDownload(Staged(L"e.indd", 1));
        }
        LxORetirarPagina order(false);
        ViewsRefreshCount refreshed;
        order.Ejecutar();
        EXPECT_EQ(order.GetResultCode(), c.code);
        EXPECT_EQ(refreshed.runs, 1) << "a failed check-out refreshes the views too";
        if (c.checkoutError) {
            EXPECT_EQ(order.GetResultText(), L"Locked by another user");
        }
        const auto sent = terntest::DeskCommandsReceived();
        EXPECT_EQ(static_cast<size_t>(std::count(sent.begin(), sent.end(), kDownload)),
                  c.downloadFails ? 1u : (c.checkoutError ? 0u : 2u));
        if (!c.message.empty()) {
            const auto shown = desk.Messages();
            EXPECT_NE(std::find(shown.begin(), shown.end(), c.message), shown.end());
        }
        EXPECT_FALSE(LxDocument::ByDocumentId(77, 1).IsValid());
        // Drops answers left unused, such as the refused case's two downloads, and the log of
        // requests, which would otherwise add to the next case's count.
        terntest::DeskServer().ResetScript();
    }
}

// A page that no document of the answer holds does not exist for the server: the order
// fails with code 4 naming it; a document the server did check out is still opened.
TEST_F(CheckOutTest, APageTheAnswerDoesNotHoldFailsTheOrderNamingIt)
{
    // The three cases cover no page found, one of two found, and all found. The last is the
    // control that must give code 0.
    const struct {
        const char* what;
        std::vector<DocRecord> answer;
        std::vector<int> pages;
        int code;
        bool opens1234;
    } cases[] = {
        {"nothing checked out", {}, {999999}, kPageDoesNotExist, false},
        {"one of two pages", {DocRecord{1234, 1, 0, 0, L"d1234.indd", L"", L"", 501, 1}}, {501, 999999},
         kPageDoesNotExist, true},
        {"every page", {DocRecord{1234, 1, 0, 0, L"d1234.indd", L"", L"", 501, 1}}, {501}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terntest::DeskServer().ResetScript();
        // An empty answer here is a successful one with no documents and no error code, so the
        // failure has to come from comparing the pages asked for with those returned.
        terntest::DeskServer().Queue(kCheckOut, CheckOutAnswer(c.answer));
        if (!c.answer.empty())
            QueueDownload(Staged(L"d1234.indd", 1));
        LxORetirarPagina order(false);
        for (int page : c.pages)
            order.AddPage(page);
        order.Ejecutar();
        const std::wstring text = order.GetResultText();
        EXPECT_EQ(order.GetResultCode(), c.code) << testing::PrintToString(text);
        if (c.code != 0) {
            EXPECT_NE(text.find(L"999999"), std::wstring::npos) << testing::PrintToString(text);
        }
        LxDocument opened = LxDocument::ByDocumentId(1234, 1);
        // In the case with two pages the order has failed, yet document 1234 must be open all the
        // same.
        EXPECT_EQ(opened.IsValid(), c.opens1234);
        if (opened.IsValid())
            opened.Close();
    }
}

// The check-out fetches no linked file: a frame showing a binary whose file is missing
// makes a successful check-out end with a notice (code 0) naming Tern > Update DAM Images;
// with the file in place there is none.
TEST_F(CheckOutTest, MissingBinaryFilesEndInANotice)
{
    // The run with the file kept is the control: the same document and binary id must give an
    // empty result text.
    for (const bool fileKept : {true, false}) {
        SCOPED_TRACE(fileKept ? "file kept" : "file missing");
        terntest::DeskServer().ResetScript();
        const fs::path image = desk.home.Path() / "images" / "photo-1.png";
        fs::create_directories(image.parent_path());
        int status = -1;
        // Needs GraphicsMagick's gm on the path. The image is made anew in each run because the
        // second one deletes it.
        terntest::RunCapture("gm convert -size 20x10 xc:red '" + image.string() + "' 2>&1", &status);
        ASSERT_EQ(status, 0);
        const fs::path staged = desk.home.Path() / "staging" / "d1234.indd";
        {
            LxDocument doc = desk.NewSavedDocument(staged, 1);
            ASSERT_TRUE(doc.IsValid());
            host::Database* db = doc.GetUIDRef().db;
            host::UID frame = 0;
            ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]),
                                                   host::kSplineItemBoss, host::PMRect(10, 10, 60, 40),
                                                   host::ItemShape::kGraphicFrame, &frame),
                      host::kSuccess);
            // Place takes a std::filesystem path while the test works with boost's, so the path is
            // passed on through its string.
            ASSERT_EQ(host::Place::PlaceFileInFrame(db, std::filesystem::path(image.string()), frame), host::kSuccess);
            // Gives the frame its binary id, which has to be set before Save to reach the staged
            // file.
            LxPageItem(host::UIDRef(db, frame)).SetBinaryId(903);
            ASSERT_TRUE(doc.Save());
            doc.Close();
        }
        // Removed only after the document was saved, so the file that gets downloaded has a link
        // whose target is missing.
        if (!fileKept)
            fs::remove(image);
        terntest::DeskServer().Queue(kCheckOut, CheckOutAnswer({DocRecord{1234, 1, 0, 0, L"d1234.indd", L"", L"", 501, 1}}));
        QueueDownload(staged.string());
        LxORetirarPagina order(false);
        order.AddPage(501);
        order.Ejecutar();
        EXPECT_EQ(order.GetResultCode(), 0);
        EXPECT_EQ(order.GetResultText(),
                  fileKept ? L""
                           : L"1 image of the digital assets is not in the page's folder: Tern > Update DAM Images "
                             L"fetches it.");
        LxDocument opened = LxDocument::ByDocumentId(1234, 1);
        ASSERT_TRUE(opened.IsValid());
    }
}

// Which file a check-out of document 1234 (server version `version`, known local copy
// p1234(00003).indd) downloads, opens and merges; a read-only check-out downloads even
// when the local copy is current, lists no styles document and merges nothing.
TEST_F(CheckOutTest, LocalCopyAndReadOnlyTable)
{
    constexpr int kGetLastDocument = 69;
    using Downloads = std::vector<std::pair<std::wstring, int>>;
    // The name and number expected in a download request, listed once so that the table below
    // stays readable.
    const std::pair<std::wstring, int> pagesFile{L"d1234.indd", 1}, stylesFile{L"styles.indd", 9};
    struct Case {
        const char* what;
        bool readOnly;
        int version;
        bool localCopy;
        Downloads downloads;
        bool merges;
        bool opensLocalCopy;
    };
    // The local copy has version 3. Against server version 3 only the styles are fetched. Against
    // 5 the page file is fetched as well, but the copy is opened and merged. Without a copy the
    // download itself is opened.
    const Case cases[] = {
        {"current copy", false, 3, true, {stylesFile}, false, true},
        {"older copy", false, 5, true, {pagesFile, stylesFile}, true, true},
        {"no copy", false, 5, false, {pagesFile, stylesFile}, false, false},
        {"read-only", true, 3, true, {pagesFile}, false, false},
    };
    const fs::path pages(desk.Repository().GetPagesPath(1234));
    const fs::path localCopy = pages / "p1234(00003).indd";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        terntest::DeskServer().ResetScript();
        desk.dialogs.calls.clear();
        // Both folders are emptied so that a case sees only its own copy, and so that a download
        // left in Temp by the older-copy case is not found by the next one.
        fs::remove_all(pages);
        fs::remove_all(desk.Repository().GetTempPath());
        if (c.localCopy) {
            LxDocument copy = desk.NewSavedDocument(localCopy, 1);
            ASSERT_TRUE(copy.IsValid());
            // Id, kind and version make this file the local copy of document 1234. They are set
            // and stored with SaveData before Save, so that they are in the file on disk.
            ASSERT_TRUE(copy.SetDocumentId(1234));
            copy.SetKind(1);
            copy.SetDocumentVersion(3);
            copy.SaveData();
            ASSERT_TRUE(copy.Save());
            copy.Close();
        }
        // The user version stays 3, matching the number in the copy's file name, even in the case
        // where that file does not exist.
        DocRecord record{1234, c.version, 3, 900, L"d1234.indd", L"", L"styles.indd"};
        terntest::DeskServer().Queue(kCheckOut, CheckOutAnswer({record}));
        // Queues exactly the files the case expects, in that order, so each request gets the file
        // it names.
        for (const auto& d : c.downloads)
            QueueDownload(Staged(d.first, 1));

        LxORetirarPagina order(false);
        order.SetSoloLectura(c.readOnly);
        order.Ejecutar();
        EXPECT_FALSE(order.HasError()) << order.GetResultText();

        // Builds the expected sequence from the table. The older copy gives {48, 49, 49, 69}: the
        // check-out, two downloads, then the request that belongs to the merge.
        std::vector<int> expected{kCheckOut};
        expected.insert(expected.end(), c.downloads.size(), kDownload);
        if (c.merges)
            expected.push_back(kGetLastDocument);
        std::vector<int> sent;
        Downloads downloads;
        for (const auto& r : terntest::DeskServer().Requests()) {
            sent.push_back(r.request->mCommandType);
            if (r.request->mCommandType == kDownload)
                downloads.emplace_back(r.request->mParams->GetStringAt(0), r.request->mParams->GetIntAt(1));
        }
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(downloads, c.downloads);

        std::vector<LxDocument> open;
        LxDocument::GetOpenDocumentsOfKind(1, open);
        // Exactly one document of kind 1 may be open, so the styles document must not be counted
        // here, nor a second copy of the page document.
        ASSERT_EQ(open.size(), 1u);
        std::wstring path;
        ASSERT_TRUE(open[0].GetFilePath(path));
        const fs::path expectedPath =
            c.opensLocalCopy ? localCopy
                             : fs::path(c.readOnly ? desk.Repository().GetReadOnlyPath(1234)
                                                   : desk.Repository().GetPagesPath(1234)) / "d1234.indd";
        // equivalent asks whether both paths lead to the same file, however they are spelled. It
        // reports an error for missing files, so existence is tested first.
        EXPECT_TRUE(fs::exists(expectedPath) && fs::equivalent(fs::path(path), expectedPath))
            << fs::path(path) << " vs " << expectedPath;
        EXPECT_EQ(open[0].IsReadOnly(), c.readOnly);
        // Holds for the older copy too: it was saved with version 3 and must end with the server's
        // 5.
        EXPECT_EQ(open[0].GetDocumentVersion(), c.version);
        // An older copy leaves the download in Temp: the copy was opened instead.
        EXPECT_EQ(fs::exists(fs::path(desk.Repository().GetTempPath()) / "d1234.indd"), c.merges);
        // Leaves nothing open for the next case, which counts open documents and deletes this
        // folder.
        open[0].Close();
    }
}
} // namespace checkouttest
