/*
 * Runs the libraries' menu commands and keeps the host's open libraries in step with the server.
 * Execute routes a menu id to one static method; check-out, undo and delete first reduce the
 * selection to distinct library ids, while check-in walks the items one by one. Check-out is
 * handed to TernOrderCalls, the other three build a command and run it through TernServerCall. The
 * command's update group is applied only after that call succeeds. Undo and delete also wait for
 * success before closing anything, whereas check-in closes the library first and then sends its
 * file from disk.
 */
#include "TernMenuActionLibrary.h"
#include "TernProtocol.h"

#include "LxRepositorioLocal.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "OvControlVersionUtil.h"
#include "OvFile.h"
#include "OvMessageBoxes.h"
#include "OvPathConv.h"
#include "TernBrowserText.h"
#include "SCLibraryCommands.h"
#include "SoapData.h"
#include "TernErrorCode.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernOrderCalls.h"
#include "TernUpdateManager.h"
#include "TernUserRepositoryPath.h"
#include "document/TernLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/filesystem.hpp>

#include <set>

namespace {

bool IsLibrary(const TernItem* item)
{
    return tern::isa<TernItemLibrary>(item);
}

// The selected libraries' ids, once each, in the order first seen.
std::vector<int32_t> LibraryIds(const std::vector<TernItem*>& items)
{
    // The set only tells whether an id is new, and the vector keeps the order. Selecting 7, 3, 7
    // gives 7, 3, where the set alone would give 3, 7.
    std::vector<int32_t> ids;
    std::set<int32_t> seen;
    for (const TernItem* item : items)
        if (IsLibrary(item) && seen.insert(item->GetId()).second)
            ids.push_back(item->GetId());
    return ids;
}

// The library checked out for writing with that id, open in the host (a null wrapper
// when none is).
TernLibrary OpenLibrary(int32_t id) { return TernLibrary(id, false); }

// OpenLibrary returns a wrapper in either case, so a missing database is what tells that no such
// library is open.
bool IsOpen(int32_t id) { return OpenLibrary(id).GetUIDRef().GetDataBase() != nullptr; }

void ShowError(int32_t code, const std::wstring& text)
{
    TernOrderCalls::Get().ShowServerErrorText(code, text);
}

} // namespace

void TernMenuActionLibrary::FillMenu(const std::vector<TernItem*>& items, juce::PopupMenu& menu)
{
    const TernPrivileges& privileges = TernPrivileges::Instance();
    bool anyOpen = false;
    // One open library is enough to enable the commands, and once it is found the short circuit
    // spares the remaining lookups in the host.
    for (int32_t id : LibraryIds(items))
        anyOpen = anyOpen || IsOpen(id);
    menu.addItem(kCheckOut, TernText(L"Check out"), privileges.HasPrivilege(tern::priv::kCheckOutLibrary, 0, 0));
    menu.addItem(kCheckOutReadOnly, TernText(L"Check out read only"),
                 privileges.HasPrivilege(tern::priv::kCheckOutLibraryReadOnly, 0, 0));
    menu.addItem(kUndoCheckOut, TernText(L"Undo check out"), anyOpen);
    menu.addSeparator();
    menu.addItem(kCheckIn, TernText(L"Check in"), anyOpen);
    menu.addItem(kCheckInVersion, TernText(L"Check in version"), anyOpen);
    menu.addSeparator();
    menu.addItem(kDelete, TernText(L"Delete"), privileges.HasPrivilege(tern::priv::kDeleteLibrary, 0, 0));
}

void TernMenuActionLibrary::Execute(int32_t id, const std::vector<TernItem*>& items)
{
    switch (id) {
    case kCheckOut:
    case kCheckOutReadOnly: Checkout(items, id == kCheckOutReadOnly); break;
    case kCheckIn:
    case kCheckInVersion:
        // Each library gets its own call, so one that fails with a message does not keep the next
        // from being checked in.
        for (const TernItem* item : items)
            if (IsLibrary(item))
                CheckinLibrary(item, id == kCheckInVersion);
        break;
    case kUndoCheckOut: UndoCheckout(items); break;
    case kDelete: Delete(items); break;
    default: break;
    }
}

void TernMenuActionLibrary::Checkout(const std::vector<TernItem*>& items, bool readOnly)
{
    const std::vector<int32_t> ids = LibraryIds(items);
    // With no library in the selection no order is sent. The last argument asks the order to show
    // its own errors.
    if (!ids.empty())
        TernOrderCalls::Get().CheckOutLibraries(std::set<int32_t>(ids.begin(), ids.end()), readOnly, true);
}

void TernMenuActionLibrary::CheckinLibrary(const TernItem* library, bool keepCheckedOut)
{
    const int32_t id = library->GetId();
    TernLibrary open = OpenLibrary(id);
    if (!open.GetUIDRef().GetDataBase()) {
        ShowError(kDocumentDoesNotExist, L"Library Id " + std::to_wstring(id));
        return;
    }
    // The path has to be read while the library is still open, because everything after Close
    // works from the file on disk.
    std::wstring path;
    if (!open.GetFilePath(path) || path.empty()) {
        ShowError(kInternalError, L"TernMenuJuceActionLibrary::CheckinLibrary");
        return;
    }
    open.Close();

    // The local copy is kept whatever the upload does; without it the check-in goes on.
    bool copied = false;
    try {
        const LxRepositorioLocal repository(TernUserRepositoryPath());
        // The copy keeps the file's own name inside the folder of its library id: for library 12
        // and a path ending in Logo.lib it is Logo.lib in the copy folder of 12.
        const boost::filesystem::path copy =
            OvWideToPath(repository.GetLibrariesCopyPath(id)) / OvWideToPath(path).filename();
        // The copy is taken before the upload, so it exists even when the call fails, and before
        // the branch below that may delete the file. An exception here is logged and leaves
        // `copied` false.
        copied = CopyFileTo(path, OvPathToWide(copy), true);
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Library check-in: " << Utf8ToWide(e.what());
    }
    if (!copied)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Library check-in: no local copy of library " << id;

    std::unique_ptr<OvFile> file = LxRepositorioLocal(std::wstring()).OpenFile(path);
    if (!file) {
        ShowError(kFileDoesNotExist, path);
        return;
    }
    SDLibrary record;
    record.SetLibraryId(id);
    // After release() the unique_ptr no longer frees the file; the pointer now belongs to the
    // record's side.
    record.SetFile(file.release(), "");
    SCCheckinLibraries command;
    command.AddLibrary(record);
    command.SetNewVersion(keepCheckedOut);
    TernServerCall call;
    // Leaving here skips all that follows: the file is neither deleted nor reopened, no update is
    // applied and no old version is pruned.
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    // A library kept checked out still needs its working file, so it is opened again from the same
    // path. If that fails it is only logged, as the server has already taken the check-in.
    if (keepCheckedOut) {
        KdLibrary reopened;
        if (!reopened.Open(path))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Library check-in: library " << id << " not reopened";
    } else {
        DeleteFileIfExists(path);
    }
    TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    PruneLibraryVersions(id);
}

void TernMenuActionLibrary::UndoCheckout(const std::vector<TernItem*>& items)
{
    const std::vector<int32_t> ids = LibraryIds(items);
    if (ids.empty())
        return;
    SCCheckinLibraries command;
    for (int32_t id : ids) {
        // The record carries the id and no file, since an undo sends no content.
        SDLibrary record;
        record.SetLibraryId(id);
        command.AddLibrary(record);
    }
    command.SetUndoCheckOut(true);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    // The libraries are closed only once the server has accepted the undo, so a failed call leaves
    // them open as they were. Ids that are not open in the host are passed over.
    for (int32_t id : ids) {
        TernLibrary open = OpenLibrary(id);
        if (open.GetUIDRef().GetDataBase())
            open.CloseReadOnly();
    }
    TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
}

void TernMenuActionLibrary::Delete(const std::vector<TernItem*>& items)
{
    // The question comes before the selection is looked at, and an answer other than 1 ends the
    // command with nothing sent.
    if (AskYesNo(kOvIconInformation, TernText(L"Tern"),
                 TernText(L"Are you sure you want to delete all selected libraries.")) != 1)
        return;
    for (int32_t id : LibraryIds(items)) {
        // A new command for each id keeps the outcomes apart: with ids 4, 5, 6 and a failure on 5,
        // 4 and 6 are still deleted, closed and updated, while 5 stays open.
        SCDeleteLibraries command;
        command.AddLibraryId(id);
        TernServerCall call;
        if (!call.Execute(command, nullptr, ShowErrors::Yes))
            continue;
        TernLibrary open = OpenLibrary(id);
        if (open.GetUIDRef().GetDataBase())
            open.CloseReadOnly();
        TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    }
}
