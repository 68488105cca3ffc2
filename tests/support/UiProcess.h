// A program run for a window test (ternhost --ui with an automation script, say) under
// `timeout`, its standard output and error in one file; waited for, bounded, when it goes,
// and stopped then if it has not ended (a stand-in serves until it is stopped).
#pragma once

#include "ReadAll.h"
#include "WaitUntil.h"

#include <boost/filesystem/path.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace terntest {

class UiProcess {
public:
    // Runs `command` (program first) with at most `limitSeconds` to live.
    UiProcess(std::vector<std::string> command, const boost::filesystem::path& out, int limitSeconds) : mOut(out)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = {"timeout", std::to_string(limitSeconds)};
        args.insert(args.end(), command.begin(), command.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&mPid, "timeout", &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A second to end; then SIGTERM, which `timeout` hands on to the program (a SIGKILL
    // would end `timeout` alone and leave the program running), and SIGKILL after 10 s.
    ~UiProcess()
    {
        if (mPid <= 0) return;
        int status = 0;
        auto ended = [&](std::chrono::seconds bound) {
            return WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, bound);
        };
        if (ended(std::chrono::seconds(1))) return;
        kill(mPid, SIGTERM);
        if (ended(std::chrono::seconds(10))) return;
        kill(mPid, SIGKILL);
        waitpid(mPid, &status, 0);
    }
    UiProcess(const UiProcess&) = delete;
    UiProcess& operator=(const UiProcess&) = delete;

    // Waits for the end (bounded; then it is killed) and returns the exit status; -1 when
    // it did not end in time.
    int Wait(std::chrono::seconds bound)
    {
        if (mPid <= 0) return mStatus;
        int status = 0;
        const bool ended = WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, bound);
        if (!ended) {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
        }
        mPid = 0;
        mStatus = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return mStatus;
    }
    bool Started() const { return mPid > 0; }
    std::string Output() const { return ReadAll(mOut); }
    bool Said(const std::string& line) const { return Output().find(line + "\n") != std::string::npos; }

private:
    boost::filesystem::path mOut;
    pid_t mPid = -1;
    int mStatus = -1;
};

} // namespace terntest
