/*
 * Opens a checked-out binary in a desktop application and runs the dialog that reassigns its
 * editable file. Editing settles the application first, then checks out, then verifies the local
 * copy and starts the program, so cancelling the chooser leaves the check-out state untouched.
 */
#include "TernBinaryEditing.h"

#include "OvDAMAssignEditFileDlg.h"
#include "OvEditBinaryMainComp.h"
#include "OvMessageBoxes.h"
#include "OvPathConv.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernBinaryFileChooser.h"
#include "TernBinaryServerActions.h"
#include "TernClientConfig.h"
#include "TernItemKinds.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernUpdateManager.h"
#include "TernUrlOpener.h"

#include <boost/filesystem.hpp>

namespace {

bool Exists(const std::wstring& path)
{
    // The error_code overload reports an unreadable path as not existing instead of throwing.
    boost::system::error_code error;
    return !path.empty() && boost::filesystem::exists(OvWideToPath(path), error);
}

// The application chooser; false when cancelled or accepted without a path.
bool AskApplication(const std::wstring& extension, std::wstring& application)
{
    OvEditBinaryMainComp chooser;
    chooser.SetExtension(extension);
    chooser.SetApplicationPath(application);
    chooser.setSize(460, 80);
    if (RunModalDialog(chooser, Translate(L"Edit binary"), false) != 1)
        return false;
    application = chooser.GetApplicationPath();
    return !application.empty();
}

} // namespace

bool DAMEditBinary(TernItem* item, bool alwaysAsk, std::wstring* sharedApplication)
{
    auto* binary = tern::dyn_cast<TernItemBinary>(item);
    if (!binary)
        return false;
    // A failed query answers -1 and gets past this test; DAMCheckOutBinaries asks again and stops
    // there on -1.
    const int32_t holder = DAMGetBinaryInfo(binary);
    if (holder >= 1 && holder != TernLoginData::Instance().GetUserId())
        return false;
    const std::wstring extension = binary->GetFileExtension();
    std::wstring application = extension.empty() ? std::wstring() : TernClientConfig::Instance().GetDefaultApp(extension);
    // The shared application only fills a gap: one configured for the extension wins, and
    // alwaysAsk skips the shared one.
    if (application.empty() && !alwaysAsk && sharedApplication && !sharedApplication->empty())
        application = *sharedApplication;
    // The chooser starts with whatever path was found so far, even one that no longer exists, and
    // replaces it only when accepted.
    if ((application.empty() || !Exists(application) || alwaysAsk) && !AskApplication(extension, application))
        return false;

    std::wstring localName;
    if (!DAMCheckOutBinaries(binary, localName))
        return false;
    std::wstring local;
    if (!DAMLocalBinaryPath(localName, local) || !TernBinaryFileChooser::IsExistingFile(local)) {
        DAMShowInfo(L"The file is missing");
        return false;
    }
    // Only an empty shared value is filled, so a later binary with its own configured application
    // does not change it for the rest of the run.
    if (sharedApplication && sharedApplication->empty())
        *sharedApplication = application;
    if (!TernUrlOpener::Spawn({WideToUtf8(application), WideToUtf8(local)})) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Edit binary: could not start " << application;
        DAMShowInfo(L"The application could not be started.");
        return false;
    }
    TernUpdateManager::Instance().RememberFileTime(local);
    return true;
}

bool DAMAssignEditFile(int32_t binaryId)
{
    if (binaryId <= 0)
        return false;
    OvDAMAssignEditFileDlg dialog(binaryId);
    // The dialog's result is dropped: true means that the dialog ran, not that a file was
    // assigned.
    static_cast<void>(RunModalDialog(dialog, Translate(L"Assign edit file"), false));
    return true;
}

bool DAMAssignEditFileForItem(TernItem* binary) { return binary && DAMAssignEditFile(binary->GetId()); }
