// Wide text and paths through UTF-8, the form file names have on disk.
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace hostutf8test {

TEST(HostUtf8, PathsAndWideTextMeetThroughUtf8)
{
    struct Case {
        std::wstring wide;
        std::string bytes;
    };
    const Case cases[] = {
        {L"plain.indd", "plain.indd"},
        {L"\u00dcber.indd",
         "\xc3\x9c"
         "ber.indd"},
        {L"/tmp/t\u00ebrn/\u00c9dici\u00f3n \u4e66.indb",
         "/tmp/t\xc3\xabrn/\xc3\x89"
         "dici\xc3\xb3n \xe4\xb9\xa6.indb"},
        {L"\U0001F4D6", "\xf0\x9f\x93\x96"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = host::PathFromWide(c.wide);
        EXPECT_EQ(path.native(), c.bytes);
        EXPECT_EQ(host::WideFromPath(path), c.wide);
        EXPECT_EQ(host::FromUtf8(c.bytes), c.wide);
    }
    // A name that is no UTF-8 still reads, each stray byte as one character.
    EXPECT_EQ(host::WideFromPath(std::filesystem::path("a\xff" "b\xc3")), L"a\u00ff" L"b\u00c3");
    EXPECT_EQ(host::FromUtf8("\xe0\x80\x80"), L"\u00e0\u0080\u0080"); // overlong form
}

} // namespace hostutf8test
