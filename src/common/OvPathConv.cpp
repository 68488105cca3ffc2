/*
 * Converts between wide strings and Boost paths, whose narrow form is taken as UTF-8, and places
 * names under the user's profile folder.
 */
#include "OvPathConv.h"

#include "OvUserProfile.h"

#include <boost/locale/encoding_utf.hpp>

boost::filesystem::path OvWideToPath(const std::wstring& path)
{
    return boost::filesystem::path(boost::locale::conv::utf_to_utf<char>(path));
}

std::wstring OvPathToWide(const boost::filesystem::path& path)
{
    return boost::locale::conv::utf_to_utf<wchar_t>(path.string());
}

std::wstring OvProfileFolderWide()
{
    return boost::locale::conv::utf_to_utf<wchar_t>(GetUserProfileFolder());
}

boost::filesystem::path OvProfilePath(const std::wstring& name)
{
    const std::wstring folder = OvProfileFolderWide();
    // With no profile folder, a relative name resolves against the current directory.
    if (folder.empty())
        return OvWideToPath(name);
    return OvWideToPath(folder) / OvWideToPath(name);
}
