/*
 * Converts between wide text and file-system paths by passing UTF-8 bytes through the paths'
 * narrow form, so no locale takes part. The same conversions give the profile folder as wide text
 * and build paths inside it.
 */
#include "OvPathConv.h"

#include "OvUserProfile.h"

#include "OvUTF8Conv.h"

boost::filesystem::path OvWideToPath(const std::wstring& path)
{
    return boost::filesystem::path(WideToUtf8(path));
}

std::wstring OvPathToWide(const boost::filesystem::path& path)
{
    return Utf8ToWide(path.string());
}

std::filesystem::path OvWideToFsPath(const std::wstring& path)
{
    return std::filesystem::path(WideToUtf8(path));
}

std::wstring OvFsPathToWide(const std::filesystem::path& path)
{
    return Utf8ToWide(path.native());
}

std::wstring OvProfileFolderWide()
{
    return Utf8ToWide(GetUserProfileFolder());
}

boost::filesystem::path OvProfilePath(const std::wstring& name)
{
    const std::wstring folder = OvProfileFolderWide();
    if (folder.empty())
        return OvWideToPath(name);
    return OvWideToPath(folder) / OvWideToPath(name);
}
