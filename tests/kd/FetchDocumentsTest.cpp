// Fetched server documents: the demo documents made at build time, template pages by side,
// the folder-deletion rule of the close, and the fetch's refusals.
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "FakeTransDocData.h"
#include "FetchScenario.h"
#include "KdServerEnv.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "TempHome.h"
#include "document/TernDocFromServer.h"
#include "TernLoginData.h"
#include "TestOutput.h"
#include "OwnProcess.h"
#include "EditorialStandin.h"
#include "FakeTernCore.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "TernServerCall.h"
#include "app/Session.h"
#include "model/ItemLocks.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace host;

// The code of an OvSoapException thrown by `run`, or nothing when none was thrown.
template <class F>
std::optional<int> FetchErrorCode(F run, std::string* text = nullptr)
{
    try {
        // Exceptions of other types are not caught here and fail the calling test.
        run();
    } catch (const OvSoapException& e) {
        // An exception without a message leaves the caller's string as it was, so a caller
        // comparing the text starts with an empty one.
        if (text)
            if (const std::string* t = boost::get_error_info<TernExcInfo>(e))
                *text = *t;
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        // An OvSoapException that carries no code gives -1. That keeps it apart from both a real
        // code and the empty result that means nothing was thrown.
        return code ? static_cast<int>(*code) : -1;
    }
    return std::nullopt;
}

class FetchDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fakes are registered before the session exists, so they are in place when the first
        // document is opened.
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeAutotagDoc();
        kdtest::RegisterFakeTagUtils();
        kdtest::RegisterFakeTransDocData();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: the session goes while the temporary home still
        // exists.
        session.reset();
        home.reset();
    }

    static fs::path DemoFile(const char* name) { return fs::path(TERN_BINARY_DIR) / "demo" / "files" / name; }

    // A copy of a demo document opened as fetched server document `id`.
    LxDocument OpenAsServerDocument(const char* name, const fs::path& folder, int32_t id)
    {
        fs::create_directories(folder);
        // The id in front keeps copies apart and makes them easy to recognise: document 7 made
        // from p301.indd becomes 7-p301.indd.
        const fs::path file = folder / (std::to_string(id) + "-" + name);
        fs::copy_file(DemoFile(name), file, fs::copy_options::overwrite_existing);
        LxDocument document;
        // EXPECT is used because a gtest ASSERT can only stand in a function returning void. After
        // a failure the caller still gets a document, possibly not an open one.
        EXPECT_TRUE(document.Open(file.wstring(), true)) << file;
        EXPECT_TRUE(document.SetDocumentId(id));
        // The close test passes the same 1 beside the id when it closes a document or looks it up.
        document.SetKind(1);
        return document;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
};

// The demo store's documents are made at build time; each must still open.
TEST_F(FetchDocumentsTest, DemoDocumentsOpen)
{
    struct Case {
        const char* file;
        std::vector<int32_t> positions;
        // A multiset, because several page items can carry the same id: 21 is expected three times
        // in p301.indd. A lost or doubled item therefore shows up, while the order of collection
        // does not matter.
        std::multiset<int32_t> eis;
    };
    for (const Case& c : {Case{"p301.indd", {2, 3}, {21, 21, 21, 22, 22, 23, 23, 23, 41, 42}}, Case{"p302.indd", {2, 3, 2}, {24, 25}}}) {
        SCOPED_TRACE(c.file);
        LxDocument document;
        ASSERT_TRUE(document.Open(DemoFile(c.file).wstring(), true));
        std::vector<LxPage> pages;
        document.GetPages(pages);
        std::vector<int32_t> positions;
        for (const LxPage& page : pages)
            positions.push_back(page.GetPagePosition());
        EXPECT_EQ(positions, c.positions);
        // The list is bound to the document's own database, which the loop below needs again to
        // turn the collected UIDs into references.
        host::UIDList items(document.GetUIDRef().db);
        document.CollectPageItems(items, false, false, false, false);
        std::multiset<int32_t> eis;
        for (UID uid : items)
            eis.insert(LxPageItem(UIDRef(items.GetDataBase(), uid)).GetEiId());
        EXPECT_EQ(eis, c.eis);
        document.Close();
    }
}

TEST_F(FetchDocumentsTest, GetPagePicksThePageOfTheWantedSide)
{
    // The file goes below the temporary home, so it disappears with the test.
    const fs::path folder = fs::path(home->Path().string()) / "fetched";
    LxDocument facing = OpenAsServerDocument("p302.indd", folder, 302);
    // A one-page document of single pages.
    UIDRef single = session->NewDocument(DocumentSetup{});
    LxDocument singles(single);
    ASSERT_TRUE(singles.SetDocumentId(303));
    singles.SetKind(1);

    std::vector<LxPage> facingPages, singlePages;
    facing.GetPages(facingPages);
    singles.GetPages(singlePages);
    ASSERT_EQ(facingPages.size(), 3u);
    TernDocFromServer fetch;
    struct Case {
        int32_t documentId, pageNumber;
        LxPage expected;
    };
    // In p302.indd the pages have positions 2, 3 and 2. Pages 3 and 1 are odd and get the first
    // page with position 2, while page 4 is even and gets the one with position 3. The third page
    // also has position 2 but is not chosen, so the first match wins. Document 303 has a single
    // page, which is returned for page 2 as well.
    for (const Case& c : {Case{302, 3, facingPages[0]}, Case{302, 4, facingPages[1]}, Case{302, 1, facingPages[0]},
                          Case{303, 2, singlePages[0]}}) {
        SCOPED_TRACE(testing::Message() << c.documentId << " page " << c.pageNumber);
        LxPage page;
        fetch.GetPage(c.documentId, c.pageNumber, page);
        EXPECT_EQ(page.GetUIDRef(), c.expected.GetUIDRef());
    }
    std::string text;
    // Only fills the output parameter; with no document 999 open the call throws before a page is
    // of use.
    LxPage untouched;
    EXPECT_EQ(FetchErrorCode([&] { fetch.GetPage(999, 1, untouched); }, &text), 36);
    EXPECT_EQ(text, "Document page not found");
}

TEST_F(FetchDocumentsTest, NothingToFetchFailsBeforeAnyRequest)
{
    TernDocFromServer fetch;
    // Nothing was added to the fetch, which alone must lead to code 36. This fixture has not
    // logged in to a server either, so a request would have nobody to answer it.
    EXPECT_EQ(FetchErrorCode([&] { fetch.GetDocuments(false, false, false, false); }), 36);
}

// Fetched documents share a download folder: the folder goes only with the last one, and
// only inside the user's repository. The content manager hears of every id.
TEST_F(FetchDocumentsTest, CloseDeletesTheFolderOnlyWithItsLastDocument)
{
    // The folder is the one the repository gives for id 7, yet document 12 is put there too. This
    // is what makes the two share a folder.
    const fs::path shared = fs::path(LxRepositorioLocal(GetLocalDataPath(TernLoginData::Instance().GetUserName()))
                                         .GetPagesPath(7));
    const fs::path outside = fs::path(home->Path().string()) / "elsewhere";
    (void)OpenAsServerDocument("p301.indd", shared, 7);
    (void)OpenAsServerDocument("p302.indd", shared, 12);
    (void)OpenAsServerDocument("p301.indd", outside, 20);
    // The handles returned above were dropped on purpose: the close has to find the documents by
    // id.
    kdtest::FakeContentManager* contents = kdtest::SessionContentManager(*session);
    // Cleared after the opening, so the list compared at the end holds only what the closes below
    // release.
    contents->released.clear();

    TernDocFromServer fetch;
    struct Case {
        int32_t id;
        bool folder, file;
    };
    // Document 7 loses only its file, because 12 still uses the folder. Closing 12 then removes
    // the folder and asks for no separate file deletion. Document 20 is the last one in its
    // folder, but that lies outside the repository, so only the file goes. Id 99 is not open and
    // nothing is deleted for it.
    for (const Case& c : {Case{7, false, true}, Case{12, true, false}, Case{20, false, true}, Case{99, false, false}}) {
        SCOPED_TRACE(c.id);
        // The statics keep the value of the previous case. Without this reset the case of id 99,
        // where no setter needs to run, would see the flags left by document 20.
        kdtest::FakeTransDocData::lastDeleteFolder = kdtest::FakeTransDocData::lastDeleteFile = false;
        fetch.CloseDocument(c.id, 1);
        EXPECT_EQ(kdtest::FakeTransDocData::lastDeleteFolder, c.folder);
        EXPECT_EQ(kdtest::FakeTransDocData::lastDeleteFile, c.file);
        EXPECT_FALSE(LxDocument::ByDocumentId(c.id, 1).IsValid());
    }
    // Id 99 is in the list although no such document was open, so the release does not depend on
    // finding one. The order is that of the calls.
    EXPECT_EQ(contents->released, (std::vector<int>{7, 12, 20, 99}));
}

// ---- against the editorial-server stand-in in demo mode

// Names the saved document for the fresh process that reads it back.
constexpr const char* kReopenVariable = "TERN_TEST_FETCHED_FILE";

// On the kd suite's one stand-in, loaded with a copy of the demo store per test.
class FetchEndToEndTest : public FetchDocumentsTest {
protected:
    void SetUp() override
    {
        // The base has to run first, since the store is copied into its home and the login uses
        // its session.
        FetchDocumentsTest::SetUp();
        // A copy: a test may spoil the store's files.
        const fs::path store = fs::path(home->Path().string()) / "store";
        fs::copy(fs::path(TERN_BINARY_DIR) / "demo", store, fs::copy_options::recursive);
        std::string error;
        // When the login fails, the assertion leaves SetUp and the pointer below stays null.
        ASSERT_TRUE(kdtest::LogInToDemo(*session, error, store.string())) << error;
        standin = &kdtest::CurrentStandin();
    }
    void TearDown() override
    {
        // The logout comes before the base teardown, which destroys the session and the home
        // holding the store in use.
        kdtest::LogOutOfDemo();
        FetchDocumentsTest::TearDown();
    }
    size_t RequestsOf(int command)
    {
        size_t n = 0;
        // The comparison yields 0 or 1 and is added to the count. An entry without a parsed
        // request adds 0, as the null check comes first.
        for (const auto& request : standin->Requests())
            n += request.request && request.request->mCommandType == command;
        return n;
    }

    ternpeers::EditorialStandin* standin = nullptr;
};

TEST_F(FetchEndToEndTest, FetchedDocumentsOpenAsServerDocuments)
{
    // This test body runs in two processes. The first finds the variable unset and does the fetch.
    // At its end it sets the variable and starts the second, which takes this branch and only
    // checks the saved file.
    if (const char* file = std::getenv(kReopenVariable); file && std::getenv("TERN_TEST_OWN_PROCESS")) {
        // The fresh process: the saved document's record as written.
        if (!terntest::InOwnProcess())
            return;
        fetchscenario::ExpectReopenedRecord(fs::path(file).wstring());
        return;
    }
    fetchscenario::CheckOutEi24ForLayout();
    // An ASSERT that fails inside a helper returns from that helper only, so the test has to ask
    // for itself whether to go on.
    if (HasFatalFailure())
        return;
    TernDocFromServer fetch;
    fetchscenario::FetchBothDocuments(fetch);
    fetchscenario::ExpectBothFetched(fetch);
    if (HasFatalFailure())
        return;
    // Both references point into the fetch object, so they may be used only until ClearDocuments
    // is called.
    const auto& fetched = fetch.GetFetchedDocuments();
    const LxDocument& templates = fetched.at(302);
    // The start values are the opposite of what is expected. A getter that writes nothing would
    // therefore fail the checks below.
    bool layoutOut = false, contentOut = true;
    templates.GetEiLayoutCheckedOut(24, layoutOut);
    templates.GetEiCheckedOut(24, contentOut);
    EXPECT_TRUE(layoutOut);
    EXPECT_FALSE(contentOut);
    // Id 24 was checked out for layout before the fetch and id 25 was not, hence the different
    // status values 2 and 1 in the same document.
    EXPECT_EQ(templates.GetEiStatus(24), 2);
    EXPECT_EQ(templates.GetEiStatus(25), 1);

    // Saved, the record is there when a fresh process opens the file.
    std::wstring file;
    ASSERT_TRUE(templates.GetFilePath(file));
    // The map is reached through a const reference, so saving and closing are done on a copy of
    // the handle.
    LxDocument saved = fetched.at(302);
    ASSERT_TRUE(saved.Save());
    // Closed before the file is copied as test output and opened by the other process, so that
    // both see the finished file.
    saved.Close();
    terntest::KeepOutputFile("kd", "fetched-p302.indd", boost::filesystem::path(file));
    std::wstring other;
    ASSERT_TRUE(fetched.at(301).GetFilePath(other));
    LxDocument pages = fetched.at(301);
    ASSERT_TRUE(pages.Save());
    pages.Close();
    terntest::KeepOutputFile("kd", "fetched-p301.indd", boost::filesystem::path(other));
    fetch.ClearDocuments();
    // The new process inherits the environment, which is how it learns the file's path.
    setenv(kReopenVariable, fs::path(file).c_str(), 1);
    (void)terntest::InOwnProcess();
    // Otherwise a later pass through this test in the same process could take the reopening
    // branch.
    unsetenv(kReopenVariable);
}

TEST_F(FetchEndToEndTest, RefusalsOfTheFetch)
{
    {
        TernDocFromServer nothing;
        EXPECT_EQ(FetchErrorCode([&] { nothing.GetDocuments(false, false, false, false); }), 36);
        EXPECT_EQ(RequestsOf(172), 0u);
    }
    // A downloaded file that does not open: the store's file replaced by bytes that are
    // no document.
    std::ofstream(standin->Demo()->DocumentFile(301), std::ios::trunc) << "not a document";
    TernDocFromServer fetch;
    fetch.AddDocument(301);
    std::string text;
    // Code 34 tells a file that could not be used from code 36, which stands for nothing to fetch.
    // The message is searched for the file name, not compared whole, as it may hold more than the
    // name.
    EXPECT_EQ(FetchErrorCode([&] { fetch.GetDocuments(false, false, false, false); }, &text), 34);
    EXPECT_NE(text.find("p301.indd"), std::string::npos) << text;
    // A document that failed to open must not stay behind in the result.
    EXPECT_TRUE(fetch.GetFetchedDocuments().empty());
}

// A server record naming a file outside the download folder is refused; nothing is written
// beside the folder.
TEST_F(FetchEndToEndTest, AFileNameOutsideTheFolderIsRefused)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        // The answer is built by hand in the layout the fetch reads: slot 0 of the data holds a
        // list of records, and a record has four entries with the file in the third. The objects
        // are allocated in the response's soap context, which also frees them, so nothing is
        // deleted here. The -1 asks gSOAP for a single object instead of an array.
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(4);
        // The id matches the one added to the fetch below, which leaves the file name as the only
        // unusual part of the record.
        record->SetIntAt(0, 301);
        record->SetIntAt(1, 1);
        auto* file = soap_new_ovs__attachedDataFile(d.soap, -1);
        file->SetDataType("File");
        file->SetName(L"../x.indd");
        record->At(2) = file;
        record->SetIntAt(3, 11);
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    // Queued before the fetch starts, so the next command 172 is answered with this record and not
    // from the demo store.
    standin->Queue(172, answer);
    TernDocFromServer fetch;
    fetch.AddDocument(301);
    std::string text;
    EXPECT_EQ(FetchErrorCode([&] { fetch.GetDocuments(false, false, false, false); }, &text), 34);
    // The message is the name exactly as the server sent it.
    EXPECT_EQ(text, "../x.indd");
    const fs::path pages = fs::path(LxRepositorioLocal(GetLocalDataPath(L"demo")).GetPagesPath(301));
    // From the download folder, ../x.indd leads to its parent, so that is where a stray file would
    // be found.
    EXPECT_FALSE(fs::exists(pages.parent_path() / "x.indd"));
    EXPECT_TRUE(fetch.GetFetchedDocuments().empty());
}

} // namespace
