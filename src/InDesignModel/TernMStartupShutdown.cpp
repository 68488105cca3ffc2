/*
 * Brings the plug-in up and down with the host. Startup opens the login data, installs the idle
 * task and reads the configuration, which picks one of two paths: engine mode logs in with
 * configured credentials and keeps its connection thread running whatever the outcome, while
 * companion mode needs a desktop client session and gives up after one failed login. Both paths
 * start the engine before logging in and lend the login data to the server client as a raw
 * pointer. Shutdown therefore stops the users of that data before releasing it.
 */
#include "TernMStartupShutdown.h"

#include "ITernContentManager.h"
#include "ITernLoginData.h"
#include "document/ITernModelUtils.h"
#include "LxClientServerCall.h"
#include "LxServerClient.h"
#include "OvLxTextUpdateManager.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernClientConfig.h"
#include "TernMachineConfig.h"
#include "TernEngine.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "ui/Alerts.h"

#include <Magick++.h>

#include <boost/property_tree/ini_parser.hpp>

#include <optional>

namespace {

using ternlog::Log;

host::InterfacePtr<ITernLoginData> LoginData()
{
    return host::InterfacePtr<ITernLoginData>(host::Session::CurrentWorkspace());
}

host::InterfacePtr<host::IIdleTask> EngineIdleTask()
{
    host::Session* session = host::Session::Get();
    // Without a session the pointer is built from null, so callers test the result before using
    // it.
    return host::InterfacePtr<host::IIdleTask>(session ? session->GetSessionObject() : nullptr,
                                               tern::IID_ITERNENGINEIDLETASK);
}

// Loads both configuration files; nullopt (with one error line) when either
// cannot be read, parsed or written: TernCore then stays off line.
std::optional<bool> ConfiguredEngineMode()
{
    try {
        // The result is dropped: the call is here so that a failure to load surfaces inside this
        // try block.
        TernMachineConfig::Instance();
        return TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Client configuration: " << Utf8ToWide(e.what());
        return std::nullopt;
    }
}

} // namespace

void TernMStartupShutdown::Startup()
{
    host::Session* session = host::Session::Get();
    std::filesystem::path self = session ? session->GetPlugInFile(host::PluginID(tern::kTernCorePrefix))
                                         : std::filesystem::path();
    Magick::InitializeMagick(self.empty() ? nullptr : self.string().c_str());

    TernLoginData::Instance().Open();
    mLoginData = LoginData();
    if (auto data = LoginData()) {
        data->SetModelStarted(true);
        data->SetClientKind(2);
    }
    // Installed before the configuration is read, so idle passes are requested even when Startup
    // returns early below.
    if (auto task = EngineIdleTask()) task->InstallTask(0);

    const std::optional<bool> engineMode = ConfiguredEngineMode();
    // A failed load also ends up as false here, so the test below must look at the optional and
    // not at the member.
    mEngineMode = engineMode.value_or(false);
    if (!engineMode) {
        if (auto data = LoginData()) data->SetOffline(true);
        return;
    }
    // Only parser errors stop here; other exception types leave Startup.
    try {
        if (mEngineMode)
            StartEngineMode();
        else
            StartCompanionMode();
    } catch (const boost::property_tree::ini_parser_error& e) {
        // A malformed client configuration: TernCore stays off line.
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Client configuration: " << Utf8ToWide(e.what());
    }

    // The flag is read afresh because the mode methods may have changed it; off line, privileges
    // are neither opened nor loaded.
    if (auto data = LoginData(); data && !data->GetOffline()) {
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
    }
}

void TernMStartupShutdown::StartEngineMode()
{
    BOOST_LOG_SEV(Log(), ternlog::info) << L"Initializing Tern Engine";
    // The engine works unattended: the document observers stay locked for the whole run.
    if (host::InterfacePtr<ITernModelUtils> utils{host::Session::CurrentWorkspace()})
        utils->SetObserversLocked(true);
    TernClientConfig& config = TernClientConfig::Instance();
    LxServerClient& client = LxServerClient::Instance();
    // Set before the client is touched, so that Shutdown detaches it even if a later step throws.
    mConnectionUsed = true;
    client.SetLoginData(mLoginData.get());
    client.SetClientKind(4);
    client.SetLoginTimeout(config.GetLoginTimeout());
    client.SetUserName(config.GetEngineUsername());
    client.SetPassword(config.GetEnginePassword());
    // Comes before Login because the engine registers itself with the server after a login.
    TernEngine::Instance().Start();
    // A failed first login is logged by Login; the connection thread keeps retrying.
    static_cast<void>(client.Login());
    client.Start(); // in any case: it logs in again while the login fails
}

void TernMStartupShutdown::StartCompanionMode()
{
    auto data = LoginData();
    // Set up front, so that each early exit below leaves the plug-in off line; only a successful
    // login clears it.
    if (data) data->SetOffline(true);

    clx__DatosSesion_Response answer;
    int result;
    {
        // The inner scope ends this call object before the engine and the server connection start.
        LxClientServerCall call;
        result = call.GetDatosSesion(nullptr, nullptr, answer);
        if (result != SOAP_OK) {
            // No desktop client: TernCore stays off line, without a message.
            BOOST_LOG_SEV(Log(), ternlog::info) << L"Desktop client session not available (" << result << L")";
            return;
        }
    }
    TernEngine::Instance().Start();
    if (data) {
        data->SetUserId(answer.m_nIDUsuario);
        data->SetUserName(answer.m_sUsuario);
    }
    LxServerClient& client = LxServerClient::Instance();
    mConnectionUsed = true;
    client.SetLoginData(mLoginData.get());
    // The fallback 2 equals the kind Startup stores in the login data.
    client.SetClientKind(data ? data->GetClientKind() : 2);
    // A server that takes the connection but never answers fails the login like a refusal.
    client.SetLoginTimeout(TernClientConfig::Instance().GetLoginTimeout());
    // Unlike engine mode, the connection thread starts only after a successful login, so a refusal
    // is final for this run.
    if (client.Login()) {
        if (data) data->SetOffline(false);
        client.Start();
        return;
    }
    // Stopped before the alert, which is modal and would otherwise hold up the cleanup.
    TernEngine::Instance().Stop();
    const std::wstring message =
        Translate(L"Tern Server login error.\nTern will not be available.\nPlease close InDesign and try again.");
    BOOST_LOG_SEV(Log(), ternlog::error) << message;
    host::StartupModalAlert(message);
}

void TernMStartupShutdown::Shutdown()
{
    // Removed first, so that idle passes stop taking jobs from the queue while the engine shuts
    // down.
    if (auto task = EngineIdleTask()) task->UninstallTask();
    OvLxTextUpdateManager::Instance().ResetPendingTag();
    // Existing avoids creating an engine merely to stop it when Startup never got that far.
    if (TernEngine* engine = TernEngine::Existing()) engine->Stop();
    if (mEngineMode) BOOST_LOG_SEV(Log(), ternlog::info) << L"Stopping Tern Engine";
    if (host::InterfacePtr<ITernContentManager> contents{host::Session::CurrentWorkspace()})
        contents->Clear();
    TernPrivileges::Instance().Close();
    // The client holds a raw pointer to the login data: stop it, then clear the pointer, and only
    // then drop the reference below. Swapping these steps could leave its thread using released
    // data.
    if (mConnectionUsed) {
        LxServerClient::Instance().Stop();
        LxServerClient::Instance().SetLoginData(nullptr);
    }
    mLoginData.reset();
    TernLoginData::Instance().Close();
}

TERN_REGISTER_IMPLEMENTATION(TernMStartupShutdown, host::IStartupShutdownService, tern::kTernMStartupShutdownImpl);
