#include "ui/Alerts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

using namespace host;

namespace {

struct RecordingAlerts : AlertBackend {
    int32_t StartupModalAlert(const std::wstring& message) override
    {
        shown.push_back(message);
        return kAlertOK;
    }
    std::vector<std::wstring> shown;
};

// What `show` writes to standard error.
template <class Show> std::string StandardErrorOf(Show show)
{
    char name[] = "/tmp/tern-alert-XXXXXX";
    int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    std::fflush(stderr);
    int saved = ::dup(2);
    ::dup2(fd, 2);
    show();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(fd);
    std::stringstream text;
    text << std::ifstream(name).rdbuf();
    ::unlink(name);
    return text.str();
}

} // namespace

// Headless, an alert is written to standard error, one "Alert: " line with its
// further lines indented, and answered with its OK button; a test backend sees the
// alerts instead and is replaced by the default again.
TEST(HostAlerts, StartupAlertGoesToStandardErrorOrToTheInstalledBackend)
{
    int32_t button = 0;
    std::string out = StandardErrorOf([&] { button = StartupModalAlert(L"Login error.\nMa\u00f1ana again."); });
    EXPECT_EQ(button, kAlertOK);
    EXPECT_EQ(out, "Alert: Login error.\n       Ma\xc3\xb1" "ana again.\n");

    RecordingAlerts recording;
    AlertBackend* previous = SetAlertBackend(&recording);
    EXPECT_EQ(&GetAlertBackend(), &recording);
    out = StandardErrorOf([&] { button = StartupModalAlert(L"Seen by the test"); });
    EXPECT_EQ(button, kAlertOK);
    EXPECT_EQ(out, "");
    EXPECT_EQ(recording.shown, std::vector<std::wstring>{L"Seen by the test"});

    EXPECT_EQ(SetAlertBackend(previous), &recording);
    EXPECT_EQ(&GetAlertBackend(), previous);
    out = StandardErrorOf([&] { StartupModalAlert(L"x"); });
    EXPECT_EQ(out, "Alert: x\n");
    EXPECT_EQ(recording.shown.size(), 1u);
}
