#pragma once
#include <string>

// The logged-in user's local repository folder: GetLocalDataPath of TernLoginData's
// user name (the local data folder itself while no login data is bound), created with
// its parents when missing. Open it with LxRepositorioLocal. Throws
// boost::filesystem::filesystem_error when the user name is no folder name below the
// local data folder or the folder cannot be made.
std::wstring TernUserRepositoryPath();
