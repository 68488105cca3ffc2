/*
 * Collects library IDs and checks those libraries out from the server into the user's repository,
 * opening them in the host. The two collecting functions add to the caller's set, which can then
 * go to CheckOutLibraries. That function wraps CheckOut, which makes one server call for all IDs
 * and then walks the returned records: the download is moved from the Temp folder to the library's
 * own folder, opened and marked with its ID. The walk ends at the first record that fails, and
 * libraries opened before it stay open.
 */
#include "LxLibraryCheckout.h"

#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "SCLibraryCommands.h"
#include "SoapUserContext.h"
#include "TernErrorCode.h"
#include "TernErrorManager.h"
#include "document/TernLibrary.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TernUpdateManager.h"
#include "TernUserRepositoryPath.h"

#include "output/Library.h"
#include "OvPathConv.h"
#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>

#include <exception>

namespace librarycheckout {

// Declared ahead because CheckOutLibraries, which catches its exceptions, is defined before it.
void CheckOut(const std::set<int32_t>& ids, bool readOnly, bool reopen, bool showErrors);

void ShowErrorIf(bool show, int code, const std::wstring& text)
{
    if (show)
        TernErrorManager::Instance().ShowError(code, text, {});
}

} // namespace librarycheckout

std::wstring LibraryLocalFileName(const std::wstring& fileName, int32_t id)
{
    // The marker includes the dot after the bracket. For "Logos(42).indl" and id 42 it is found at
    // 5, "Logos" and "." are written, and the search goes on at 10 with "indl", giving
    // "Logos.indl". Another library's number, such as "(7).", stays in the name.
    const std::wstring marker = L"(" + std::to_wstring(id) + L").";
    std::wstring out;
    for (size_t at = 0;;) {
        const size_t found = fileName.find(marker, at);
        if (found == std::wstring::npos) {
            out.append(fileName, at, std::wstring::npos);
            return out;
        }
        out.append(fileName, at, found - at);
        out.push_back(L'.');
        at = found + marker.size();
    }
}

void LoadAutoloadLibraries(std::set<int32_t>& ids)
{
    SCGetAutoloadLibrary command;
    command.SetUserId(TernLoginData::Instance().GetUserId());
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    const int count = command.GetLibraryCount();
    for (int i = 0; i < count; ++i) {
        int id = 0;
        // A record that cannot be read is skipped, and the rest are still added.
        if (command.GetLibraryId(i, id))
            ids.insert(id);
    }
}

void AddOpenManagedLibraries(std::set<int32_t>& ids)
{
    for (host::Library* library : host::Libraries::OpenLibraries()) {
        host::Database* db = library->GetDatabase();
        // The library's record is addressed through the root UID of its database. Editable
        // libraries checked out here carry 0 as this value and so are not added.
        const int32_t id = TernLibrary(host::UIDRef(db, db->GetRootUID())).GetReadOnlyId();
        if (id != 0)
            ids.insert(id);
    }
}

void CheckOutLibraries(const std::set<int32_t>& ids, bool readOnly, bool reopen, bool showErrors)
{
    using namespace librarycheckout;
    try {
        CheckOut(ids, readOnly, reopen, showErrors);
    } catch (const std::exception& e) { // a user name that is no folder name, a file system error
        // A file system error names its paths in UTF-8: decoded here, not by the log's C locale.
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Library check-out: " << Utf8ToWide(e.what());
        // Exceptions end here and do not reach the caller; libraries already opened in the same
        // run are not closed again.
        ShowErrorIf(showErrors, kInternalError, L"");
    }
}

namespace librarycheckout {

void CheckOut(const std::set<int32_t>& ids, bool readOnly, bool reopen, bool showErrors)
{
    SCCheckoutLibraries command;
    for (int32_t id : ids) // a set walks in ascending order
        command.AddLibraryId(id);
    command.SetReadOnly(readOnly);

    const LxRepositorioLocal repository(TernUserRepositoryPath());
    const std::wstring temp = repository.GetTempPath();
    SoapUserContext context;
    // The source paths below are built from this same folder, so the two must stay equal or the
    // downloads are not found.
    context.SetFolder(temp);

    // The call reports its own transport fault or command error when asked to.
    TernServerCall call;
    if (!call.Execute(command, &context, showErrors ? ShowErrors::Yes : ShowErrors::No))
        return;

    // With no IDs the call is still made, but none of the returned records is handled.
    bool stop = ids.empty();
    const int count = command.GetLibraryCount();
    for (int i = 0; i < count && !stop; ++i) {
        SDLibrary record;
        if (!command.GetLibrary(i, record)) {
            ShowErrorIf(showErrors, kInternalError, L"");
            stop = true;
            continue;
        }
        const int32_t id = record.GetLibraryId();
        const std::wstring folder = repository.GetLibrariesPath(id);
        boost::system::error_code error;
        // The error_code overload does not throw; a folder that could not be made shows up later,
        // when the library fails to open.
        boost::filesystem::create_directories(OvWideToPath(folder), error);
        std::wstring name, source, destination;
        // The source keeps the server's bare name and only the destination loses the ID marker:
        // for id 42, "Logos(42).indl" in Temp becomes "Logos.indl" in the folder of library 42.
        // The name must be reduced first, as both paths are built from it.
        if (!ReduceToBareLocalName(record.GetFileName(), name) || !MakeLocalPathFromServerName(temp, name, source) ||
            !MakeLocalPathFromServerName(folder, LibraryLocalFileName(name, id), destination)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Library check-out: library " << id
                                                          << " has an unusable file name";
            ShowErrorIf(showErrors, kInternalError, L"");
            stop = true;
            continue;
        }

        TernLibrary open(id, readOnly);
        if (open.GetUIDRef().GetDataBase() && reopen) {
            open.CloseReadOnly();
            // Looked up again after the close, so that the test below sees whether the library is
            // still open.
            open = TernLibrary(id, readOnly);
        }
        if (open.GetUIDRef().GetDataBase()) {
            // The open library stays in use, so its download is removed from Temp.
            DeleteFileIfExists(source);
        } else {
            // A missing download is not reported here: the open that follows fails.
            (void)MoveFileTo(source, destination, true);
            TernLibrary library;
            // The chain stops at the first step that fails, so the branch below can be reached
            // with the library open or not. Read-only, id 42 is stored as ID 0 and ReadOnly 42;
            // editable, as ID 42 and ReadOnly 0.
            if (library.Open(destination, readOnly) && library.SetId(readOnly ? 0 : id) &&
                library.SetReadOnlyId(readOnly ? id : 0)) {
                // Read back for the log line only; a value that cannot be read is logged as 0.
                int32_t idValue = 0;
                if (!library.GetIntValue(TernLibrary::kIdKey, idValue, 0))
                    idValue = 0;
                BOOST_LOG_SEV(ternlog::Log(), ternlog::info)
                    << L"Library " << id << L" opened" << (readOnly ? L" read-only" : L"") << L" (ID " << idValue
                    << L", ReadOnly " << library.GetReadOnlyId() << L"): " << destination;
            } else {
                // Closed before the file is deleted further down, since a file still held open may
                // refuse deletion.
                if (library.GetUIDRef().GetDataBase())
                    library.Close();
                ShowErrorIf(showErrors, kUnableToOpenDocument, destination);
                stop = true;
                DeleteFileIfExists(destination);
            }
        }
        // Reached once for each record that got usable paths, whether its library was opened, kept
        // or failed to open.
        TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    }
}

} // namespace librarycheckout
