// Fetched server documents: the demo documents made at build time, template pages by side,
// the folder-deletion rule of the close, and the fetch's refusals.
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "FakeTransDocData.h"
#include "LxDocument.h"
#include "LxPage.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "TempHome.h"
#include "TernDocFromServer.h"
#include "TernLoginData.h"
#include "app/Session.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace host;

// The code of an OvSoapException thrown by `run`, or nothing when none was thrown.
template <class F>
std::optional<int> FetchErrorCode(F run, std::string* text = nullptr)
{
    try {
        run();
    } catch (const OvSoapException& e) {
        if (text)
            if (const std::string* t = boost::get_error_info<TernExcInfo>(e))
                *text = *t;
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        return code ? static_cast<int>(*code) : -1;
    }
    return std::nullopt;
}

class FetchDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        session.reset();
        home.reset();
    }

    static fs::path DemoFile(const char* name) { return fs::path(TERN_BINARY_DIR) / "demo" / "files" / name; }

    // A copy of a demo document opened as fetched server document `id`.
    LxDocument OpenAsServerDocument(const char* name, const fs::path& folder, int32_t id)
    {
        fs::create_directories(folder);
        const fs::path file = folder / (std::to_string(id) + "-" + name);
        fs::copy_file(DemoFile(name), file, fs::copy_options::overwrite_existing);
        LxDocument document;
        EXPECT_TRUE(document.Open(file.wstring(), true)) << file;
        EXPECT_TRUE(document.SetDocumentId(id));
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
    };
    for (const Case& c : {Case{"p301.indd", {2, 3}}, Case{"p302.indd", {2, 3, 2}}}) {
        SCOPED_TRACE(c.file);
        LxDocument document;
        ASSERT_TRUE(document.Open(DemoFile(c.file).wstring(), true));
        std::vector<LxPage> pages;
        document.GetPages(pages);
        std::vector<int32_t> positions;
        for (const LxPage& page : pages)
            positions.push_back(page.GetPagePosition());
        EXPECT_EQ(positions, c.positions);
        document.Close();
    }
}

TEST_F(FetchDocumentsTest, GetPagePicksThePageOfTheWantedSide)
{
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
    for (const Case& c : {Case{302, 3, facingPages[0]}, Case{302, 4, facingPages[1]}, Case{302, 1, facingPages[0]},
                          Case{303, 2, singlePages[0]}}) {
        SCOPED_TRACE(testing::Message() << c.documentId << " page " << c.pageNumber);
        LxPage page;
        fetch.GetPage(c.documentId, c.pageNumber, page);
        EXPECT_EQ(page.GetUIDRef(), c.expected.GetUIDRef());
    }
    std::string text;
    LxPage untouched;
    EXPECT_EQ(FetchErrorCode([&] { fetch.GetPage(999, 1, untouched); }, &text), 36);
    EXPECT_EQ(text, "Document page not found");
}

TEST_F(FetchDocumentsTest, NothingToFetchFailsBeforeAnyRequest)
{
    TernDocFromServer fetch;
    EXPECT_EQ(FetchErrorCode([&] { fetch.GetDocuments(false, false, false, false); }), 36);
}

// Fetched documents share a download folder: the folder goes only with the last one, and
// only inside the user's repository. The content manager hears of every id.
TEST_F(FetchDocumentsTest, CloseDeletesTheFolderOnlyWithItsLastDocument)
{
    const fs::path shared = fs::path(LxRepositorioLocal(GetLocalDataPath(TernLoginData::Instance().GetUserName()))
                                         .GetPagesPath(7));
    const fs::path outside = fs::path(home->Path().string()) / "elsewhere";
    (void)OpenAsServerDocument("p301.indd", shared, 7);
    (void)OpenAsServerDocument("p302.indd", shared, 12);
    (void)OpenAsServerDocument("p301.indd", outside, 20);
    kdtest::FakeContentManager* contents = kdtest::SessionContentManager(*session);
    contents->released.clear();

    TernDocFromServer fetch;
    struct Case {
        int32_t id;
        bool folder, file;
    };
    for (const Case& c : {Case{7, false, true}, Case{12, true, false}, Case{20, false, true}, Case{99, false, false}}) {
        SCOPED_TRACE(c.id);
        kdtest::FakeTransDocData::lastDeleteFolder = kdtest::FakeTransDocData::lastDeleteFile = false;
        fetch.CloseDocument(c.id, 1);
        EXPECT_EQ(kdtest::FakeTransDocData::lastDeleteFolder, c.folder);
        EXPECT_EQ(kdtest::FakeTransDocData::lastDeleteFile, c.file);
        EXPECT_FALSE(LxDocument::ByDocumentId(c.id, 1).IsValid());
    }
    EXPECT_EQ(contents->released, (std::vector<int>{7, 12, 20, 99}));
}

} // namespace
