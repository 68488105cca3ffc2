// ternhost with the built plug-ins: TernDesk loads after TernCore (and is refused
// without it), logs its start and exports only its entry and the SOAP runtime's symbols.
#include "Loopback.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads the whole file into one string. A file that cannot be opened gives an empty string instead
// of an error, so the caller's check for an empty log also covers a log that was not written.
std::string DeskReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::string kBin = TERN_BINARY_DIR;

} // namespace

TEST(DeskHostRun, LoadsAfterTernCoreAndLogsItsStart)
{
    // The home has to exist before the host is started, because the configuration goes into it and
    // the log is looked for below it. The stream that writes the configuration is a temporary, so
    // the file is flushed and closed by the end of that statement.
    terntest::TempHome home;
    // No desktop client answers; should the local service start, it takes a port the system
    // picks, never the default one.
    std::ofstream((home.Path() / "TernClient.cfg").string())
        << "[HOST]\nLocalPort1=0\nLocalPort2=" << terntest::ClosedLoopbackPort() << "\n";
    int status = -1;
    // Standard error is merged into the captured text, so the load messages are found whichever
    // stream they use, and a failing check can print them.
    const std::string out = terntest::RunCapture(kBin + "/bin/ternhost --plugins " + kBin + "/plugins --for 2 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    // Both positions must be asserted before they are compared: npos is the largest size_t, so a
    // missing desk message would otherwise count as coming after the core one.
    const auto core = out.find("loaded TernCore.so"), desk = out.find("loaded TernDesk.so");
    ASSERT_NE(core, std::string::npos) << out;
    ASSERT_NE(desk, std::string::npos) << out;
    EXPECT_LT(core, desk);
    EXPECT_NE(out.find("shut down"), std::string::npos) << out;

    const std::string log = DeskReadFile(std::filesystem::path(home.Path().string()) / "TernLogs" / "TernIDPlugin000001_0.log");
    ASSERT_FALSE(log.empty()) << out;
    // With no newline in the log, find gives npos and substr takes the whole text.
    const std::string first = log.substr(0, log.find('\n'));
    EXPECT_EQ(first.substr(0, 2), "1 ");
    EXPECT_NE(first.find("[info] Initializing Tern Plugin"), std::string::npos) << log;
}

TEST(DeskHostRun, IsRefusedWithoutTernCore)
{
    terntest::TempHome home;
    // The folder receives just TernDesk.so, so the plug-in it depends on cannot be found there.
    const std::filesystem::path folder = std::filesystem::path(home.Path().string()) / "plugins";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kBin + "/plugins/TernDesk.so", folder / "TernDesk.so");
    int status = -1;
    const std::string out =
        terntest::RunCapture(kBin + "/bin/ternhost --plugins " + folder.string() + " --for 0 2>&1", &status);
    // A refused plug-in does not make the host fail: it still exits with 0.
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("not loaded: TernDesk.so: TernDesk needs TernCore (plug-in 0xC1A00), which is not loaded"), std::string::npos)
        << out;
    // The refusal contains "loaded: TernDesk.so" with a colon, so it does not match this search
    // for the success message.
    EXPECT_EQ(out.find("loaded TernDesk.so\n"), std::string::npos) << out;
    // No log file shows that the plug-in did not get as far as logging its start.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home.Path().string()) / "TernLogs" /
                                         "TernIDPlugin000001_0.log"));
}

TEST(DeskHostRun, ExportsOnlyItsEntryAndTheSoapRuntime)
{
    int status = -1;
    // nm prints address, type and name, and awk keeps the third column, which leaves one symbol
    // name on a line.
    const std::string symbols =
        terntest::RunCapture("nm -D --defined-only " + kBin + "/plugins/TernDesk.so | awk '{print $3}'", &status);
    ASSERT_EQ(status, 0);
    std::istringstream lines(symbols);
    std::string name;
    int entry = 0, count = 0;
    while (std::getline(lines, name)) {
        ++count;
        if (name == "GetPlugIn") {
            ++entry;
            continue;
        }
        // The generated SOAP serialisers and the namespace table the runtime binds to.
        const bool soap = name == "namespaces" || name.rfind("soap_", 0) == 0 ||
                          (name.rfind("_Z", 0) == 0 && name.find("soap_") != std::string::npos);
        // EXPECT lets the loop go on, so one run names every stray symbol. Mangled C++ names start
        // with "_Z" and pass if "soap_" occurs anywhere in them.
        EXPECT_TRUE(soap) << name;
    }
    // An empty symbol list fails here too, since entry then stays 0.
    EXPECT_EQ(entry, 1);
    EXPECT_GT(count, 1);
}
