/*
 * Joins a server's file name to a local folder after refusing names that could point elsewhere.
 */
#include "TernLocalPaths.h"

#include <filesystem>

bool MakeLocalPathFromServerName(const std::wstring& folder, const std::wstring& serverName, std::wstring& out)
{
    if (serverName.empty() || serverName == L"." || serverName == L"..")
        return false;
    // The explicit length 3 makes the NUL one of the searched characters; without it the string
    // would end before the NUL.
    if (serverName.find_first_of(std::wstring(L"/\\\0", 3)) != std::wstring::npos)
        return false;
    out = (std::filesystem::path(folder) / serverName).wstring();
    return true;
}
