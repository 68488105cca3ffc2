/*
 * Starts the running gtest test again in a child of the same executable and turns the child's
 * result into failures of this test. An environment variable holding the test's full name marks
 * the child, whose call returns true before anything is spawned. The parent collects the child's
 * output in a temporary file, waits, then judges exit status and output together.
 */
#include "OwnProcess.h"
#include "ReadAll.h"

#include "WaitUntil.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = boost::filesystem;

namespace terntest {

namespace {

constexpr const char* kChildVariable = "TERN_TEST_OWN_PROCESS";

std::string CurrentTestName()
{
    // Null outside a running test, so InOwnProcess must be called from within one.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

} // namespace

bool InOwnProcess()
{
    const std::string name = CurrentTestName();
    if (const char* running = std::getenv(kChildVariable); running && name == running)
        return true;

    const fs::path out = fs::temp_directory_path() / fs::unique_path("tern-own-process-%%%%-%%%%.txt");
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + name, "--gtest_repeat=1",
                                     "--gtest_shuffle=0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = {std::string(kChildVariable) + "=" + name};
    // An inherited value is dropped, so the child finds just the entry set above.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(std::string(kChildVariable) + "=", 0) != 0)
            envText.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open of descriptor 1, so that stderr joins the same file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << name << " in a process of its own";
        return false;
    }
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid gives 0 while the child runs; its pid or -1 ends the wait.
    const bool ended = WaitUntil([&] { return (done = waitpid(pid, &status, WNOHANG)) != 0; }, std::chrono::minutes(2));
    if (!ended) {
        // The blocking wait after the kill reaps the child and fills in its status.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    const std::string output = ReadAll(out);
    boost::system::error_code ec;
    fs::remove(out, ec);
    // Exit status 0 is not enough: a skipped test also exits with 0, but gtest then counts 0 tests
    // as passed.
    if (!ended)
        ADD_FAILURE() << name << " did not end within two minutes in its own process:\n" << output;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
             output.find("[  PASSED  ] 1 test.") == std::string::npos)
        ADD_FAILURE() << name << " failed in its own process:\n" << output;
    return false;
}

} // namespace terntest
