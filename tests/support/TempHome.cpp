/*
 * Gives a test its own HOME and working folder, and runs shell commands that inherit both. The two
 * settings belong to the whole process, so overlapping TempHome objects must go in reverse order
 * of their making.
 */
#include "TempHome.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace fs = boost::filesystem;

namespace terntest {

TempHome::TempHome()
{
    mPath = fs::temp_directory_path() / fs::unique_path("tern-home-%%%%-%%%%-%%%%");
    fs::create_directories(mPath);
    // Needs the folder to exist already; resolving symbolic links makes Path() match what a
    // process started here reads back as its working folder.
    mPath = fs::canonical(mPath);
    if (const char* h = std::getenv("HOME")) {
        mHadHome = true;
        mOldHome = h;
    }
    setenv("HOME", mPath.c_str(), 1);
    mOldCwd = fs::current_path();
    fs::current_path(mPath);
}

TempHome::~TempHome()
{
    boost::system::error_code ec;
    // Leaves the folder before its removal; the error code keeps the destructor from throwing.
    fs::current_path(mOldCwd, ec);
    if (mHadHome)
        setenv("HOME", mOldHome.c_str(), 1);
    else
        unsetenv("HOME");
    fs::remove_all(mPath, ec);
}

std::string RunCapture(const std::string& command, int* status)
{
    std::string out;
    // Every command is bounded: a child that hangs is stopped (and killed 10 s later) instead
    // of holding the test for good.
    std::string quoted;
    // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
    for (char c : command)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string bounded = "timeout -k 10 " + std::to_string(kRunCaptureSeconds) + " sh -c '" + quoted + "'";
    FILE* p = popen(bounded.c_str(), "r");
    if (!p) {
        if (status)
            *status = -1;
        return out;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    int rc = pclose(p);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

} // namespace terntest
