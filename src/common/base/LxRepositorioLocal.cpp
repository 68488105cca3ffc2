/*
 * Maps ids and fixed folder names to paths under one root, creating each folder on the way.
 * GetLocalDataPath picks the root from the configuration or the profile and validates the
 * sub-path; its result is what a caller passes to the LxRepositorioLocal constructor. The getters
 * build a relative path, and Folder joins it to the stored root.
 */
#include "LxRepositorioLocal.h"

#include "OvFile.h"
#include "OvPathConv.h"
#include "TernClientConfig.h"

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace fs = boost::filesystem;

namespace {

// Creation failures surface as filesystem_error from create_directories, so the functions built on
// this one either return a path or throw.
std::wstring EnsureFolder(const fs::path& folder)
{
    if (!fs::exists(folder))
        fs::create_directories(folder);
    return OvPathToWide(folder);
}

std::wstring WithId(const wchar_t* name, std::int32_t id)
{
    return std::wstring(name) + L"/" + std::to_wstring(id);
}

} // namespace

std::wstring GetLocalDataPath(const std::wstring& subPath)
{
    return GetLocalDataPath(TernClientConfig::Instance(), subPath);
}

std::wstring GetLocalDataPath(const TernClientConfig& config, const std::wstring& subPath)
{
    const std::wstring localPath = config.GetLocalPath();
    const fs::path root = localPath.empty() ? OvProfilePath(L"Tern-LOCAL") : OvWideToPath(localPath);

    // On POSIX a '\' is an ordinary character in a file name, so it is converted before the path
    // is split. Otherwise "ana\..\..\x" would be one harmless-looking part and pass the check
    // below.
    std::wstring sub = subPath;
    std::replace(sub.begin(), sub.end(), L'\\', L'/');
    const fs::path relative = OvWideToPath(sub);
    bool escapes = relative.has_root_directory() || relative.has_root_name();
    // The test is on parts, not on the final location: "ana/../b" is refused too, although it
    // would stay under the root, while a name such as "a..b" passes.
    for (const fs::path& part : relative)
        escapes = escapes || part == "..";
    if (escapes)
        throw fs::filesystem_error("GetLocalDataPath", root, relative,
                                   boost::system::errc::make_error_code(boost::system::errc::invalid_argument));
    return EnsureFolder(sub.empty() ? root : root / relative);
}

LxRepositorioLocal::LxRepositorioLocal(const std::wstring& root)
    : mRoot(root)
{
}

LxRepositorioLocal::~LxRepositorioLocal() = default;

std::wstring LxRepositorioLocal::Folder(const std::wstring& relative) const
{
    // With the root "/data/ana", GetPagesPath(7) passes "Paginas/7" and gets
    // "/data/ana/Paginas/7". The relative part comes from literals and integer ids, so it needs no
    // check for "..".
    return EnsureFolder(OvWideToPath(mRoot) / OvWideToPath(relative));
}

std::wstring LxRepositorioLocal::GetDocStylesCopyPath(std::int32_t id) const
{
    return Folder(WithId(L"Copias/DocStyles", id));
}

std::wstring LxRepositorioLocal::GetLibrariesCopyPath(std::int32_t id) const
{
    return Folder(WithId(L"Copias/Libraries", id));
}

std::wstring LxRepositorioLocal::GetPagesCopyPath(std::int32_t id) const
{
    return Folder(WithId(L"Copias/Paginas", id));
}

std::wstring LxRepositorioLocal::GetBinariesPath(bool thumbnails) const
{
    return Folder(thumbnails ? L"Binaries/Thumbnails" : L"Binaries");
}

std::wstring LxRepositorioLocal::GetDocStylesPath(std::int32_t id) const { return Folder(WithId(L"DocStyles", id)); }
std::wstring LxRepositorioLocal::GetDocumentsPath(std::int32_t id) const { return Folder(WithId(L"Documentos", id)); }
std::wstring LxRepositorioLocal::GetLibrariesPath(std::int32_t id) const { return Folder(WithId(L"Libraries", id)); }
std::wstring LxRepositorioLocal::GetPdfPath() const { return Folder(L"PDF"); }
std::wstring LxRepositorioLocal::GetPagesPath(std::int32_t id) const { return Folder(WithId(L"Paginas", id)); }
std::wstring LxRepositorioLocal::GetReadOnlyPath() const { return Folder(L"SoloLectura"); }
std::wstring LxRepositorioLocal::GetReadOnlyPath(std::int32_t id) const { return Folder(WithId(L"SoloLectura", id)); }
std::wstring LxRepositorioLocal::GetPreviewPath() const { return Folder(L"Preview"); }
std::wstring LxRepositorioLocal::GetTempPath() const { return Folder(L"Temp"); }

std::wstring LxRepositorioLocal::GetVersionControlPath(std::int32_t id) const
{
    return Folder(WithId(L"VersionControl", id));
}

std::unique_ptr<OvFile> LxRepositorioLocal::OpenFile(const std::wstring& path) const
{
    if (!fs::exists(OvWideToPath(path)))
        return nullptr;
    // The caller must call Open before reading, because OvFile::Read delivers 0 bytes while the
    // stream is closed.
    return std::make_unique<OvFile>(path, std::ios::in | std::ios::binary, false);
}
