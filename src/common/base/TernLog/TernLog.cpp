/*
 * Sets up one log file per run for the plug-in that owns this module and formats its records. The
 * first use of ternlogger::get calls InitLogging, which numbers the file after the highest earlier
 * run and adds a sink to the Boost.Log core. Records carry an owner attribute that the sink's
 * filter compares, which keeps other modules' records out of the file. SetLogOwner has to come
 * before that first use, because the file name and the attribute are fixed then.
 */
#include "TernLog/TernLog.h"

#include "OvUTF8Conv.h"
#include "OvUserProfile.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/filesystem.hpp>
#include <boost/locale/util.hpp>
#include <boost/log/attributes/clock.hpp>
#include <boost/log/attributes/constant.hpp>
#include <boost/log/attributes/counter.hpp>
#include <boost/log/attributes/current_process_id.hpp>
#include <boost/log/attributes/function.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_file_backend.hpp>

#include <atomic>
#include <cstdio>
#include <locale>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace ternlog {

namespace logging = boost::log;
namespace attrs = boost::log::attributes;
namespace expr = boost::log::expressions;
namespace sinks = boost::log::sinks;
namespace fs = boost::filesystem;

namespace {

const char* const kOwnerAttribute = "TernLogOwner";

// The prefix serves both as the start of the file name and as the value of the owner attribute.
// Neither of the two prefixes begins with the other, so each owner counts its own runs.
struct OwnerNaming {
    const char* prefix;
    std::size_t minExtra; // a candidate name is longer than prefix + this
};

std::atomic<LogOwner> gOwner{LogOwner::Desk};

OwnerNaming Naming()
{
    return gOwner.load() == LogOwner::Core ? OwnerNaming{"TernIDModelPlugin", 10}
                                           : OwnerNaming{"TernIDPlugin", 6};
}

const char* SeverityName(severity_level level)
{
    static const char* const kNames[] = {"trace", "debug", "info", "warning", "error", "fatal"};
    int i = static_cast<int>(level);
    // A value outside the table gives null, and the stream operators then print the number.
    return i >= 0 && i < 6 ? kNames[i] : nullptr;
}

// The kernel's id of the calling thread, as ps and debuggers show it.
uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

// LineID [dd-mm-YYYY][HH:MM:SS.ffffff] [0xtid] [severity] message
void FormatRecord(const logging::record_view& rec, logging::formatting_ostream& out)
{
    char buf[96];
    if (auto id = logging::extract<unsigned int>("LineID", rec))
        out << *id;
    if (auto ts = logging::extract<boost::posix_time::ptime>("TimeStamp", rec)) {
        const auto date = ts->date();
        const auto tod = ts->time_of_day();
        // Scales the clock's ticks to microseconds whatever its resolution: 250,000,000 ticks at
        // 10^9 a second give 250000.
        long micros = static_cast<long>(tod.fractional_seconds() * 1000000 /
                                        boost::posix_time::time_duration::ticks_per_second());
        std::snprintf(buf, sizeof buf, " [%02d-%02d-%04d][%02d:%02d:%02d.%06ld]",
                      static_cast<int>(date.day()), static_cast<int>(date.month()),
                      static_cast<int>(date.year()), static_cast<int>(tod.hours()),
                      static_cast<int>(tod.minutes()), static_cast<int>(tod.seconds()), micros);
        out << buf;
    }
    if (auto tid = logging::extract<uint32_t>("ThreadID", rec)) {
        std::snprintf(buf, sizeof buf, " [0x%08x]", static_cast<unsigned>(*tid));
        out << buf;
    }
    if (auto sev = logging::extract<severity_level>("Severity", rec))
        out << " [" << *sev << "]";
    out << " ";
    // The message may be wide or narrow, depending on the logger that made the record, so both
    // types are tried.
    if (auto msg = logging::extract<std::wstring>("Message", rec))
        out << *msg;
    else if (auto narrow = logging::extract<std::string>("Message", rec))
        out << *narrow;
}

// The highest run number among this owner's files in the folder (0 when none).
int HighestRunNumber(const fs::path& folder, const OwnerNaming& naming)
{
    const std::string prefix = naming.prefix;
    int highest = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Besides dropping short names, this keeps the subtraction of 4 below from wrapping.
        if (name.size() <= prefix.size() + naming.minExtra)
            continue;
        if (name.compare(name.size() - 4, 4, ".log") != 0)
            continue;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // The classic locale keeps digit grouping of the global locale out of the parsing.
        std::istringstream digits(name.substr(prefix.size(), 6));
        digits.imbue(std::locale::classic());
        int number = 0;
        // All six characters must be used up by the number: "000041" gives 41, while "00041_"
        // leaves a character over and is skipped.
        if (!(digits >> number) || digits.peek() != std::char_traits<char>::eof())
            continue;
        highest = std::max(highest, number);
    }
    return highest;
}

// Guards the owner and the set-up. It is not recursive, so nothing called from InitLogging may
// call SetLogOwner or log through ternlogger::get before the set-up is complete.
std::mutex gInitMutex;

} // namespace

std::ostream& operator<<(std::ostream& out, severity_level level)
{
    if (const char* name = SeverityName(level))
        return out << name;
    return out << static_cast<int>(level);
}

std::wostream& operator<<(std::wostream& out, severity_level level)
{
    if (const char* name = SeverityName(level))
        return out << name;
    return out << static_cast<int>(level);
}

void SetLogOwner(LogOwner owner)
{
    std::lock_guard lock(gInitMutex);
    gOwner = owner;
}

// Takes no lock itself; ternlogger::get calls it with gInitMutex held. Folder creation and the
// scan throw on failure and come before the sink is added, so such a failure leaves no sink behind
// and a new try does not double the records.
void InitLogging()
{
    const OwnerNaming naming = Naming();
    fs::path folder = fs::path(Utf8ToWide(GetUserProfileFolder())) / L"TernLogs";
    int highest = 0;
    if (!fs::exists(folder))
        fs::create_directories(folder);
    else
        highest = HighestRunNumber(folder, naming);

    char name[64];
    // After a highest run of 41 the name is TernIDPlugin000042 for the desk owner; a new folder
    // starts at 000001. The _%N added below is Boost.Log's own file counter.
    std::snprintf(name, sizeof name, "%s%06d", naming.prefix, highest + 1);
    // The folder part of a file name pattern is taken literally; only the name is expanded.
    fs::path pattern = folder / (std::string(name) + "_%N.log");

    // Flushing after each record keeps the latest ones in the file if the host process crashes.
    auto backend = boost::make_shared<sinks::text_file_backend>(
        logging::keywords::file_name = pattern,
        logging::keywords::open_mode = std::ios_base::out | std::ios_base::app,
        logging::keywords::auto_flush = true);
    backend->set_auto_newline_mode(sinks::insert_if_missing);

    using sink_t = sinks::synchronous_sink<sinks::text_file_backend>;
    auto sink = boost::make_shared<sink_t>(backend);
    sink->set_formatter(&FormatRecord);
    // Wide messages are written as UTF-8, whatever the global locale uses.
    sink->imbue(boost::locale::util::create_utf8_codecvt(std::locale(), boost::locale::wchar_t_facet));
    // The logging core is shared by every module of the process: keep only our records.
    sink->set_filter(expr::attr<std::string>(kOwnerAttribute) == std::string(naming.prefix));

    auto core = logging::core::get();
    core->add_global_attribute("TimeStamp", attrs::local_clock());
    core->add_global_attribute("ProcessID", attrs::current_process_id());
    // Evaluated on the thread that logs, for each record, so the id is that of the reporting
    // thread.
    core->add_global_attribute("ThreadID", attrs::make_function(&CurrentThreadId));
    core->add_sink(sink);
    // Trace and debug records are dropped here before they reach a sink; so is a record without a
    // severity.
    core->set_filter(expr::attr<severity_level>("Severity") >= info);
}

ternlogger::logger_type& ternlogger::get()
{
    // Set only after a complete set-up. Later calls take this short path without the mutex.
    static std::atomic<logger_type*> logger{nullptr};
    if (logger_type* l = logger.load(std::memory_order_acquire))
        return *l;

    std::lock_guard lock(gInitMutex);
    // Another thread may have finished the set-up while this one waited for the mutex; without
    // this second look a second sink would be added.
    if (logger_type* l = logger.load(std::memory_order_acquire))
        return *l;
    // Until the set-up succeeds, records go to a logger that no sink accepts, and each
    // later use tries the set-up again.
    static logger_type unattached(logging::keywords::severity = info);
    try {
        InitLogging();
    } catch (const std::exception&) {
        // This logger never receives the owner attribute, which is why the sink's filter rejects
        // its records. The pointer stays null, so the next call comes back here.
        return unattached;
    }
    static logger_type attached(logging::keywords::severity = info);
    attached.add_attribute("LineID", attrs::counter<unsigned int>(1));
    // The mutex has been held since before InitLogging, so the owner cannot have changed and this
    // value matches the sink's filter.
    attached.add_attribute(kOwnerAttribute, attrs::constant<std::string>(Naming().prefix));
    // Published last: the release pairs with the acquire above, so a thread that sees the pointer
    // also sees the attributes.
    logger.store(&attached, std::memory_order_release);
    return attached;
}

} // namespace ternlog
