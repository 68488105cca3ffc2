/*
 * Takes the home folder from the environment, or else from the user database.
 */
#include "OvUserProfile.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string GetUserProfileFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // sysconf gives -1 when it sets no limit; 16384 bytes serve then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}
