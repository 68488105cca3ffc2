/*
 * Works in two phases. Once TernInstallCrashHandler has run, a fatal signal makes OnFatalSignal
 * write the stack addresses and the memory map into gFolder, without using the heap. Later, the
 * thread of TernCrashReportSymboliser collects the dumps, turns each address into a module and
 * file offset, lets addr2line name it and writes a text report. The raw files are removed only
 * after their report is completely written. Stop() reaches down to the wait for addr2line through
 * one shared flag.
 */
#include "TernCrashReports.h"

#include "TernLog/TernLog.h"
#include "TernSignalStack.h"
#include "OvUTF8Conv.h"

#define BOOST_STACKTRACE_LINK
#include <boost/stacktrace.hpp>

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kPathMax = 4096;
// A fixed buffer, because the handler must not allocate memory. It has to be filled before the
// handlers are installed.
char gFolder[kPathMax];
std::atomic<bool> gInstalled{false};
// After a stack overflow the thread's own stack has no room for the handler, which alone needs
// over 8 KB for its path and copy buffer.
alignas(16) char gAltStack[64 * 1024];

// Appends the decimal digits of `value` (async-signal-safe).
char* AppendNumber(char* out, char* end, unsigned long long value)
{
    // The largest 64-bit value has 20 digits, so 24 places are enough.
    char digits[24];
    int n = 0;
    // Runs at least once, so that 0 gives "0". The digits come lowest first, 305 as 5, 0, 3, and
    // are then written out backwards.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < 24);
    while (n && out < end) *out++ = digits[--n];
    return out;
}

// Cuts the text at `end` and writes no terminating zero; the result is where the next piece goes.
char* AppendText(char* out, char* end, const char* text)
{
    while (*text && out < end) *out++ = *text++;
    return out;
}

// "<folder>/crash-<seconds>-<pid><suffix>" (async-signal-safe).
void ReportPath(char* path, size_t size, unsigned long long seconds, const char* suffix)
{
    // Keeps one byte for the terminating zero, so that a path that was cut is terminated too.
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
    // Read once for both files: they need the same stem, since the symboliser finds the map by
    // changing the dump's extension.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char path[kPathMax + 64];
    ReportPath(path, sizeof path, static_cast<unsigned long long>(now.tv_sec), ".dump");
    boost::stacktrace::safe_dump_to(path);

    // Modules may be loaded elsewhere in the next run, so the dumped addresses can only be
    // resolved with the map of this process.
    ReportPath(path, sizeof path, static_cast<unsigned long long>(now.tv_sec), ".maps");
    int out = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (out >= 0 && in >= 0) {
        char buffer[4096];
        ssize_t n;
        // Copied until read returns 0, as files under /proc do not report their size beforehand. A
        // short write ends the copy; ReadMaps copes with a cut last line.
        while ((n = ::read(in, buffer, sizeof buffer)) > 0)
            if (::write(out, buffer, static_cast<size_t>(n)) != n) break;
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);

    // Let the default action end the process.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Covers the addresses [start, end); `offset` is the position in the file that is mapped at
// `start`.
struct Mapping {
    uintptr_t start = 0, end = 0, offset = 0;
    std::string path;
};

// Opens `file` for reading when it is a regular file: never waits on a FIFO or
// a device, follows no link at its last component when `noFollow`. -1 otherwise.
int OpenRegularFile(const std::filesystem::path& file, bool noFollow)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) return -1;
    // The type is checked on the open descriptor, so the file that was checked is the file that
    // gets read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// At most `limit` bytes of a regular file (see OpenRegularFile); nullopt when
// it is none.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t limit)
{
    int fd = OpenRegularFile(file, true);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    // A read may return less than asked for, hence the loop. An error other than EINTR ends it
    // like the end of the file, keeping the bytes read so far.
    while (bytes.size() < limit) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::vector<Mapping> ReadMaps(const std::filesystem::path& file)
{
    std::vector<Mapping> maps;
    // A map that cannot be read counts as empty: the report then shows bare addresses.
    std::istringstream in(ReadRegularFile(file, kTernCrashMaxMapsBytes).value_or(std::string()));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode, path;
        // "7f10a000-7f10c000 r-xp 00002000 08:01 99 /usr/lib/libx.so" gives start 0x7f10a000, end
        // 0x7f10c000 and offset 0x2000. The path is taken with getline because it may contain
        // spaces.
        fields >> range >> perms >> offset >> dev >> inode;
        std::getline(fields >> std::ws, path);
        size_t dash = range.find('-');
        // Drops anonymous memory and entries such as [stack], which have no file to take names
        // from.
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

// Output of a program run with an argument vector (no shell) in a process group
// of its own; nullopt when it could not start, ran past `deadline` or *stop
// turned true (the group is then killed).
std::optional<std::string> RunProgram(const std::vector<std::string>& args,
                                      std::chrono::steady_clock::time_point deadline,
                                      const std::atomic<bool>* stop)
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the program; the copy made by adddup2 as its
    // standard output stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group numbered like its pid, which is what
    // kill(-pid) below relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv;
    // The pointers refer to the strings in `args`, which must stay unchanged until the spawn has
    // returned.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    auto expired = [&] {
        return (stop && stop->load()) || std::chrono::steady_clock::now() >= deadline;
    };
    std::string output;
    bool open = true, failed = false;
    // Ends at end of file, which comes only when all write ends are closed; that is why the parent
    // has closed its own above.
    while (open && !(failed = expired())) {
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waits in slices of 100 ms so that a stop request or the deadline is noticed while the
        // program is silent.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            open = false;
    }
    ::close(pipeFds[0]);
    int status = 0;
    // The program may close its output before it ends, so its exit is awaited under the same
    // deadline. The exit status itself is not evaluated.
    while (!failed && ::waitpid(pid, &status, WNOHANG) == 0) {
        if ((failed = expired())) break;
        ::usleep(10 * 1000);
    }
    // Partial output is discarded. The blocking waitpid after the kill reaps the child, so no
    // zombie remains.
    if (failed) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return std::nullopt;
    }
    return output;
}

// True when the bytes at fileOffset of the module are the signal return
// trampoline (x86-64 or AArch64): the frame after it is the interrupted
// instruction itself, not a return address.
bool IsSignalTrampoline(const std::string& module, uintptr_t fileOffset)
{
    static const unsigned char kX86_64[] = {0x48, 0xc7, 0xc0, 0x0f, 0x00, 0x00, 0x00, 0x0f, 0x05};
    static const unsigned char kAarch64[] = {0x68, 0x11, 0x80, 0xd2, 0x01, 0x00, 0x00, 0xd4};
    unsigned char bytes[sizeof kX86_64] = {};
    int fd = OpenRegularFile(module, false);
    if (fd < 0) return false;
    // Near the end of a file fewer bytes may arrive, so each pattern is compared only when enough
    // were read for it.
    ssize_t n = ::pread(fd, bytes, sizeof bytes, static_cast<off_t>(fileOffset));
    ::close(fd);
    return (n >= static_cast<ssize_t>(sizeof kX86_64) && std::memcmp(bytes, kX86_64, sizeof kX86_64) == 0) ||
           (n >= static_cast<ssize_t>(sizeof kAarch64) && std::memcmp(bytes, kAarch64, sizeof kAarch64) == 0);
}

// The loadable segments of a 64-bit ELF file (file offset, size in the file, link-time
// address); empty for any other file.
struct Segment {
    uint64_t offset = 0, size = 0, address = 0;
};

std::vector<Segment> LoadSegments(const std::string& module)
{
    std::vector<Segment> segments;
    int fd = OpenRegularFile(module, false);
    if (fd < 0) return segments;
    Elf64_Ehdr header {};
    // The entry size must match because the table is read below as consecutive Elf64_Phdr records.
    // Any failed test leaves the list empty, and LinkAddress then returns offsets unchanged.
    if (::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
        header.e_phentsize == sizeof(Elf64_Phdr) && header.e_phnum < 256) {
        for (unsigned i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr program {};
            const off_t at = static_cast<off_t>(header.e_phoff + uint64_t{i} * sizeof program);
            if (::pread(fd, &program, sizeof program, at) != static_cast<ssize_t>(sizeof program)) break;
            // Takes the size in the file, not the one in memory, since the segments are searched
            // by file offset.
            if (program.p_type == PT_LOAD) segments.push_back({program.p_offset, program.p_filesz, program.p_vaddr});
        }
    }
    ::close(fd);
    return segments;
}

// The link-time address addr2line wants for a file offset: linkers need not load a
// segment at its own file offset (LLVM's does not). The offset itself when no loadable
// segment holds it.
uint64_t LinkAddress(const std::vector<Segment>& segments, uint64_t fileOffset)
{
    // With a segment of offset 0x1000, size 0x500 and address 0x2000, file offset 0x1234 becomes
    // 0x2234. The first comparison keeps the unsigned subtraction from wrapping.
    for (const Segment& segment : segments)
        if (fileOffset >= segment.offset && fileOffset - segment.offset < segment.size)
            return segment.address + (fileOffset - segment.offset);
    return fileOffset;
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
    // Tests and sets in one step, so of several calls, even concurrent ones, only the first takes
    // effect and its folder stays.
    if (gInstalled.exchange(true)) return;
    // Leaves the last byte untouched; it is zero from static initialisation and ends a path that
    // was cut.
    std::strncpy(gFolder, folder.c_str(), kPathMax - 1);
    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    ::sigaltstack(&stack, nullptr); // a stack overflow still gets a report
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    // SA_ONSTACK selects the stack set above. SA_RESETHAND restores the default action on entry,
    // so a repeat of the same signal inside the handler ends the process instead of entering it
    // again.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

namespace {

// `module` points into the vector of mappings, which must not change while frames exist; it is
// null when no mapping holds the address.
struct Frame {
    uintptr_t address = 0;
    const Mapping* module = nullptr;
    uintptr_t fileOffset = 0;
    std::string function, where;
};

// What became of one dump.
enum class DumpOutcome { kReported, kNotWritten, kStopped, kNotAFile };

// Symbolises one dump into its report.
DumpOutcome SymboliseDump(const std::filesystem::path& dump, const std::filesystem::path& mapsFile,
                   const std::filesystem::path& report, const std::atomic<bool>* stop,
                   std::chrono::milliseconds timeout)
{
    // One frame is one pointer, so on a 64-bit system at most 128 * 8 = 1024 bytes are read.
    const std::optional<std::string> raw = ReadRegularFile(dump, kTernCrashMaxFrames * sizeof(void*));
    if (!raw) return DumpOutcome::kNotAFile;
    std::vector<Mapping> maps = ReadMaps(mapsFile);
    boost::stacktrace::stacktrace trace = boost::stacktrace::stacktrace::from_dump(raw->data(), raw->size());

    std::vector<Frame> frames;
    bool exactPc = true; // the first frame, and the frame a signal interrupted
    for (const auto& f : trace) {
        if (frames.size() >= kTernCrashMaxFrames) break;
        Frame frame;
        frame.address = reinterpret_cast<uintptr_t>(f.address());
        for (const auto& m : maps)
            if (frame.address >= m.start && frame.address < m.end) frame.module = &m;
        if (frame.module) {
            // Address 0x7f10a234 in a mapping that starts at 0x7f10a000 with offset 0x2000 gives
            // 0x2234; for a return address 0x2233 is looked up, which lies inside the call.
            uintptr_t offset = frame.address - frame.module->start + frame.module->offset;
            // Return addresses point after the call: look up the byte before.
            frame.fileOffset = offset - (exactPc || offset == 0 ? 0 : 1);
            // Decides about the next frame and needs the unadjusted offset, because the pattern
            // must match from its first byte.
            exactPc = IsSignalTrampoline(frame.module->path, offset);
        } else {
            exactPc = false;
        }
        frames.push_back(frame);
    }

    // One addr2line per module, with all of its addresses in frame order; a
    // module that is now something other than a regular file (a FIFO would
    // hold addr2line until its time-out) is left unnamed.
    std::map<std::string, std::vector<Frame*>> byModule;
    // The frames are complete by now; adding more could move them and leave these pointers
    // dangling.
    for (Frame& frame : frames)
        if (frame.module) byModule[frame.module->path].push_back(&frame);
    for (auto& [module, moduleFrames] : byModule) {
        if (stop && stop->load()) return DumpOutcome::kStopped;
        struct stat st {};
        if (::stat(module.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) continue;
        // With -f each address yields two lines, the function and then the file with its line; -C
        // demangles the names. The loop below reads them in that rhythm.
        std::vector<std::string> args = {"addr2line", "-f", "-C", "-e", module};
        const std::vector<Segment> segments = LoadSegments(module);
        for (const Frame* frame : moduleFrames) args.push_back(Hex(LinkAddress(segments, frame->fileOffset)));
        std::optional<std::string> lines =
            RunProgram(args, std::chrono::steady_clock::now() + timeout, stop);
        // RunProgram returns nullopt for a stop and for a time-out alike. A time-out only leaves
        // this module unnamed, whereas a stop must keep the dump.
        if (stop && stop->load()) return DumpOutcome::kStopped;
        std::istringstream text(lines.value_or(std::string()));
        for (Frame* frame : moduleFrames) {
            std::getline(text, frame->function);
            std::getline(text, frame->where);
        }
    }

    std::string content = "Crash report\n";
    int index = 0;
    for (const Frame& frame : frames) {
        content += '#' + std::to_string(index++) + ' ' + Hex(frame.address);
        if (frame.module)
            content += ' ' + (frame.function.empty() ? std::string("??") : frame.function) + " at " +
                       (frame.where.empty() ? std::string("??") : frame.where) + " (" + frame.module->path + ")";
        content += '\n';
    }
    int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return DumpOutcome::kNotWritten;
    // The mode given to open counts only for a new file; this also restricts a report left by an
    // earlier attempt.
    bool ok = ::fchmod(fd, 0600) == 0;
    const char* p = content.data();
    size_t left = content.size();
    // Goes on after partial writes. A result of 0 counts as a failure, so the loop cannot spin
    // without progress.
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // close comes first in the expression so that it runs after a failed write too; its own
    // failure also counts.
    ok = ::close(fd) == 0 && ok;
    return ok ? DumpOutcome::kReported : DumpOutcome::kNotWritten;
}

} // namespace

std::vector<std::filesystem::path> TernSymboliseCrashReports(const std::filesystem::path& folder,
                                                             const std::atomic<bool>* stop,
                                                             std::chrono::milliseconds timeout)
{
    std::vector<std::filesystem::path> reports;
    std::error_code ec;
    // The names are collected first because the loop below creates and removes files in the same
    // folder. A folder that cannot be opened gives no dumps.
    std::vector<std::filesystem::path> dumps;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".dump") dumps.push_back(entry.path());
    for (const std::filesystem::path& dump : dumps) {
        if (stop && stop->load()) break;
        std::filesystem::path mapsFile = dump, report = dump;
        mapsFile.replace_extension(".maps");
        report.replace_extension(".txt");
        const DumpOutcome outcome = SymboliseDump(dump, mapsFile, report, stop, timeout);
        if (outcome == DumpOutcome::kStopped) break;
        if (outcome == DumpOutcome::kNotWritten) continue; // the dump stays for the next start
        if (outcome == DumpOutcome::kNotAFile) continue;   // left alone: not the handler's
        // Removed only now, so an interruption before this point leaves the dump to be processed
        // again. Errors of the removal are ignored.
        std::filesystem::remove(dump, ec);
        std::filesystem::remove(mapsFile, ec);
        reports.push_back(report);
    }
    return reports;
}

TernCrashReportSymboliser::TernCrashReportSymboliser(std::filesystem::path folder,
                                                     std::function<void(const std::filesystem::path&)> onReport)
{
    // The thread uses mStop through `this`, so the object must outlive it; the destructor ensures
    // that by joining.
    mThread = TernStartThread([this, folder = std::move(folder), onReport = std::move(onReport)] {
        try {
            // All dumps are processed before the first onReport call. An exception from onReport
            // is caught here as well and ends the remaining calls.
            for (const auto& report : TernSymboliseCrashReports(folder, &mStop))
                if (onReport) onReport(report);
        } catch (const std::exception& e) { // a damaged report never stops the plug-in
            BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << "Crash reports: " << Utf8ToWide(e.what());
        }
    });
}

TernCrashReportSymboliser::~TernCrashReportSymboliser() { Stop(); }

void TernCrashReportSymboliser::Stop()
{
    // The flag must be set before the join, which would otherwise wait for all the work. The
    // joinable test lets the destructor follow an explicit Stop().
    mStop = true;
    if (mThread.joinable()) mThread.join();
}
