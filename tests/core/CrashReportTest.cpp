// A crash leaves a report that names the crashing function once symbolised.
#include "TempHome.h"
#include "TernCrashReports.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

// Not instrumented: the undefined-behaviour checks would stop the write before the signal.
extern "C" __attribute__((noinline, no_sanitize("undefined"))) void TernCrashProbeFunction(volatile int* p)
{
    *p = 1; // deliberate: writes through a null pointer
}

TEST(CrashReports, DeliberateCrashIsReportedWithItsFunction)
{
    terntest::TempHome home;
    std::filesystem::path folder = home.Path().string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TernInstallCrashHandler(folder);
        TernCrashProbeFunction(nullptr);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    auto reports = TernSymboliseCrashReports(folder);
    ASSERT_EQ(reports.size(), 1u);
    std::ifstream in(reports[0]);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("TernCrashProbeFunction"), std::string::npos) << text;
    // The raw files are gone: the next start does not report the crash again.
    EXPECT_TRUE(TernSymboliseCrashReports(folder).empty());
}

// Damaged leftovers of a crash never stop the next start.
TEST(CrashReports, DamagedFilesAreSkipped)
{
    terntest::TempHome home;
    std::filesystem::path folder = home.Path().string();
    std::ofstream(folder / "1.dump") << "not a stack";
    std::ofstream(folder / "1.maps") << "zz-yy r-xp nothex 00:00 0 /usr/lib/x\n55-\n";
    EXPECT_NO_THROW(TernSymboliseCrashReports(folder));
}
