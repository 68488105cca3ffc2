#pragma once
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>

#include <iosfwd>

namespace ternlog {

enum severity_level : int { trace, debug, info, warning, error, fatal };

// "trace" ... "fatal"; any other value as its decimal number.
std::ostream& operator<<(std::ostream& out, severity_level level);
std::wostream& operator<<(std::wostream& out, severity_level level);

// Whose log this module writes: the file name prefix of the run's log file.
enum class LogOwner {
    Desk, // "TernIDPlugin%06d"
    Core, // "TernIDModelPlugin%06d"
};

// Selects the owner; it takes effect when the log is set up, so call it before the
// module's first record. Default: Desk.
void SetLogOwner(LogOwner owner);

// The module's logger. Its first use sets the log up: a new numbered file in "TernLogs"
// of the user's profile folder, records of severity info and above, flushed per record.
// Usage: BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"text";
struct ternlogger {
    using logger_type = boost::log::sources::wseverity_logger_mt<severity_level>;
    static logger_type& get();
};

// The module's logger, shorter: BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"text";
inline ternlogger::logger_type& Log() { return ternlogger::get(); }

// Sets up the file sink, attributes and filter. Run by the logger's first use; throws
// boost::filesystem::filesystem_error when the log folder cannot be made or listed.
void InitLogging();

} // namespace ternlog
