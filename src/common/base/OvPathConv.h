#pragma once
#include <boost/filesystem/path.hpp>
#include <filesystem>
#include <string>

// Wide paths of the program <-> file-system paths (UTF-8 bytes on this platform).
// The paths' own wide conversions go through a locale's codecvt (std::filesystem's
// through the "C" locale; boost's through the environment's, "C" when LANG is unset)
// and throw for a character beyond ASCII: wide text meets paths through these only.
boost::filesystem::path OvWideToPath(const std::wstring& path);
std::wstring OvPathToWide(const boost::filesystem::path& path);
std::filesystem::path OvWideToFsPath(const std::wstring& path);
std::wstring OvFsPathToWide(const std::filesystem::path& path);

// The user's profile folder as a wide path; empty when it cannot be told.
std::wstring OvProfileFolderWide();

// The profile folder joined with a file or folder name; the bare name when the
// profile folder is empty (relative to the current folder).
boost::filesystem::path OvProfilePath(const std::wstring& name);
