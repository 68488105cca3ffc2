#pragma once
#include <boost/filesystem/path.hpp>
#include <string>

// Wide paths of the program <-> file-system paths (UTF-8 bytes on this platform).
boost::filesystem::path OvWideToPath(const std::wstring& path);
std::wstring OvPathToWide(const boost::filesystem::path& path);

// The user's profile folder as a wide path; empty when it cannot be told.
std::wstring OvProfileFolderWide();

// The profile folder joined with a file or folder name; the bare name when the
// profile folder is empty (relative to the current folder).
boost::filesystem::path OvProfilePath(const std::wstring& name);
