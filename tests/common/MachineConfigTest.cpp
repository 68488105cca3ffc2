/*
 * Checks that TernMachineConfig makes a random machine id once, stores it in TernMachine.cfg in
 * the home folder and returns the same id from then on. Stability is tested across real processes:
 * the test binary starts itself again, the child prints its id and the parent picks it out of the
 * output.
 */
#include "ReadAll.h"
#include "TempHome.h"
#include "TernMachineConfig.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <boost/locale/encoding_utf.hpp>
#include <boost/property_tree/ini_parser.hpp>

#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace fs = boost::filesystem;

namespace {

std::string Narrow(const std::wstring& w)
{
    return boost::locale::conv::utf_to_utf<char>(w);
}

// Version 4 shows in the pattern as the fixed 4 that opens the third group; the variant limits the
// fourth group's first digit to 8, 9, a or b.
const std::regex kUuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// Runs this test binary's child test below in a second process (same HOME) and returns its UID.
std::string UidFromChildProcess()
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    int status = -1;
    const std::string out = terntest::RunCapture(
        "'" + self + "' --gtest_also_run_disabled_tests --gtest_filter=MachineConfigChild.DISABLED_PrintUid",
        &status);
    // EXPECT and not ASSERT, since gtest's fatal macros can only be used in functions that return
    // void. If the marker is not found, the empty result fails the callers' comparisons.
    EXPECT_EQ(status, 0) << out;
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("CHILD-UID=(\\S+)")))
        return {};
    return m[1];
}

} // namespace

// Helper for MachineConfig.StableAcrossProcesses; only run on request.
TEST(MachineConfigChild, DISABLED_PrintUid)
{
    std::cout << "CHILD-UID=" << Narrow(TernMachineConfig().GetUid()) << std::endl;
}

TEST(MachineConfig, FreshFileHoldsV4UuidStableAcrossProcesses)
{
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernMachine.cfg";

    const std::string first = UidFromChildProcess();
    ASSERT_TRUE(std::regex_match(first, kUuidV4)) << first;
    EXPECT_EQ(terntest::ReadAll(file), "[MACHINE]\nUID=" + first + "\n");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(Narrow(TernMachineConfig().GetUid()), first);
    EXPECT_EQ(UidFromChildProcess(), first);
    EXPECT_EQ(terntest::ReadAll(file), "[MACHINE]\nUID=" + first + "\n");
}

TEST(MachineConfig, MissingOrEmptyUidIsMadeAndOtherEntriesKept)
{
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernMachine.cfg";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // config reads it.
    std::ofstream(file.string()) << "[OTHER]\nkey=value\n[MACHINE]\nUID=\nextra=1\n";

    const std::string uid = Narrow(TernMachineConfig().GetUid());
    ASSERT_TRUE(std::regex_match(uid, kUuidV4)) << uid;
    // The empty value is filled in place: the order of sections and keys stays, and extra=1 still
    // follows UID.
    EXPECT_EQ(terntest::ReadAll(file), "[OTHER]\nkey=value\n[MACHINE]\nUID=" + uid + "\nextra=1\n");

    // Two instances in one process agree once the file exists.
    EXPECT_EQ(Narrow(TernMachineConfig().GetUid()), uid);
}

TEST(MachineConfig, MalformedFileFailsConstruction)
{
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernMachine.cfg";
    std::ofstream(file.string()) << "[MACHINE\nUID=x\n";
    EXPECT_THROW(TernMachineConfig(), boost::property_tree::ini_parser_error);
    EXPECT_EQ(terntest::ReadAll(file), "[MACHINE\nUID=x\n");
}
