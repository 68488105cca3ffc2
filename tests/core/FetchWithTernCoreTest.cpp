// The fetch of server documents with TernCore's own document data, login data, content
// manager and utilities, against the process's editorial-server stand-in in demo mode; the
// saved record read back by a fresh process.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "FetchScenario.h"
#include "ITernLoginData.h"
#include "document/LxDocument.h"
#include "LxRepositorioLocal.h"
#include "OwnProcess.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "TempHome.h"
#include "document/TernDocFromServer.h"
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
        ASSERT_TRUE(fetchscenario::LogInAsDemo(*session, error)) << error;
    }

    terntest::TempHome home;
    std::unique_ptr<host::Session> session;
};

TEST_F(FetchWithTernCoreTest, FetchedRecordsSurviveSaveAndAFreshProcess)
{
    if (const char* file = std::getenv(kReopenVariable); file && std::getenv("TERN_TEST_OWN_PROCESS")) {
        if (!terntest::InOwnProcess())
            return;
        fetchscenario::ExpectReopenedRecord(fs::path(file).wstring());
        return;
    }

    LogInToDemo();
    if (HasFatalFailure())
        return;
    fetchscenario::CheckOutEi24ForLayout();
    if (HasFatalFailure())
        return;
    TernDocFromServer fetch;
    fetchscenario::FetchBothDocuments(fetch);
    fetchscenario::ExpectBothFetched(fetch);
    if (HasFatalFailure())
        return;
    const auto& fetched = fetch.GetFetchedDocuments();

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
