#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <string>

// Identifiers --------------------------------------------------------------------------

// A random (version 4) UUID from the calling thread's random source. Throws
// boost::uuids::entropy_error when the operating system's generator fails.
std::array<uint8_t, 16> NewUuid();
// The same as 36 lower-case characters, 8-4-4-4-12.
std::wstring NewUuidString();

// Dates and times ----------------------------------------------------------------------
// Server date texts are "year-month-day hour:minute:second[.fraction]" in local time.

// Whole seconds; 0 when fewer than six fields match or the time cannot be represented.
time_t ParseServerDateTime(const std::string& text);
// dashes: "year-month-day"; otherwise "day/month/year". Midnight local time; 0 on failure.
time_t ParseDate(const std::string& text, bool dashes);
// "year-month-day" into a tm normalised by mktime; fields that don't match stay 0.
struct tm ParseDateToTm(const std::string& text);
// strftime of the local time with the format; empty when the time cannot be represented
// or the output needs 32 bytes or more.
std::wstring FormatTime(time_t time, const std::wstring& format);
// "dd-mm-YYYY" of the normalised date; empty when mktime rejects it.
std::wstring FormatDateDMY(struct tm date);
// "YYYY-MM-DD".
std::string FormatDateISO(int year, int month, int day);
// Empty text gives an empty result; a text that does not parse is shown as time 0.
std::wstring FormatServerDateTime(const std::string& serverText, const std::wstring& format);
// Seconds since 1970-01-01 00:00 UTC. Throws std::runtime_error when the calendar time
// cannot be converted to UTC.
int64_t UtcSecondsNow();
// Seconds from 1970-01-01 00:00 to the time the text gives in the format (Boost.Date_Time
// time input facet flags, e.g. "%Y%m%d"), without time-zone conversion; 0 when the text
// does not match the format.
int64_t ParseDateTimeWithFormat(const std::wstring& text, const std::wstring& format);

// Numbers ------------------------------------------------------------------------------
// The process-wide locale is never touched; callers pass "C".

// Throws std::bad_cast when no number can be read or anything but white space follows,
// std::runtime_error for an unknown locale name.
double ParseDouble(const std::wstring& text, const std::string& localeName);
// Fixed notation with six decimals (1.5 gives "1.500000"). Throws std::bad_cast when the
// value cannot be written, std::runtime_error for an unknown locale name.
std::wstring FormatDouble(double value, const std::string& localeName);
// A hexadecimal 16-bit signed number at the start of the text (an optional sign, then
// digits), as uint16: "ff" gives 255, "-1" gives 65535, "" gives 0. Throws
// std::runtime_error "stream decode failure" when no number can be read or it lies
// outside -32768 to 32767.
uint16_t ParseHexUInt16(const std::string& text);
