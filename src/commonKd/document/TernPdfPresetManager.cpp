/*
 * Compares the version number kept at the end of a preset's description with the one the server
 * reports, and moves .joboptions files between server and workspace when they differ. SyncPreset
 * asks for name and version alone and hands them to InstallPreset, which requests the file
 * contents if needed. EditPreset runs that path, opens the editor, uploads the result and runs the
 * path again. The steps share the selected name, which InstallPreset sets before any lookup, and
 * the error text.
 */
#include "document/TernPdfPresetManager.h"

#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "SCObjectCommands.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "output/PdfPresets.h"
#include "TernUserRepositoryPath.h"
#include "OvPathConv.h"

#include <climits>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace host;

// The leading line feed is part of the match, so a description such as "Old version: 2" on one
// line does not count as carrying a version.
const std::wstring kPresetVersionMarker = L"\nversion:";

namespace ternpresets {

const wchar_t* const kCommunicationError = L"Error de comunicacion con el server";

// `description` cut at its first marker, then the marker and the version.
std::wstring WithVersion(const std::wstring& description, int version)
{
    // Without a marker find gives npos and substr keeps the whole text. "Press\nversion:3" with
    // version 4 becomes "Press\nversion:4", so repeated calls do not pile up markers.
    std::wstring out = description.substr(0, description.find(kPresetVersionMarker));
    return out + kPresetVersionMarker + std::to_wstring(version);
}

// The command's failure as the error text: the server's error, or the call's.
std::wstring CallError(const SoapCommand& command)
{
    // No error in the command means the call itself failed before the server could answer with
    // one, hence the general text.
    if (!command.HasError()) return kCommunicationError;
    return L"Error " + std::to_wstring(command.GetErrorCode()) + L": " + command.GetErrorText();
}

// Runs `command` without attachment folder and without dialogs; on failure sets `error`.
// `read` runs while the response lives.
template <class Read>
bool RunCommand(SoapCommand& command, std::wstring& error, Read read)
{
    try {
        TernServerCall call;
        if (!call.Execute(command, nullptr, ShowErrors::No)) {
            error = CallError(command);
            return false;
        }
        // Still inside the try: a standard exception thrown by `read` also ends as the
        // communication error and false, not as a throw to the caller.
        read();
        return true;
    } catch (const std::exception&) {
        error = kCommunicationError;
        return false;
    }
}

std::wstring TempFolder()
{
    try {
        return LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath();
    } catch (const std::exception&) {
        // TempPresetFile takes the empty folder as a refusal, so a repository that cannot be
        // opened stops the operation before any file is written.
        return {};
    }
}

} // namespace ternpresets

using namespace ternpresets;

TernPdfPresetManager::TernPdfPresetManager(const std::wstring& name) { SetName(name); }

bool TernPdfPresetManager::SetName(const std::wstring& name)
{
    mName = name;
    mHasName = true;
    return true;
}

int TernPdfPresetManager::FindPreset() const
{
    IPdfExportPresetList* list = PdfPresets::List();
    if (!mHasName || !list) return -1;
    return list->IndexOf(mName);
}

int TernPdfPresetManager::GetInstalledVersion() const
{
    IPdfExportPresetList* list = PdfPresets::List();
    const PdfExportPreset* preset = list ? list->At(FindPreset()) : nullptr;
    if (!preset) return -1;
    const std::wstring description = preset->settings.GetDescription();
    const size_t marker = description.find(kPresetVersionMarker);
    if (marker == std::wstring::npos) return -1;
    long long value = 0;
    // For "Press\nversion:12" the marker is at 5 and has 9 characters, so the digits start at 14.
    // Reading stops at the first character that is not a digit: "12b" gives 12.
    size_t at = marker + kPresetVersionMarker.size();
    const size_t first = at;
    for (; at < description.size() && description[at] >= L'0' && description[at] <= L'9'; ++at) {
        value = value * 10 + (description[at] - L'0');
        // Tested after each digit, so the value is at most INT_MAX before the next multiplication
        // and the long long cannot overflow; 2147483648 gives -1.
        if (value > INT_MAX) return -1;
    }
    return at == first ? -1 : static_cast<int>(value);
}

void TernPdfPresetManager::SetPresetVersion(int index, int version)
{
    IPdfExportPresetList* list = PdfPresets::List();
    PdfExportPreset* preset = list ? list->AtMutable(index) : nullptr;
    if (!preset) return;
    preset->settings.SetDescription(WithVersion(preset->settings.GetDescription(), version));
}

int TernPdfPresetManager::AddPreset(const std::wstring& file, int version)
{
    if (!mHasName) {
        mErrorText = L"No hay nombre en addpreset.";
        return 1;
    }
    PdfExportPreset preset;
    std::wstring why;
    if (!PdfPresets::LoadFile(OvWideToFsPath(file), preset, why, mName)) {
        mErrorText = L"Error leyendo archivo JobOptions del disco.";
        return 1;
    }
    // The version goes into the description before the preset is added, so the workspace's copy
    // carries it and the next GetInstalledVersion finds it.
    preset.settings.SetDescription(WithVersion(preset.settings.GetDescription(), version));
    if (PdfPresets::AddPreset(preset, -2) != kSuccess) {
        mErrorText = L"Error procesando comando para añadir preset a InDesign";
        return 1;
    }
    return 0;
}

bool TernPdfPresetManager::TempPresetFile(const std::wstring& name, std::wstring& path)
{
    std::wstring fileName = name;
    // Cuts at the last dot: "Web.v2" and "Web.v3" both give "Web.joboptions". The bare-name test
    // below still looks at the full name as received.
    if (const size_t dot = fileName.rfind(L'.'); dot != std::wstring::npos) fileName.erase(dot);
    fileName += L".joboptions";
    const std::wstring folder = TempFolder();
    if (!IsBareLocalName(name) || folder.empty() || !MakeLocalPathFromServerName(folder, fileName, path)) {
        mErrorText = L"Invalid preset name: " + name;
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << mErrorText;
        return false;
    }
    return true;
}

bool TernPdfPresetManager::InstallPreset(int id, const std::wstring& name, int version)
{
    SetName(name);
    mPresetId = id;
    const int installed = FindPreset();
    // The index test matters when `version` is -1: GetInstalledVersion also answers -1 for a
    // missing preset, which would then pass as up to date. An installed preset without a marker
    // differs from versions of 0 and up and is downloaded again.
    if (installed != -1 && version == GetInstalledVersion()) return true;

    std::wstring file;
    if (!TempPresetFile(name, file)) return false;
    SCGetPresets command;
    command.SetPresetId(id);
    command.SetWithoutFiles(false);
    // Kept apart from the request's result, because the server can answer well while writing to
    // disk fails.
    bool written = false;
    if (!RunCommand(command, mErrorText, [&] {
            SDPresetInfo info;
            (void)command.GetPreset(0, info); // none: an empty record, an empty file
            int count = 0;
            const unsigned char* bytes = info.GetFileContents(count);
            std::ofstream out(OvWideToFsPath(file), std::ios::binary | std::ios::trunc);
            if (bytes && count > 0) out.write(reinterpret_cast<const char*>(bytes), count);
            // Closing flushes the buffer, so a full disk shows in the stream state read next;
            // testing before the close could miss it.
            out.close();
            written = static_cast<bool>(out);
        }))
        return false;

    // The new file is read before the installed preset goes: a file that cannot be used
    // leaves the installed one in place.
    bool result = false;
    // Serves as a trial read and is then dropped; AddPreset loads the file again for the preset it
    // adds.
    PdfExportPreset probe;
    std::wstring why;
    if (!written || !PdfPresets::LoadFile(OvWideToFsPath(file), probe, why, name)) {
        mErrorText = L"Error leyendo archivo JobOptions del disco.";
    } else if (const int index = FindPreset(); index != -1 && PdfPresets::RemovePreset(index) != kSuccess) {
        mErrorText = L"Error procesando comando para borrar preset en InDesign";
    } else if (AddPreset(file, version) != 0) {
        if (mErrorText.empty()) mErrorText = L"Error adding preset to Indesign.";
    } else {
        result = true;
    }
    (void)DeleteFileIfExists(file);
    // Reached by each outcome after a completed request, so the downloaded file is deleted on
    // success and on failure alike.
    return result;
}

bool TernPdfPresetManager::SyncPreset(int id)
{
    SCGetPresets command;
    command.SetPresetId(id);
    // Leaves the file out of the answer; when the installed version matches, no contents are
    // transferred at all.
    command.SetWithoutFiles(true);
    std::wstring name;
    int version = 0;
    if (!RunCommand(command, mErrorText, [&] {
            SDPresetInfo info;
            (void)command.GetPreset(0, info); // none: an empty record
            // Copied to locals because the record ends with this lambda, while InstallPreset sends
            // a request of its own later.
            name = info.GetName();
            version = info.GetPresetNumber();
        }))
        return false;
    return InstallPreset(id, name, version);
}

int TernPdfPresetManager::EditPreset(int id)
{
    // Editing starts from the server's current version, and this call also selects the name that
    // the lookups below use.
    if (!SyncPreset(id)) return -1;
    if (!mHasName) {
        mErrorText = L"No hay nombre en removepreset.";
        return 0;
    }
    IPdfExportPresetList* list = PdfPresets::List();
    if (!list || list->Edit(FindPreset(), 0) == 0) return 0;
    // Looked up again because the edit may have changed the list; when the name is gone, nothing
    // is uploaded.
    if (const int index = FindPreset(); index != -1) (void)UploadPreset(index, id, mName);
    // If the server now reports another version number than the description holds, this downloads
    // the preset and replaces the edited one, which brings the local version in line.
    return SyncPreset(id) ? 1 : -1;
}

bool TernPdfPresetManager::UploadPreset(int index, int id, const std::wstring& name)
{
    std::wstring file;
    if (!TempPresetFile(name, file)) return false;
    // Has to come before the export, so that the exported file already contains the version.
    if (id == 0) SetPresetVersion(index, 1);
    // True means that no file was written, so nothing is sent.
    if (TernExportPdfPreset(index, file)) return false;

    // The block closes the input stream before the file is deleted; Windows refuses to delete a
    // file that is open this way.
    std::string bytes;
    {
        std::ifstream in(OvWideToFsPath(file), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    SCSetPresets command;
    command.SetPresetId(id);
    command.SetPresetName(name);
    command.SetFileContents(bytes);
    if (!RunCommand(command, mErrorText, [] {}))
        return false; // the exported file stays in the temporary folder
    (void)DeleteFileIfExists(file);
    return true;
}

std::wstring TernPdfPresetManager::GetFirstPresetName()
{
    std::vector<std::wstring> names;
    TernListPdfPresetNames(names, false);
    // The first call appended nothing, so the second fills a list that is still empty.
    if (names.empty()) TernListPdfPresetNames(names, true);
    return names.empty() ? std::wstring() : names.front();
}

void TernListPdfPresetNames(std::vector<std::wstring>& out, bool all)
{
    IPdfExportPresetList* list = PdfPresets::List();
    if (!list) return;
    // Names are appended in list order and `out` is not cleared, so earlier entries stay in front.
    for (int32_t i = 0; i < list->Count(); ++i) {
        const PdfExportPreset* preset = list->At(i);
        if (all || preset->userDefined || preset->modified) out.push_back(preset->name);
    }
}

bool TernExportPdfPreset(int index, const std::wstring& file)
{
    IPdfExportPresetList* list = PdfPresets::List();
    const PdfExportPreset* preset = list ? list->At(index) : nullptr;
    if (!preset) return true;
    std::wstring why;
    // Negates Save's success to give the inverted result that UploadPreset tests.
    return !preset->settings.Save(OvWideToFsPath(file), why);
}
