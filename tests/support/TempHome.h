#pragma once
#include <boost/filesystem.hpp>
#include <string>

namespace terntest {

// A fresh temporary folder that serves as $HOME for the lifetime of the object;
// the previous HOME and working folder are restored and the folder removed afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const boost::filesystem::path& Path() const { return mPath; }

private:
    boost::filesystem::path mPath;
    std::string mOldHome;
    bool mHadHome = false;
    boost::filesystem::path mOldCwd;
};

// Runs a shell command, returns its standard output; the exit status goes to *status.
// The command is stopped after kRunCaptureSeconds (status 124, as `timeout` gives).
constexpr int kRunCaptureSeconds = 600;
std::string RunCapture(const std::string& command, int* status = nullptr);

} // namespace terntest
