/*
 * Converts between text and times, dates, numbers and UUIDs. The date parsers read fields with
 * sscanf and let mktime turn them into local time, while the formatters go through strftime. Most
 * failures in the date functions come back as 0 or an empty text, whereas the number functions
 * throw. Locale-dependent work uses a stream's own locale or a thread-local switch, so the
 * process-wide locale stays as it is.
 */
#include "OvDateUtils.h"

#include "OvUTF8Conv.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <cstdio>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

namespace {

boost::uuids::uuid RandomUuid()
{
    // One source per thread: the generator is not safe to share.
    thread_local boost::uuids::random_generator generator;
    return generator();
}

// Scans the text with the "C" locale's rules for the calling thread only.
class CLocaleScope {
public:
    // uselocale returns the thread's former locale, which the destructor puts back on every way
    // out of the scope.
    CLocaleScope() : mPrevious(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(mPrevious); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    locale_t mPrevious;
};

} // namespace

std::array<uint8_t, 16> NewUuid()
{
    boost::uuids::uuid id = RandomUuid();
    std::array<uint8_t, 16> bytes{};
    std::copy(id.begin(), id.end(), bytes.begin());
    return bytes;
}

std::wstring NewUuidString() { return boost::uuids::to_wstring(RandomUuid()); }

time_t ParseServerDateTime(const std::string& text)
{
    struct tm t {};
    double seconds = 0;
    int fields;
    {
        CLocaleScope c;
        fields = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%lf", &t.tm_year, &t.tm_mon, &t.tm_mday,
                             &t.tm_hour, &t.tm_min, &seconds);
    }
    // sscanf returns a negative value for an empty text, so this test covers that case too.
    if (fields < 6)
        return 0;
    // struct tm counts years from 1900 and months from 0: "2024-03-05 10:20:30.75" becomes year
    // 124, month 2 and second 30, the fraction being cut off.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_sec = static_cast<int>(seconds);
    // -1 lets mktime find out whether daylight saving time applies on that date. A 0 would claim
    // standard time and shift summer times where the zone has daylight saving.
    t.tm_isdst = -1;
    time_t result = mktime(&t);
    // mktime reports failure as -1, which becomes 0 here; a caller cannot tell a failure from the
    // epoch itself.
    return result == static_cast<time_t>(-1) ? 0 : result;
}

time_t ParseDate(const std::string& text, bool dashes)
{
    struct tm t {};
    // The two layouts differ in field order as well as separator: "05/03/2024" fills day, month
    // and year, in that order.
    int fields = dashes ? std::sscanf(text.c_str(), "%d-%d-%d", &t.tm_year, &t.tm_mon, &t.tm_mday)
                        : std::sscanf(text.c_str(), "%d/%d/%d", &t.tm_mday, &t.tm_mon, &t.tm_year);
    if (fields < 3)
        return 0;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    time_t result = mktime(&t);
    return result == static_cast<time_t>(-1) ? 0 : result;
}

struct tm ParseDateToTm(const std::string& text)
{
    struct tm t {};
    int year = 0, month = 0, day = 0;
    std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    // Called for its effect on t: it carries over out-of-range fields, so "2024-02-30" becomes 1
    // March, and fills in the weekday and day of the year.
    mktime(&t);
    return t;
}

std::wstring FormatTime(time_t time, const std::wstring& format)
{
    struct tm local {};
    if (!localtime_r(&time, &local))
        return {};
    // mktime may rewrite its argument, so the check that the time can be represented runs on a
    // copy.
    struct tm probe = local;
    if (mktime(&probe) == static_cast<time_t>(-1))
        return {};
    const std::string narrowFormat = WideToUtf8(format);
    char buf[32];
    std::size_t n = std::strftime(buf, sizeof buf, narrowFormat.c_str(), &local);
    // On 0 the contents of buf are unspecified and must not be read.
    if (n == 0)
        return {};
    return Utf8ToWide(std::string_view(buf, n));
}

std::wstring FormatDateDMY(struct tm date)
{
    // date is the function's own copy, so normalising it, for example 32 January to 1 February,
    // does not reach the caller.
    if (mktime(&date) == static_cast<time_t>(-1))
        return {};
    char buf[32];
    std::size_t n = std::strftime(buf, sizeof buf, "%d-%m-%Y", &date);
    return Utf8ToWide(std::string_view(buf, n));
}

std::string FormatDateISO(int year, int month, int day)
{
    return (boost::format("%04d-%02d-%02d") % year % month % day).str();
}

std::wstring FormatServerDateTime(const std::string& serverText, const std::wstring& format)
{
    if (serverText.empty())
        return {};
    return FormatTime(ParseServerDateTime(serverText), format);
}

int64_t UtcSecondsNow()
{
    time_t now = time(nullptr);
    struct tm utc {};
    if (!gmtime_r(&now, &utc))
        throw std::runtime_error("could not convert calendar time to UTC time");
    return static_cast<int64_t>(timegm(&utc));
}

int64_t ParseDateTimeWithFormat(const std::wstring& text, const std::wstring& format)
{
    using namespace boost::posix_time;
    std::wistringstream in(text);
    // The locale takes ownership of the facet and deletes it with its last reference, hence no
    // delete here.
    in.imbue(std::locale(std::locale::classic(), new wtime_input_facet(format)));
    ptime t(not_a_date_time);
    in >> t;
    // Text that does not match leaves t a special value. With "%Y%m%d", "19700102" gives 86400.
    if (t.is_special())
        return 0;
    return (t - ptime(boost::gregorian::date(1970, 1, 1))).total_seconds();
}

double ParseDouble(const std::wstring& text, const std::string& localeName)
{
    std::wistringstream in(text);
    in.imbue(std::locale(localeName.c_str()));
    double value = 0;
    if (!(in >> value))
        throw std::bad_cast();
    in >> std::ws;
    // "1.5 " is accepted and "1.5x" refused. The test is on eof alone, since skipping white space
    // on a stream already at its end can set the fail bit.
    if (!in.eof())
        throw std::bad_cast();
    return value;
}

std::wstring FormatDouble(double value, const std::string& localeName)
{
    std::wostringstream out;
    out.imbue(std::locale(localeName.c_str()));
    out << std::fixed << value;
    if (!out)
        throw std::bad_cast();
    std::wistringstream tokens(out.str());
    std::wstring first;
    tokens >> first;
    return first;
}

uint16_t ParseHexUInt16(const std::string& text)
{
    if (text.empty())
        return 0;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    int16_t value = 0;
    // Because the target is signed, the stream itself rejects values out of range: "7fff" is read,
    // while "8000" fails and throws.
    if (!(in >> std::hex >> value))
        throw std::runtime_error("stream decode failure");
    return static_cast<uint16_t>(value);
}
