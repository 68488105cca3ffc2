/*
 * Pins down conversions between text and times or numbers, and the form of new UUIDs. Expected
 * local times come from Local, which goes through mktime, so a test sets its zone with ScopedTZ
 * before building them. Rejected dates come back as 0, while rejected numbers throw.
 */
#include "OvDateUtils.h"
#include "ScopedTZ.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <typeinfo>

namespace {

using terntest::ScopedTZ;

// tm counts years from 1900 and months from 0, so 2021 and 3 are stored as 121 and 2. The -1 in
// tm_isdst lets mktime work out summer time from the current zone; a fixed 0 would put the July
// case an hour off.
time_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    struct tm t {};
    t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
    t.tm_isdst = -1;
    return mktime(&t);
}

} // namespace

TEST(DateUtils, ParsesServerAndUserDates)
{
    ScopedTZ tz("Europe/Madrid");
    EXPECT_EQ(ParseServerDateTime("2021-03-04 05:06:07.89"), Local(2021, 3, 4, 5, 6, 7));
    EXPECT_EQ(ParseServerDateTime("2021-07-04 23:59:59"), Local(2021, 7, 4, 23, 59, 59)); // summer time
    EXPECT_EQ(ParseServerDateTime("2021-03-04"), 0);
    EXPECT_EQ(ParseServerDateTime(""), 0);
    EXPECT_EQ(ParseServerDateTime("2021-03-04 05:06:.5"), Local(2021, 3, 4, 5, 6, 0));
    // The flag picks the field order: true for year first, false for day first. Year-first text
    // with false gives 0.
    EXPECT_EQ(ParseDate("04/03/2021", false), Local(2021, 3, 4));
    EXPECT_EQ(ParseDate("2021-03-04", true), Local(2021, 3, 4));
    EXPECT_EQ(ParseDate("2021-03-04", false), 0);
    struct tm t = ParseDateToTm("2021-02-30"); // normalised to 2 March
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_mday, 2);
}

TEST(DateUtils, Formats)
{
    ScopedTZ tz("Europe/Madrid");
    const time_t t = Local(2021, 3, 4, 5, 6, 7);
    EXPECT_EQ(FormatTime(t, L"%d/%m/%Y %H:%M"), L"04/03/2021 05:06");
    // The full text would take 33 characters: 19 for the date and time, 10 for the second date, 2
    // for the hour and 2 spaces.
    EXPECT_EQ(FormatTime(t, L"%Y-%m-%d %H:%M:%S %Y-%m-%d %H"), L""); // 32 bytes or more
    EXPECT_EQ(FormatServerDateTime("2021-03-04 05:06:07", L"%H:%M:%S"), L"05:06:07");
    EXPECT_EQ(FormatServerDateTime("", L"%H"), L"");
    // Unparsable text becomes time 0, which is 01:00 on 1 January 1970 in Madrid, whereas empty
    // input gives empty text.
    EXPECT_EQ(FormatServerDateTime("garbage", L"%Y"), L"1970");
    EXPECT_EQ(FormatDateISO(2021, 3, 4), "2021-03-04");
    EXPECT_EQ(FormatDateISO(12345, 1, 1), "12345-01-01");
    struct tm d {};
    d.tm_year = 121, d.tm_mon = 0, d.tm_mday = 32, d.tm_isdst = -1;
    EXPECT_EQ(FormatDateDMY(d), L"01-02-2021");
    // The fields are read as UTC although Madrid is set: 1614816000 is 18690 whole days of 86400
    // seconds.
    EXPECT_EQ(ParseDateTimeWithFormat(L"20210304", L"%Y%m%d"), 1614816000);
    EXPECT_EQ(ParseDateTimeWithFormat(L"2021-03-04 10:00", L"%Y-%m-%d %H:%M"), 1614852000);
    EXPECT_EQ(ParseDateTimeWithFormat(L"garbage", L"%Y%m%d"), 0);
    EXPECT_LT(ParseDateTimeWithFormat(L"20210303", L"%Y%m%d"), ParseDateTimeWithFormat(L"20210304", L"%Y%m%d"));
}

TEST(DateUtils, UtcSecondsDoNotDependOnTimeZone)
{
    int64_t utc = 0, tokyo = 0;
    time_t before = time(nullptr);
    {
        ScopedTZ tz("UTC");
        utc = UtcSecondsNow();
    }
    {
        ScopedTZ tz("Asia/Tokyo");
        tokyo = UtcSecondsNow();
    }
    EXPECT_GE(utc, before);
    // Tokyo is 9 hours ahead, so a value taken from local time would be 32400 seconds off.
    EXPECT_LE(tokyo - utc, 2);
}

TEST(DateUtils, Numbers)
{
    EXPECT_EQ(ParseDouble(L" 2.5 ", "C"), 2.5);
    EXPECT_EQ(ParseDouble(L"-1e3", "C"), -1000);
    for (const wchar_t* bad : {L"2,5", L"2.5x", L"", L"x"})
        EXPECT_THROW(ParseDouble(bad, "C"), std::bad_cast) << testing::PrintToString(std::wstring(bad));
    EXPECT_THROW(ParseDouble(L"1", "xx_NOT_A_LOCALE"), std::runtime_error);
    EXPECT_EQ(FormatDouble(-0.25, "C"), L"-0.250000");
    EXPECT_EQ(FormatDouble(1.5, "C"), L"1.500000");
    EXPECT_EQ(FormatDouble(1234567.5, "C"), L"1234567.500000");

    struct Hex {
        const char* text;
        int value; // -1: throws
    };
    // Reading stops at the first character that is not a hex digit, so 1g gives 1, while zz has
    // nothing to read and throws. 7fff is accepted and 8000 throws; -1 wraps to 65535.
    for (Hex h : {Hex{"ff", 255}, Hex{"1g", 1}, Hex{"7fff", 32767}, Hex{"-1", 65535}, Hex{"", 0},
                  Hex{"zz", -1}, Hex{"8000", -1}}) {
        SCOPED_TRACE(h.text);
        if (h.value < 0)
            EXPECT_THROW(ParseHexUInt16(h.text), std::runtime_error);
        else
            EXPECT_EQ(ParseHexUInt16(h.text), h.value);
    }
}

TEST(DateUtils, UuidsAreRandomVersion4)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 200; ++i) {
        std::wstring s = NewUuidString();
        ASSERT_EQ(s.size(), 36u);
        // Byte 6, which holds the version, starts at index 14 (12 digits and 2 hyphens); byte 8,
        // which holds the variant, starts at 19.
        EXPECT_EQ(s[14], L'4');
        EXPECT_NE(std::wstring(L"89ab").find(s[19]), std::wstring::npos);
        for (std::size_t k : {8u, 13u, 18u, 23u})
            EXPECT_EQ(s[k], L'-');
        EXPECT_EQ(s.find_first_not_of(L"0123456789abcdef-"), std::wstring::npos);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);
    auto bytes = NewUuid();
    EXPECT_EQ(bytes[6] & 0xF0, 0x40);
    EXPECT_EQ(bytes[8] & 0xC0, 0x80);
}
