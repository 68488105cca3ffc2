#include "DeskSession.h"

#include "OvModelPlugin.h"
#include "OvPlugin.h"
#include "TernClientConfig.h"
#include "TernErrorManager.h"
#include "TernIDs.h"
#include "TernLoginData.h"

#include "app/PlugIn.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <csignal>
#include <fstream>

namespace {

// The desk tests' process-wide HOME and stand-in; the configuration that points at the
// stand-in is read once per process.
struct DeskProcessState {
    DeskProcessState()
    {
        std::signal(SIGPIPE, SIG_IGN);
        server = new ternpeers::EditorialStandin((home.Path() / "server").string());
        const int port = server->Start();
        std::ofstream((home.Path() / "TernClient.cfg").string()) << "[HOST]\nHost=127.0.0.1\nPort=" << port << "\n";
    }
    terntest::TempHome home;
    ternpeers::EditorialStandin* server = nullptr; // never deleted: its threads may serve until exit
};

DeskProcessState& DeskState()
{
    static DeskProcessState state;
    return state;
}

class DeskProcessHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        DeskState();
        (void)TernClientConfig::Instance();
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
    }
};

class DeskResetStandin : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        DeskState().server->ResetScript();
        (void)DeskState().server->Requests();
    }
};

const auto* const gDeskProcessHome = ::testing::AddGlobalTestEnvironment(new DeskProcessHome);
const bool gDeskResetStandin = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeskResetStandin);
    return true;
}();

} // namespace

ternpeers::EditorialStandin& terntest::DeskServer()
{
    return *DeskState().server;
}

void terntest::RegisterDeskPlugInsInProcess()
{
    static const bool done = [] {
        xercesc::XMLPlatformUtils::Initialize(); // counted: never terminated here
        if (!host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl)) {
            OvModelPlugin core;
            core.SetPluginID(host::PluginID(tern::kTernCorePrefix));
            host::PlugInRegistrar registrar(core.GetPluginID());
            core.RegisterImplementations(registrar);
            EXPECT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
        }
        OvPlugin desk;
        desk.SetPluginID(host::PluginID(tern::kTernDeskPrefix));
        host::PlugInRegistrar registrar(desk.GetPluginID());
        desk.RegisterImplementations(registrar);
        EXPECT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
        return true;
    }();
    (void)done;
}

terntest::DeskSession::DeskSession(const std::wstring& userName) : user(userName)
{
    RegisterDeskPlugInsInProcess();
    TernLoginData::Instance().Open();
    TernLoginData::Instance().SetUserName(user);
}

terntest::DeskSession::~DeskSession()
{
    TernLoginData::Instance().Close();
}

LxRepositorioLocal terntest::DeskSession::Repository() const
{
    return LxRepositorioLocal(GetLocalDataPath(user));
}

LxDocument terntest::DeskSession::NewSavedDocument(const boost::filesystem::path& file, int pages)
{
    host::DocumentSetup setup;
    setup.pages = pages;
    host::UIDRef doc = session.NewDocument(setup);
    boost::filesystem::create_directories(file.parent_path());
    if (!doc.db || session.SaveDocumentAs(doc.db, std::filesystem::path(file.string())) != host::kSuccess)
        return LxDocument();
    return LxDocument(doc);
}

std::vector<std::wstring> terntest::DeskSession::Messages() const
{
    std::vector<std::wstring> texts;
    for (const auto& call : dialogs.calls)
        if (call.function != "RunModalDialog")
            texts.push_back(call.message.toWideCharPointer());
    return texts;
}

std::vector<std::wstring> terntest::DeskSession::Details() const
{
    std::vector<std::wstring> texts;
    for (const auto& call : dialogs.calls)
        if (!call.detail.isEmpty())
            texts.push_back(call.detail.toWideCharPointer());
    return texts;
}

std::vector<int> terntest::DeskCommandsReceived()
{
    std::vector<int> ids;
    for (const auto& r : DeskServer().Requests())
        if (r.request)
            ids.push_back(r.request->mCommandType);
    return ids;
}
