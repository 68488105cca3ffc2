/*
 * Starts and stops the plug-in and hands its implementations, classes and add-ins to the host.
 * Load sets the log owner and report mode first, so that the later steps can report, then prepares
 * crash reports, Xerces and the translations. Unload stops the symboliser and shuts Xerces down.
 * Registration walks the linked list under TernCoreImplementations::Head() and then adds the boss
 * classes and interfaces.
 */
#include "OvModelPlugin.h"

#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "OvUserProfile.h"
#include "PreferenceAndAttributeClasses.h"
#include "TernCrashReports.h"
#include "TernDocumentDataClasses.h"
#include "TernErrorManager.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernUtilityRegistration.h"
#include "TernLayerHolders.h"
#include "TernLog/TernLog.h"
#include "ui/Alerts.h"
#include "OvPathConv.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <sys/stat.h>

#include <memory>

// The head is a function-local static, so it is ready even when another file's static initialiser
// asks for it first. It is returned by reference so that a caller can link in a new node.
TernImplementationNode*& TernCoreImplementations::Head()
{
    static TernImplementationNode* head = nullptr;
    return head;
}

std::filesystem::path TernCrashReportFolder()
{
    std::filesystem::path folder = std::filesystem::path(GetUserProfileFolder()) / "TernCrashReports";
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link is not taken for a folder and the chmod
    // below does not touch its target. The mask 07777 includes the special bits, so a folder with
    // mode 01700 is also set back to 0700.
    if (::lstat(folder.c_str(), &st) != 0) {
        ::mkdir(folder.c_str(), 0700); // when it fails, reports cannot be written
    } else if (S_ISDIR(st.st_mode) && (st.st_mode & 07777) != 0700) {
        ::chmod(folder.c_str(), 0700); // reports are for the user only
    }
    return folder;
}

namespace {
// Lives from Load to Unload, which resets it.
std::unique_ptr<TernCrashReportSymboliser> gSymboliser;
}

host::PluginID OvModelPlugin::DeclaredPluginID() const { return host::PluginID(tern::kTernCorePrefix); }

bool OvModelPlugin::Load(host::Session* session)
{
    ternlog::SetLogOwner(ternlog::LogOwner::Core);
    // No user interface here: every error report goes to the log.
    TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
    std::filesystem::path crashes = TernCrashReportFolder();
    // The folder has been prepared by now, so the handler is not installed ahead of the place it
    // writes to.
    TernInstallCrashHandler(crashes);
    // Off the start-up path: addr2line may take long on a large report.
    gSymboliser.reset();
    // The previous object is destroyed before this one is built, so a repeated Load does not leave
    // two working on the same folder.
    gSymboliser = std::make_unique<TernCrashReportSymboliser>(crashes, [](const std::filesystem::path& report) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
            << L"Crash report of an earlier run: " << OvFsPathToWide(report);
    });

    try {
        xercesc::XMLPlatformUtils::Initialize("en_US");
    } catch (const xercesc::XMLException& e) {
        const XMLCh* msg = e.getMessage();
        std::u16string text;
        // Xerces text is a null-terminated run of UTF-16 units, copied one by one; a null message
        // gives an empty string.
        for (; msg && *msg; ++msg) text.push_back(static_cast<char16_t>(*msg));
        const std::wstring message = Utf16ToWide(text);
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << message;
        // Loading continues after this alert, and Load still returns true.
        host::StartupModalAlert(message);
    }

    std::filesystem::path file = session ? session->GetPlugInFile(mId) : std::filesystem::path();
    std::filesystem::path resources;
    // For a plug-in file TernCore.plugin this is the sibling folder "(TernCore Resources)".
    // Without a session or a file path it stays empty.
    if (!file.empty()) resources = file.parent_path() / ("(" + file.stem().string() + " Resources)");
    // Any other interface language, or no session, falls back to English.
    bool spanish = session && session->GetUILanguage() == host::UILanguage::kSpanish;
    SetTranslationLocale(spanish ? "es" : "en", "TernClient", resources.string());
    return true;
}

bool OvModelPlugin::Unload()
{
    gSymboliser.reset(); // kills a running addr2line
    // Balances the Initialize call in Load; Xerces must not be used after this.
    xercesc::XMLPlatformUtils::Terminate();
    return true;
}

void OvModelPlugin::RegisterImplementations(host::PlugInRegistrar& registrar)
{
    for (TernImplementationNode* node = TernCoreImplementations::Head(); node; node = node->next)
        registrar.RegisterImplementation(node->entry);

    registrar.RegisterClass({tern::kTernMStartupShutdownBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kStartupShutdownProviderImpl},
                              {host::IID_ISTARTUPSHUTDOWN, tern::kTernMStartupShutdownImpl}}});
    // Adds interfaces to the host's existing workspace boss. This is what lets code such as
    // TernAppScriptProvider query ITernLoginData on the session workspace.
    registrar.RegisterAddIn({host::kWorkspaceBoss,
                             {{tern::IID_ITERNLOGINDATA, tern::kTernLoginDataModelImpl},
                              {tern::IID_ITERNPRIVILEGES, tern::kTernPrivilegesModelImpl},
                              {tern::IID_ITERNCHECKINMESSAGE, tern::kTernCheckinMessageImpl},
                              {tern::IID_ITERNKILLUSERMESSAGE, tern::kTernKillUserMessageImpl}}});
    registrar.RegisterAddIn({host::kSessionBoss, {{tern::IID_ITERNENGINEIDLETASK, tern::kTernEngineIdleTaskImpl}}});
    RegisterDocumentDataClasses(registrar);
    RegisterUtilityClasses(registrar);
    RegisterLayerHolders(registrar);
    RegisterPreferenceAndAttributeClasses(registrar);
}
