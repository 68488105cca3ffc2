#include "OvModelPlugin.h"

#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "OvUserProfile.h"
#include "TernCrashReports.h"
#include "TernErrorManager.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "ui/Alerts.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <sys/stat.h>

TernImplementationFactory*& TernImplementationList()
{
    static TernImplementationFactory* head = nullptr;
    return head;
}

std::filesystem::path TernCrashReportFolder()
{
    std::filesystem::path folder = std::filesystem::path(GetUserProfileFolder()) / "TernCrashReports";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) && ::mkdir(folder.c_str(), 0700) != 0)
        return folder; // left missing; reports then cannot be written
    return folder;
}

host::PluginID OvModelPlugin::DeclaredPluginID() const { return host::PluginID(tern::kTernCorePrefix); }

bool OvModelPlugin::Load(host::Session* session)
{
    ternlog::SetLogOwner(ternlog::LogOwner::Core);
    // No user interface here: every error report goes to the log.
    TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
    std::filesystem::path crashes = TernCrashReportFolder();
    TernInstallCrashHandler(crashes);
    try {
        for (const auto& report : TernSymboliseCrashReports(crashes))
            BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
                << L"Crash report of an earlier run: " << report.wstring();
    } catch (const std::exception& e) { // a damaged report never stops the load
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
            << L"Crash reports: " << Utf8ToWide(e.what());
    }

    try {
        xercesc::XMLPlatformUtils::Initialize("en_US");
    } catch (const xercesc::XMLException& e) {
        const XMLCh* msg = e.getMessage();
        std::u16string text;
        for (; msg && *msg; ++msg) text.push_back(static_cast<char16_t>(*msg));
        const std::wstring message = Utf16ToWide(text);
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << message;
        host::StartupModalAlert(message);
    }

    std::filesystem::path file = session ? session->GetPlugInFile(mId) : std::filesystem::path();
    std::filesystem::path resources;
    if (!file.empty()) resources = file.parent_path() / ("(" + file.stem().string() + " Resources)");
    bool spanish = session && session->GetUILanguage() == host::UILanguage::kSpanish;
    SetTranslationLocale(spanish ? "es" : "en", "TernClient", resources.string());
    return true;
}

bool OvModelPlugin::Unload()
{
    xercesc::XMLPlatformUtils::Terminate();
    return true;
}

void OvModelPlugin::RegisterImplementations(host::PlugInRegistrar& registrar)
{
    for (TernImplementationFactory* node = TernImplementationList(); node; node = node->next)
        registrar.RegisterImplementation(node->entry);

    registrar.RegisterClass({tern::kTernMStartupShutdownBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kStartupShutdownProviderImpl},
                              {host::IID_ISTARTUPSHUTDOWN, tern::kTernMStartupShutdownImpl}}});
    registrar.RegisterAddIn({host::kWorkspaceBoss,
                             {{tern::IID_ITERNLOGINDATA, tern::kTernLoginDataModelImpl},
                              {tern::IID_ITERNPRIVILEGES, tern::kTernPrivilegesModelImpl},
                              {tern::IID_ITERNCHECKINMESSAGE, tern::kTernCheckinMessageImpl},
                              {tern::IID_ITERNKILLUSERMESSAGE, tern::kTernKillUserMessageImpl}}});
    registrar.RegisterAddIn({host::kSessionBoss, {{tern::IID_ITERNENGINEIDLETASK, tern::kTernEngineIdleTaskImpl}}});
}
