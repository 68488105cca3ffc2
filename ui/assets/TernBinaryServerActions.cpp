/*
 * Carries out the server actions on binaries: asking who holds one, checking out, undoing that,
 * deleting and importing. Check-out and undo first ask DAMGetBinaryInfo for the holder. The
 * actions that change something run their command through TernServerCall and pass its update group
 * to TernUpdateManager only after the call succeeded. Local copies are found through the Binaries
 * folder and a name check, and both import functions end in DAMImportBinary.
 */
#include "TernBinaryServerActions.h"

#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "OvMessageBoxes.h"
#include "OvPathConv.h"
#include "OvThumbCreator.h"
#include "OvTranslate.h"
#include "SCBinaryCommands.h"
#include "SoapUserContext.h"
#include "TernAssetsText.h"
#include "TernBinaryFileChooser.h"
#include "TernErrorManager.h"
#include "TernItemKinds.h"
#include "TernLocalName.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernProtocol.h"
#include "TernServerCall.h"
#include "TernUpdateManager.h"
#include "TernUserRepositoryPath.h"

#include <boost/filesystem.hpp>

#include <memory>

namespace {

bool Granted(int privilege) { return TernPrivileges::Instance().HasPrivilege(privilege, 0, 0); }

// The file name of a binary item (the "File name" column); empty for other items.
std::wstring ItemFileName(TernItem* item)
{
    const auto* binary = tern::dyn_cast<TernItemBinary>(item);
    return binary ? binary->GetFileName() : std::wstring();
}

// A file to attach, or null when the path names no regular file.
std::unique_ptr<OvFile> OpenForSending(const std::wstring& path)
{
    if (!TernBinaryFileChooser::IsExistingFile(path))
        return nullptr;
    try {
        // Opening can throw; the exception is logged and becomes null, which makes DAMImportBinary
        // stop with 0 before anything is sent.
        return LxRepositorioLocal(TernUserRepositoryPath()).OpenFile(path);
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Binary import: " << Utf8ToWide(e.what());
        return nullptr;
    }
}

// The thumbnails of `source` attached to the record (fields 12 to 15), with the exchange
// file when one is given; without both thumbnails only the exchange file goes.
void AttachExchangeAndThumbnails(SDInfoBinaries& record, bool sameFile, std::unique_ptr<OvFile> exchange,
                                 const std::wstring& source, OvThumbCreator& thumbnails)
{
    std::unique_ptr<OvFile> small, medium;
    if (thumbnails.Create(source)) {
        small = std::make_unique<OvFile>(thumbnails.GetSmallPath(), std::ios::in | std::ios::binary, false);
        medium = std::make_unique<OvFile>(thumbnails.GetMediumPath(), std::ios::in | std::ios::binary, false);
        // The thumbnails go as a pair: if either file is missing, both are dropped and the record
        // gets null for both.
        if (!TernBinaryFileChooser::IsExistingFile(thumbnails.GetSmallPath()) || !TernBinaryFileChooser::IsExistingFile(thumbnails.GetMediumPath()))
            small.reset(), medium.reset();
    } else {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Binary import without thumbnails of " << source;
    }
    // After release() the unique_ptrs no longer close these files; the record holds the bare
    // pointers. A null exchange stays null here, as in the same-file case.
    record.SetImportFiles(sameFile, exchange.release(), small.release(), medium.release());
}

} // namespace

void DAMShowInfo(const wchar_t* message)
{
    TernErrorManager::Instance().ShowNotice(L"Tern", Translate(message));
}

bool DAMMayImportBinaries() { return Granted(tern::priv::kImportBinary); }
bool DAMMayCheckInBinaries() { return Granted(tern::priv::kCheckInBinary); }
bool DAMMayDeleteBinaries() { return Granted(tern::priv::kDeleteBinary); }
bool DAMMayUndoOtherUsersCheckOut() { return Granted(tern::priv::kUndoOthersBinaryCheckOut); }
bool DAMMayChooseBinaryStage() { return Granted(tern::priv::kBinaryStage); }

std::wstring DAMBinariesFolder()
{
    try {
        // A folder that cannot be determined is reported as an empty string, which callers must
        // test before building a path.
        return LxRepositorioLocal(TernUserRepositoryPath()).GetBinariesPath(false);
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Binaries folder: " << Utf8ToWide(e.what());
        return {};
    }
}

bool DAMLocalBinaryPath(const std::wstring& name, std::wstring& path)
{
    const std::wstring folder = DAMBinariesFolder();
    if (!folder.empty() && MakeLocalPathFromServerName(folder, name, path))
        return true;
    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Binary file name refused: \"" << name << L"\"";
    // Whenever the answer is false the path is empty, so a caller cannot go on with an older
    // value. A missing Binaries folder ends here too, not only a refused name.
    path.clear();
    return false;
}

// The answer has three meanings: 0 when nobody holds the binary or there is no item, -1 when the
// call failed, otherwise the holder's user id. Callers that test only for 0 treat a failure as a
// foreign check-out.
int32_t DAMGetBinaryInfo(TernItem* binary)
{
    if (!binary)
        return 0;
    SCGetBinaryInfo command;
    command.SetBinaryId(binary->GetId());
    command.SetVersion(-1);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return -1;
    return command.GetCheckoutUserId();
}

bool DAMCheckOutBinaries(TernItem* binary, std::wstring& localFileName)
{
    if (!binary)
        return false;
    const int32_t holder = DAMGetBinaryInfo(binary);
    // Going on needs a holder of 0 or the current user, so a repeated check-out by the same user
    // is allowed. The -1 of a failed query counts as another user and is refused.
    if (holder != 0 && holder != TernLoginData::Instance().GetUserId()) {
        DAMShowInfo(L"The file is check out by another user");
        return false;
    }
    // The folder is settled before the command is sent, so a missing one cannot leave a binary
    // checked out on the server with nowhere to put its file.
    const std::wstring folder = DAMBinariesFolder();
    if (folder.empty())
        return false;
    SCCheckOutBinaries command;
    command.AddBinaryId(binary->GetId());
    command.SetReadOnly(false);
    command.SetVersion(-1);
    SoapUserContext context;
    context.SetFolder(folder);
    TernServerCall call;
    if (!call.Execute(command, &context, ShowErrors::Yes))
        return false;
    // Without a binary in the answer localFileName keeps the caller's value, although the function
    // still answers true.
    if (command.GetBinaryCount() > 0) {
        SDInfoBinaries record;
        std::wstring name;
        if (command.GetBinary(0, record))
            name = record.GetEditableFileName();
        // The server's editable file name takes precedence; the item's own file name is used when
        // the record is unreadable or has no name.
        localFileName = name.empty() ? ItemFileName(binary) : name;
    }
    TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    return true;
}

bool DAMUndoCheckOutBinaries(TernItem* binary)
{
    if (!binary)
        return false;
    const int32_t holder = DAMGetBinaryInfo(binary);
    if (holder == 0) {
        DAMShowInfo(L"The file is not checked out");
        return false;
    }
    // The user's own check-out needs no privilege. A holder of -1 differs from the user id as
    // well, so after a failed query only the privilege lets the undo go on.
    if (holder != TernLoginData::Instance().GetUserId() && !DAMMayUndoOtherUsersCheckOut()) {
        DAMShowInfo(L"This file is checked out by another user.");
        return false;
    }
    SCUndoCheckoutBinaries command;
    command.AddBinaryId(binary->GetId());
    TernServerCall call;
    // A refused undo keeps the local copy and answers false: the check-out still stands.
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return false;
    std::wstring local;
    // The local copy goes only after the server accepted the undo. If the name is refused the
    // deletion is skipped, and the undo still counts as done.
    if (DAMLocalBinaryPath(ItemFileName(binary), local))
        DeleteFileIfExists(local);
    TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    return true;
}

bool DAMDeleteBinaries(const std::vector<TernItem*>& binaries)
{
    if (binaries.empty())
        return false;
    if (AskOkCancel(kOvIconQuestion, "Tern", AssetText(L"Are you sure to delete these binaries?")) != 1)
        return false;
    // Each binary is a call of its own and the first failure ends the loop. With three binaries
    // and the second refused, the first stays deleted and the third is never sent; a null entry
    // stops the loop in the same way.
    for (TernItem* binary : binaries) {
        if (!binary)
            return false;
        SCDeleteBinaries command;
        command.SetBinaryId(binary->GetId());
        TernServerCall call;
        if (!call.Execute(command, nullptr, ShowErrors::Yes))
            return false;
        // Applied inside the loop, so deletions that went through are passed on even when a later
        // one fails.
        TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    }
    return true;
}

int32_t DAMImportBinary(int32_t binaryId, const std::wstring& assetName, const std::wstring& editablePath,
                        int32_t fileTypeId, int32_t stageId, const std::wstring& exchangePath, bool checkIn,
                        bool sameFile)
{
    SDInfoBinaries record;
    record.SetAssetName(assetName);
    record.SetBinaryId(binaryId);
    record.SetFileTypeId(fileTypeId);
    record.SetStageId(stageId);
    // Both files open before the record takes either: a record does not close what it
    // holds, so a file handed over before the other failed would stay open.
    std::unique_ptr<OvFile> editable, exchange;
    // An empty path means that no editable file is sent, while a path that cannot be opened ends
    // the import with 0.
    if (!editablePath.empty() && !(editable = OpenForSending(editablePath)))
        return 0;
    // With sameFile the exchange path is ignored, even when it is filled.
    if (!sameFile && !exchangePath.empty() && !(exchange = OpenForSending(exchangePath)))
        return 0;
    if (editable)
        record.SetEditableFile(editable.release());
    // Created after the last early return, so every path from here on reaches DeleteFiles.
    OvThumbCreator thumbnails;
    if (sameFile) {
        // The editable file also serves as the exchange file, so no second stream is attached and
        // the thumbnails are made from the editable path.
        AttachExchangeAndThumbnails(record, true, nullptr, editablePath, thumbnails);
    } else if (exchange) {
        AttachExchangeAndThumbnails(record, false, std::move(exchange), exchangePath, thumbnails);
    } else {
        record.SetImportFiles(false, nullptr, nullptr, nullptr);
    }
    record.SetOpenedForBinary(checkIn);

    SCImportBinaries command;
    command.AddBinary(record);
    command.SetGivenVersion(false);
    // Stays 0 when the call fails or the answer holds no readable binary, so 0 is the caller's
    // sign of failure.
    int32_t result = 0;
    TernServerCall call;
    if (call.Execute(command, nullptr, ShowErrors::Yes)) {
        SDInfoBinaries imported;
        if (command.GetBinaryCount() > 0 && command.GetBinary(0, imported))
            result = imported.GetBinaryId();
        // Runs after any successful call, even when no id could be read from the answer.
        TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    }
    // The record's thumbnail streams read these files during the call, so they may be deleted only
    // after Execute, whether it succeeded or not.
    thumbnails.DeleteFiles();
    return result;
}

int32_t DAMImportFile(const std::wstring& exchangeFileName, const std::wstring& localPath, int32_t fileTypeId,
                      int32_t stageId, bool sameFile, int32_t binaryId)
{
    // Only the last extension is cut for the asset name: "Logo.v2.tif" becomes "Logo.v2", and a
    // name without a dot is kept whole.
    const size_t dot = exchangeFileName.rfind(L'.');
    const std::wstring assetName = dot == std::wstring::npos ? exchangeFileName : exchangeFileName.substr(0, dot);
    // With sameFile the local file goes as the editable one and DAMImportBinary ignores the
    // exchange path; otherwise the editable path is empty and the file goes as the exchange file
    // only. The check-in flag is set in both cases.
    return DAMImportBinary(binaryId, assetName, sameFile ? localPath : std::wstring(), fileTypeId, stageId, localPath,
                           true, sameFile);
}
