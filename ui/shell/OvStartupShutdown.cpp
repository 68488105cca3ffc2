/*
 * Brings TernDesk's session services up when the host starts and takes them down when it closes.
 * Startup opens the login data first, because the offline state and the engine mode decide which
 * later steps run. Shutdown works out both conditions again, so it needs the login data still open
 * and closes it last. The configuration readers turn an exception into a logged default, so a bad
 * configuration does not break either path. The object owns the local service and the selection
 * observer.
 */
#include "OvStartupShutdown.h"

#include "COvLxSelectionObserver.h"
#include "ITernContentManager.h"
#include "document/LxDocument.h"
#include "LxLibraryCheckout.h"
#include "LxMiniSSvrImpl.h"
#include "LxMiniSSvrOrders.h"
#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "OvPostInitManager.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernClientConfig.h"
#include "TernCurrentSelection.h"
#include "TernDisplayStatusManager.h"
#include "TernIDs.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernSessionSteps.h"
#include "TernPrivileges.h"
#include "TernUserRepositoryPath.h"
#include "app/MainLoop.h"
#include "app/Session.h"
#include "app/WorkspaceUser.h"
#include "core/InterfacePtr.h"
#include "OvImplementationFactory.h"
#include "ui/Alerts.h"
#include "ui/MainWindow.h"
#include "ui/SelectionManager.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <atomic>
#include <exception>
#include <set>

namespace {

using ternlog::Log;

// Set once in Startup, before the orders are installed and the local service starts. It is atomic
// so that a reader on another thread sees either 0 or the whole id.
std::atomic<int32_t> gMainWindowHandle{0};

host::InterfacePtr<host::IIdleTask> IdleTask()
{
    host::Session* session = host::Session::Get();
    return host::InterfacePtr<host::IIdleTask>(session ? session->GetSessionObject() : nullptr,
                                               tern::IID_IOVIDLETASK);
}

// TernClientConfig's engine mode; false when the configuration cannot be read (TernCore
// has then stayed offline, which start-up checks first).
bool EngineMode()
{
    try {
        return TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Client configuration: " << Utf8ToWide(e.what());
        return false;
    }
}

// An unreadable configuration is logged and gives port 10357, so the service can still try to
// start.
int LocalPort()
{
    try {
        return TernClientConfig::Instance().GetLocalPort1();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Client configuration: " << Utf8ToWide(e.what());
        return 10357;
    }
}

// Megabytes to bytes: 64 becomes 64 * 1048576 = 67108864. The cast comes before the shift, so 4096
// MB gives 4294967296 instead of overflowing 32 bits.
uint64_t RequestBudgetBytes()
{
    try {
        return static_cast<uint64_t>(TernClientConfig::Instance().GetRequestBudgetMB()) << 20;
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Client configuration: " << Utf8ToWide(e.what());
        return TernServeBudget::kDefaultBytes;
    }
}

// Empties the folder, making it when missing.
void EmptyFolder(const std::wstring& folder)
{
    // With an error_code the call reports failure without throwing, so EmptyDirectory runs either
    // way.
    boost::system::error_code error;
    boost::filesystem::create_directories(OvWideToPath(folder), error);
    EmptyDirectory(folder);
}

} // namespace

int32_t GetMainWindowHandleAtStartup() { return gMainWindowHandle.load(); }

OvStartupShutdown::OvStartupShutdown(host::HostObject* boss) : CPMUnknown(boss) {}

OvStartupShutdown::~OvStartupShutdown()
{
    // Shut-down did not run: the manager must not keep the observer.
    if (mSelectionObserver)
        if (host::SelectionManager* selection = host::SelectionManager::Get())
            selection->DetachObserver(mSelectionObserver.get());
}

void OvStartupShutdown::Startup()
{
    TernLoginData& login = TernLoginData::Instance();
    login.Open();
    const bool offline = login.IsOffline();
    // The configuration is not read when offline, and engine is then false; the tests below
    // therefore need both flags.
    const bool engine = !offline && EngineMode();
    if (offline)
        TernDisplayStatusManager::GetInstance().SetDisabled(true);

    if (!offline && !engine) {
        if (host::InterfacePtr<ITernContentManager> contents{host::Session::CurrentWorkspace()})
            if (!contents->LoadContext())
                BOOST_LOG_SEV(Log(), ternlog::warning) << L"The content cache was not reloaded";

        if (login.GetSessionId() != 0) {
            try {
                const LxRepositorioLocal repository(TernUserRepositoryPath());
                EmptyFolder(repository.GetReadOnlyPath());
                EmptyFolder(repository.GetTempPath());
            } catch (const std::exception& e) { // a user name that is no folder name
                BOOST_LOG_SEV(Log(), ternlog::error) << L"Local repository: " << Utf8ToWide(e.what());
            }
        }

        // The whole block hangs on the idle task: without it the window id stays 0 and neither the
        // observer nor the local service is created.
        if (auto task = IdleTask()) {
            task->InstallTask(0);
            // Window ids travel as 32 bits, sign-extended by the receiver.
            gMainWindowHandle = static_cast<int32_t>(static_cast<uint32_t>(host::GetMainWindowHandle()));
            if (host::WorkspaceUser::SetUserName(login.GetUserName()) != host::kSuccess)
                BOOST_LOG_SEV(Log(), ternlog::warning) << L"The workspace user name was not set";
            if (host::SelectionManager* selection = host::SelectionManager::Get()) {
                mSelectionObserver = std::make_unique<COvLxSelectionObserver>();
                selection->AttachObserver(mSelectionObserver.get());
            }
            TernStartSessionSteps();
            StartLocalService();
        }
    }

    LxDocument::CloseServerDocuments();
    OvPostInitManager::GetInstance().RunAll();

    if (!offline && !engine) {
        // A set, so a library that is both autoloaded and already open is checked out once.
        std::set<int32_t> libraries;
        LoadAutoloadLibraries(libraries);
        AddOpenManagedLibraries(libraries);
        CheckOutLibraries(libraries, true, true, false);
    }
}

void OvStartupShutdown::StartLocalService()
{
    // The orders get the window id and are installed before Start, so they are in place once the
    // service runs.
    LxMiniSSvrInstallOrders(gMainWindowHandle.load());
    auto service = std::make_unique<LxMiniSSvrImpl>(LocalPort(), LxMiniSSvrImpl::kBacklog, RequestBudgetBytes());
    if (service->Start()) {
        // The member takes the service only after a successful start, so GetLocalService does not
        // hand out one that failed.
        mLocalService = std::move(service);
        return;
    }
    // The error text is collected here because it belongs to the service, which is destroyed
    // before the alert is shown.
    std::wstring text = Translate(L"Error initializing client comunications.") + L"\n";
    text += service->GetErrorText();
    text += Translate(L"\nTern will not be available.\nPlease close InDesign and try again.");
    service.reset(); // stops it first
    BOOST_LOG_SEV(Log(), ternlog::error) << text;
    static_cast<void>(host::StartupModalAlert(text));
}

void OvStartupShutdown::Shutdown()
{
    TernLoginData& login = TernLoginData::Instance();
    const bool offline = login.IsOffline();
    if (!offline && !EngineMode()) {
        if (auto task = IdleTask())
            task->UninstallTask();
        // Null when the service failed to start or was never created.
        if (mLocalService) {
            mLocalService->Stop();
            mLocalService.reset();
        }
    }
    // Tested by pointer and not by mode. The observer is detached before it is destroyed, since
    // the selection manager was given its raw pointer.
    if (mSelectionObserver) {
        if (host::SelectionManager* selection = host::SelectionManager::Get())
            selection->DetachObserver(mSelectionObserver.get());
        mSelectionObserver.reset();
    }
    TernStopSessionSteps();
    TernPrivileges::Instance().Close();
    TernCurrentSelection::Instance().Clear();
    login.Close();
}

OV_REGISTER_IMPLEMENTATION(OvStartupShutdown, host::IStartupShutdownService, tern::kOvStartupShutdownImpl);
