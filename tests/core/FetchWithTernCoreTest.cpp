// The fetch of server documents with TernCore's own document data, login data, content
// manager and utilities, against the process's editorial-server stand-in in demo mode; the
// saved record read back by a fresh process.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "ITernLoginData.h"
#include "LxDocument.h"
#include "LxRepositorioLocal.h"
#include "OwnProcess.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "TempHome.h"
#include "TernDocFromServer.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TestOutput.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/ItemLocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Names the saved document for the fresh process that reads it back.
constexpr const char* kReopenVariable = "TERN_TEST_FETCHED_FILE";

class FetchWithTernCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        session = std::make_unique<host::Session>();
    }
    void TearDown() override
    {
        TernLoginData::Instance().Close();
        terntest::CoreServer().StopDemo();
        session.reset();
    }

    // Demo mode on a copy of the store made at build time, logged in as the demo user.
    void LogInToDemo()
    {
        const fs::path store = fs::path(home.Path().string()) / "store";
        fs::copy(fs::path(TERN_BINARY_DIR) / "demo", store, fs::copy_options::recursive);
        std::string error;
        ASSERT_TRUE(terntest::CoreServer().LoadDemo(store.string(), &error)) << error;
        TernLoginData::Instance().Open();
        TernServerCall call;
        SCLogin login;
        login.SetClientKind(2);
        login.SetUserName(L"demo");
        login.SetPassword(L"demo");
        login.SetClientVersionNumbers();
        ASSERT_TRUE(call.Execute(login, nullptr, false));
        host::InterfacePtr<ITernLoginData> data(session->GetWorkspace());
        ASSERT_TRUE(data);
        data->SetSessionId(login.GetSessionId());
        data->SetUserId(login.GetLoggedUserId());
        data->SetUserName(L"demo");
        data->SetClientKind(2);
    }

    terntest::TempHome home;
    std::unique_ptr<host::Session> session;
};

TEST_F(FetchWithTernCoreTest, FetchedRecordsSurviveSaveAndAFreshProcess)
{
    if (const char* file = std::getenv(kReopenVariable); file && std::getenv("TERN_TEST_OWN_PROCESS")) {
        const std::wstring path = fs::path(file).wstring();
        if (!terntest::InOwnProcess())
            return;
        LxDocument reopened;
        ASSERT_TRUE(reopened.Open(path, true));
        EXPECT_EQ(reopened.GetDocumentId(), 302);
        EXPECT_EQ(reopened.GetDocumentVersion(), 3);
        EXPECT_EQ(reopened.GetServerRef(), 31);
        std::set<int32_t> eis;
        reopened.GetEiIds(eis);
        EXPECT_EQ(eis, (std::set<int32_t>{24, 25}));
        bool layoutOut = false;
        reopened.GetEiLayoutCheckedOut(24, layoutOut);
        EXPECT_TRUE(layoutOut);
        EXPECT_EQ(reopened.GetEiStatus(24), 2);
        reopened.Close();
        return;
    }

    LogInToDemo();
    if (HasFatalFailure())
        return;
    {
        // EI 24 checked out for layout first, so its flags come back set.
        TernServerCall call;
        SCCheckOut checkOut;
        checkOut.SetCheckOutLayout(true);
        checkOut.AddPageId(31);
        checkOut.AddEiId(24);
        ASSERT_TRUE(call.Execute(checkOut, nullptr, false));
    }
    TernDocFromServer fetch;
    fetch.AddDocument(302);
    fetch.AddDocument(301);
    fetch.GetDocuments(false, false, false, false);
    const fs::path folder = fs::path(LxRepositorioLocal(GetLocalDataPath(L"demo")).GetPagesPath(301));

    const auto& fetched = fetch.GetFetchedDocuments();
    ASSERT_EQ(fetched.size(), 2u);
    struct Case {
        int32_t id, version, serverRef;
        std::set<int32_t> eis;
    };
    for (const Case& c : {Case{301, 1, 11, {21, 22, 23}}, Case{302, 3, 31, {24, 25}}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(fetched.count(c.id), 1u);
        const LxDocument& document = fetched.at(c.id);
        std::wstring file;
        ASSERT_TRUE(document.GetFilePath(file));
        EXPECT_EQ(fs::path(file).parent_path(), folder);
        EXPECT_TRUE(LxDocument::ByDocumentId(c.id, 1).IsValid());
        EXPECT_EQ(document.GetDocumentVersion(), c.version);
        EXPECT_EQ(document.GetServerRef(), c.serverRef);
        std::set<int32_t> eis;
        document.GetEiIds(eis);
        EXPECT_EQ(eis, c.eis);
        host::UIDList items(document.GetUIDRef().db);
        document.CollectPageItems(items, true, false, false, false);
        EXPECT_FALSE(items.empty());
        for (host::UID uid : items)
            EXPECT_FALSE(host::ItemLocks::IsLocked(host::UIDRef(items.GetDataBase(), uid)));
    }

    std::wstring file;
    ASSERT_TRUE(fetched.at(302).GetFilePath(file));
    LxDocument saved = fetched.at(302);
    ASSERT_TRUE(saved.Save());
    saved.Close();
    fetch.ClearDocuments();
    terntest::KeepOutputFile("core", "fetched-p302.indd", boost::filesystem::path(file));

    setenv(kReopenVariable, fs::path(file).c_str(), 1);
    (void)terntest::InOwnProcess();
    unsetenv(kReopenVariable);
}

} // namespace
