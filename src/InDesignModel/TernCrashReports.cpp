#include "TernCrashReports.h"

#define BOOST_STACKTRACE_LINK
#include <boost/stacktrace.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kPathMax = 4096;
char gFolder[kPathMax];
std::atomic<bool> gInstalled{false};
alignas(16) char gAltStack[64 * 1024];

// Appends the decimal digits of `value` (async-signal-safe).
char* AppendNumber(char* out, char* end, unsigned long long value)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < 24);
    while (n && out < end) *out++ = digits[--n];
    return out;
}

char* AppendText(char* out, char* end, const char* text)
{
    while (*text && out < end) *out++ = *text++;
    return out;
}

// "<folder>/crash-<seconds>-<pid><suffix>" (async-signal-safe).
void ReportPath(char* path, size_t size, unsigned long long seconds, const char* suffix)
{
    char* end = path + size - 1;
    char* p = AppendText(path, end, gFolder);
    p = AppendText(p, end, "/crash-");
    p = AppendNumber(p, end, seconds);
    p = AppendText(p, end, "-");
    p = AppendNumber(p, end, static_cast<unsigned long long>(getpid()));
    p = AppendText(p, end, suffix);
    *p = 0;
}

extern "C" void OnFatalSignal(int sig)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char path[kPathMax + 64];
    ReportPath(path, sizeof path, static_cast<unsigned long long>(now.tv_sec), ".dump");
    boost::stacktrace::safe_dump_to(path);

    ReportPath(path, sizeof path, static_cast<unsigned long long>(now.tv_sec), ".maps");
    int out = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (out >= 0 && in >= 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(in, buffer, sizeof buffer)) > 0)
            if (::write(out, buffer, static_cast<size_t>(n)) != n) break;
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);

    // Let the default action end the process.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

struct Mapping {
    uintptr_t start = 0, end = 0, offset = 0;
    std::string path;
};

std::vector<Mapping> ReadMaps(const std::filesystem::path& file)
{
    std::vector<Mapping> maps;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode, path;
        fields >> range >> perms >> offset >> dev >> inode;
        std::getline(fields >> std::ws, path);
        size_t dash = range.find('-');
        if (dash == std::string::npos || path.empty() || path[0] != '/') continue;
        Mapping m;
        try {
            m.start = std::stoull(range.substr(0, dash), nullptr, 16);
            m.end = std::stoull(range.substr(dash + 1), nullptr, 16);
            m.offset = std::stoull(offset, nullptr, 16);
        } catch (const std::logic_error&) { // a damaged line of a cut-off file
            continue;
        }
        m.path = path;
        maps.push_back(m);
    }
    return maps;
}

// Output of a program run with an argument vector (no shell); empty on failure.
std::string RunProgram(const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeFds[0]);
    return output;
}

std::string Hex(uintptr_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

void TernInstallCrashHandler(const std::filesystem::path& folder)
{
    if (gInstalled.exchange(true)) return;
    std::strncpy(gFolder, folder.c_str(), kPathMax - 1);
    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    ::sigaltstack(&stack, nullptr); // a stack overflow still gets a report
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

std::vector<std::filesystem::path> TernSymboliseCrashReports(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> reports;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::filesystem::path dump = entry.path();
        if (dump.extension() != ".dump") continue;
        std::filesystem::path mapsFile = dump, report = dump;
        mapsFile.replace_extension(".maps");
        report.replace_extension(".txt");
        std::vector<Mapping> maps = ReadMaps(mapsFile);

        std::ifstream in(dump, std::ios::binary);
        boost::stacktrace::stacktrace trace = boost::stacktrace::stacktrace::from_dump(in);
        std::ofstream out(report);
        out << "Crash report\n";
        int index = 0;
        bool exactPc = true; // the first frame, and the frame a signal interrupted
        for (const auto& frame : trace) {
            auto address = reinterpret_cast<uintptr_t>(frame.address());
            out << '#' << index++ << ' ' << Hex(address);
            const Mapping* module = nullptr;
            for (const auto& m : maps)
                if (address >= m.start && address < m.end) module = &m;
            if (module) {
                // Return addresses point after the call: look up the byte before.
                uintptr_t fileOffset = address - module->start + module->offset - (exactPc ? 0 : 1);
                std::string lines =
                    RunProgram({"addr2line", "-f", "-C", "-e", module->path, Hex(fileOffset)});
                std::istringstream text(lines);
                std::string function, where;
                std::getline(text, function);
                std::getline(text, where);
                out << ' ' << (function.empty() ? "??" : function) << " at " << (where.empty() ? "??" : where)
                    << " (" << module->path << ")";
                exactPc = function.find("restore_rt") != std::string::npos ||
                          function.find("sigaction") != std::string::npos;
            } else {
                exactPc = false;
            }
            out << '\n';
        }
        out.close();
        std::filesystem::remove(dump, ec);
        std::filesystem::remove(mapsFile, ec);
        reports.push_back(report);
    }
    return reports;
}
