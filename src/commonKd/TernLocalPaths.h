// Local paths for file names that come from the server.
#pragma once

#include <string>

// `serverName` joined to `folder` when it is a bare file name: not empty, not "." or "..",
// without '/', '\\' or NUL, so that the path stays inside the folder. False (and `out`
// untouched) otherwise.
[[nodiscard]] bool MakeLocalPathFromServerName(const std::wstring& folder, const std::wstring& serverName,
                                               std::wstring& out);
