/*
 * Checks the conversions between narrow text, UTF-16 and wide strings against iconv, which acts as
 * the independent reference. Generated inputs go through an in-process iconv call, while a small
 * table of encodings goes through the command line tool; helpers turn strings into little-endian
 * bytes and back so that both sides can be compared. Further tests fix the results for fallback,
 * failure, null input, threads and the local code page. The helpers rely on a four-byte wchar_t
 * that holds one whole code point, as on Linux.
 */
#include "OvUCSConv.h"
#include "OvUTF8Conv.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <optional>
#include <random>
#include <clocale>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// Runs the iconv tool on the given bytes and returns its output.
std::string IconvTool(const std::string& bytes, const std::string& from, const std::string& to,
                      const boost::filesystem::path& folder)
{
    // The stream is a temporary that closes at the end of the next statement, so the bytes are on
    // disk before the tool opens the file. Each call overwrites the same file name.
    auto in = folder / "iconv-in.bin";
    std::ofstream(in.string(), std::ios::binary) << bytes;
    int status = -1;
    std::string out = terntest::RunCapture("iconv -f " + from + " -t " + to + " '" + in.string() + "'", &status);
    // A failing tool marks the test as failed but does not stop it, so the caller still receives
    // whatever output there was.
    EXPECT_EQ(status, 0) << "iconv -f " << from << " -t " << to;
    return out;
}

// Joins four bytes, lowest first, into one character: E9 00 00 00 becomes U+00E9. One to three
// bytes left at the end are dropped.
std::wstring FromUtf32LE(const std::string& bytes)
{
    std::wstring out;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        // Going through unsigned char keeps a byte such as 0xE9 from being sign-extended and
        // setting all the higher bits.
        auto b = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
        out.push_back(static_cast<wchar_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24));
    }
    return out;
}

// Writes the lowest byte first and no byte order mark, matching what iconv expects under the name
// UTF-32LE.
std::string ToUtf32LE(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<char>((static_cast<uint32_t>(c) >> (8 * k)) & 0xFF));
    return out;
}

// Joins byte pairs, low byte first; the shift binds tighter than the bitwise or, so 3D D8 becomes
// 0xD83D. Surrogates stay separate units, and an odd last byte is dropped.
std::u16string FromUtf16LE(const std::string& bytes)
{
    std::u16string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

// One in-process iconv call on the whole input; nothing when iconv refuses it.
std::optional<std::string> Iconv(const std::string& bytes, const char* from, const char* to)
{
    // The LE names used by the callers keep iconv from writing a byte order mark, which would
    // otherwise appear as an extra character in the comparisons.
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Four output bytes per input byte cover every pair of encodings used here; the largest growth
    // is double, from one-byte text to UTF-16 or from UTF-16 to UTF-32. A full buffer therefore
    // cannot be mistaken for refused input.
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    char* o = out.data();
    std::size_t inLeft = bytes.size(), outLeft = out.size();
    // iconv returns -1 for an invalid sequence and also for one cut short at the end of the input,
    // so both come back as nothing.
    bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    // outLeft counts the unused bytes; cutting them off leaves just the converted text, including
    // any embedded nulls.
    out.resize(out.size() - outLeft);
    return out;
}

// Writes the units as they stand, unpaired surrogates included, so that iconv gets to see and
// refuse them.
std::string ToUtf16LE(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// Inputs for the UTF-8 decoder: every length class at its limits, each kind of
// invalid sequence, sequences cut short at the end and in the middle, and faults
// placed after runs long enough for the ASCII fast path.
std::vector<std::string> Utf8Cases()
{
    // The explicit length of 10 keeps the text after the embedded null. Literals such as "a\x80"
    // "b" are split because a hex escape would otherwise swallow the following b as another digit.
    std::vector<std::string> cases = {
        "", "plain", std::string("nul\0inside", 10), "\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80",
        "\xEF\xBF\xBF", "\xEF\xBF\xBE", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xEE\x80\x80",
        "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xED\x9F\xBF", "\xED\xA0\x80\xED\xB0\x80", "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFC\x84\x80\x80\x80\x80", "\xFE", "\xFF", "\x80",
        "\xBF", "a\x80" "b", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xE2\x82" "A", "\xF0\x9F\x98" "A", "\xC3\xC3\xA9",
        "\xE0\x80", "\xED\xA0", "\xF4\x90",
        "0123456789abcdef\xC3\xA9", "0123456789abc\xE9" "def", "0123456789abcdef\xF0\x9F\x98",
        "Se\xC3\xB1or \xE2\x80\x9C\xE2\x82\xAC\xE2\x80\x9D \xF0\x9F\x93\xB0 plain ASCII words",
    };
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(17);
    // The bytes sit at the edges of the UTF-8 ranges for lead and continuation bytes, so short
    // random strings often come close to valid sequences.
    const unsigned char alphabet[] = {'a', ' ', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                      0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text.push_back(static_cast<char>(alphabet[random() % sizeof alphabet]));
        cases.push_back(text);
    }
    // Well-formed random text of every length class.
    for (int n = 0; n < 300; ++n) {
        std::wstring wide;
        for (int i = 0; i < 20; ++i) {
            char32_t c = static_cast<char32_t>(random() % 0x110000);
            // Narrows two of every three characters to a smaller range so that short encodings
            // occur too: i = 4 keeps c below 0x80, i = 1 below 0x800, i = 2 below 0x8000 and i = 7
            // below 0x80000. Unnarrowed values are mostly above the BMP.
            if (i % 3)
                c %= 0x80u << (i % 4 * 4);
            // Surrogate values are not characters, and iconv would refuse them in UTF-32.
            if (c >= 0xD800 && c < 0xE000)
                c = 'x';
            wide.push_back(static_cast<wchar_t>(c));
        }
        // The result can be dereferenced unchecked because the loop above yields only valid code
        // points.
        cases.push_back(*Iconv(ToUtf32LE(wide), "UTF-32LE", "UTF-8"));
    }
    return cases;
}

// UTF-16 inputs: pairs, unpaired surrogates at the start, middle and end, reversed
// pairs, and random units weighted towards surrogates.
std::vector<std::u16string> Utf16Cases()
{
    std::vector<std::u16string> cases = {
        u"", u"plain", std::u16string(u"nul\0in", 6), u"\u00E9\u07FF\u0800\uFFFF\uFFFE", u"\U0001F600\U0010FFFF",
        {0xD800}, {0xDC00}, {u'a', 0xD83D}, {0xDE00, 0xD83D}, {0xD83D, 0xD83D, 0xDE00}, {0xD83D, u'x', 0xDE00},
        {u'a', 0xD83D, u'b', 0xDE00},
    };
    std::mt19937 random(16);
    const char16_t units[] = {u'a', u' ', 0x0000, 0x007F, 0x0080, 0x07FF, 0x0800, 0xD7FF, 0xD800, 0xDB80,
                              0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
    for (int n = 0; n < 3000; ++n) {
        std::u16string text;
        int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text.push_back(units[random() % (sizeof units / sizeof units[0])]);
        cases.push_back(text);
    }
    return cases;
}

// Covers both halves: high surrogates 0xD800 to 0xDBFF and low ones 0xDC00 to 0xDFFF.
bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Unpaired surrogates replaced by U+FFFD, written independently of the library.
std::u16string Repaired(std::u16string text)
{
    // A complete pair is stepped over as a whole; any other surrogate is replaced on its own. D83D
    // D83D DE00 becomes FFFD D83D DE00, and the reversed pair DE00 D83D becomes two FFFD.
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (IsSurrogate(text[i]))
            text[i] = 0xFFFD;
    }
    return text;
}

} // namespace

// The UTF-8 paths give exactly what iconv gives, and where iconv refuses the input,
// what the ISO-8859-1 fallback (or the failure of ConvertString) gives.
TEST(Charset, Utf8ConversionsMatchIconv)
{
    terntest::TempHome home; // failures are logged
    for (const std::string& text : Utf8Cases()) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::optional<std::string> strict = Iconv(text, "UTF-8", "UTF-16LE");
        // ISO-8859-1 assigns a character to every byte, so this second conversion cannot be
        // refused and the dereference holds.
        std::u16string want = FromUtf16LE(strict ? *strict : *Iconv(text, "ISO-8859-1", "UTF-16LE"));
        EXPECT_EQ(Utf8ToUtf16(text), want);
        OvUTF8Conv conv(0);
        const wchar_t* converted = conv.ConvertString(text);
        // ConvertString has no fallback: it gives null exactly where the strict iconv call refused
        // the text.
        EXPECT_EQ(converted != nullptr, strict.has_value());
        std::wstring wide = FromUtf32LE(*Iconv(ToUtf16LE(want), "UTF-16LE", "UTF-32LE"));
        if (converted) {
            // Taking wide through c_str() cuts it at the first null character, just as the
            // returned pointer is cut when it is read as a C string.
            EXPECT_EQ(std::wstring(converted), std::wstring(wide.c_str()));
        }
        // This constructor takes a C string and would stop at an embedded null. Unlike
        // ConvertString it falls back to ISO-8859-1, so a result is expected for invalid input as
        // well.
        if (text.find('\0') == std::string::npos) {
            OvUTF8Conv fromNarrow(text.c_str(), kOvEncodingUTF8);
            ASSERT_NE(fromNarrow.GetWide(), nullptr);
            EXPECT_EQ(std::wstring(fromNarrow.GetWide()), wide);
        }
    }
}

// UTF-16 to UTF-8 gives iconv's output, unpaired surrogates becoming U+FFFD; the
// strict wide form fails exactly where iconv fails.
TEST(Charset, Utf16ToUtf8MatchesIconv)
{
    terntest::TempHome home; // failures are logged
    for (const std::u16string& text : Utf16Cases()) {
        SCOPED_TRACE(testing::PrintToString(ToUtf16LE(text)));
        // Repaired text holds no unpaired surrogate, so iconv accepts it and the result can be
        // dereferenced.
        EXPECT_EQ(Utf16ToUtf8(text), *Iconv(ToUtf16LE(Repaired(text)), "UTF-16LE", "UTF-8"));
        // The wide form below is passed as a C string, which would end at the null.
        if (text.find(u'\0') != std::u16string::npos)
            continue;
        // The wide form carries surrogate values through as they are.
        std::wstring wide;
        for (std::size_t i = 0; i < text.size(); ++i) {
            bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                        text[i + 1] <= 0xDFFF;
            if (pair) {
                // Each half carries ten bits above the base 0x10000: D83D DE00 gives 0x10000 +
                // (0x3D << 10) + 0x200 = 0x1F600.
                wide.push_back(static_cast<wchar_t>(0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
                ++i;
            } else {
                wide.push_back(static_cast<wchar_t>(text[i]));
            }
        }
        // Uses the unrepaired text, so one lone surrogate makes iconv refuse it and GetNarrow()
        // has to be null.
        std::optional<std::string> want = Iconv(ToUtf16LE(text), "UTF-16LE", "UTF-8");
        OvUTF8Conv conv(wide.c_str(), kOvEncodingUTF8);
        ASSERT_EQ(conv.GetNarrow() != nullptr, want.has_value());
        if (want) {
            EXPECT_EQ(std::string(conv.GetNarrow()), *want);
        }
    }
}

// Every encoding both ways, checked against the iconv tool on the same bytes.
TEST(Charset, AgreesWithIconvTool)
{
    struct Row {
        int encoding;
        const char* iconvName;
        std::string narrow;
    };
    // Numbers 0 and 1 are both checked as UTF-8. Each narrow text has to survive the trip to wide
    // and back byte for byte, so a new row needs characters that its encoding can map both ways.
    const std::vector<Row> rows = {
        {0, "UTF-8", "plain ASCII text"},
        {1, "UTF-8", "Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\xE2\x80\xA6"},
        {1, "UTF-8", "Hola \xF0\x9F\x98\x80 se\xC3\xB1or"},
        {0, "UTF-8", "\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9D\x84\x9E"},
        {2, "ISO-8859-1", "caf\xE9 \xF1 \x80 \xFF"},
        {3, "MACINTOSH", "caf\x8E \x96 \xD2\xD3 \xDB \xA5"},
        {4, "WINDOWS-1252", "\x80 \x93q\x94 caf\xE9 \x85"},
    };
    terntest::TempHome home;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.iconvName + std::string(" ") + row.narrow);
        std::wstring wide = FromUtf32LE(IconvTool(row.narrow, row.iconvName, "UTF-32LE", home.Path()));
        // Stops here when the tool produced nothing, since the later comparisons would mean little
        // against an empty string.
        ASSERT_FALSE(wide.empty());
        OvUTF8Conv toWide(row.narrow.c_str(), row.encoding);
        ASSERT_NE(toWide.GetWide(), nullptr);
        EXPECT_EQ(std::wstring(toWide.GetWide()), wide);
        // Compares pointers, not text: the object hands back the very pointer it was given, so the
        // caller's buffer has to stay alive as long as that side is used.
        EXPECT_EQ(toWide.GetNarrow(), row.narrow.c_str());

        std::string narrow = IconvTool(ToUtf32LE(wide), "UTF-32LE", row.iconvName, home.Path());
        OvUTF8Conv toNarrow(wide.c_str(), row.encoding);
        ASSERT_NE(toNarrow.GetNarrow(), nullptr);
        EXPECT_EQ(std::string(toNarrow.GetNarrow()), narrow);
        EXPECT_EQ(narrow, row.narrow);

        OvUTF8Conv byString(row.encoding);
        ASSERT_NE(byString.ConvertString(row.narrow), nullptr);
        EXPECT_EQ(std::wstring(byString.ConvertString(row.narrow)), wide);

        // The free functions take no encoding number and work with UTF-8, so the other rows have
        // nothing to check here.
        if (std::string(row.iconvName) == "UTF-8") {
            std::u16string utf16 = FromUtf16LE(IconvTool(row.narrow, "UTF-8", "UTF-16LE", home.Path()));
            EXPECT_EQ(Utf8ToUtf16(row.narrow), utf16);
            EXPECT_EQ(Utf16ToUtf8(utf16), row.narrow);
            EXPECT_EQ(Utf16ToWide(utf16), wide);
            EXPECT_EQ(WideToUtf16(wide), utf16);
        }
    }
}

TEST(Charset, NarrowToWideCases)
{
    terntest::TempHome home; // failures are logged
    struct Row {
        std::string narrow;
        int encoding;
        std::wstring wide;
    };
    // An input that its encoding cannot decode still yields text: all of it is reread as
    // ISO-8859-1, one character per byte, so even its valid sequences come out split.
    const std::vector<Row> rows = {
        {"", 0, L""},
        {"\xC3\xA9", 0, L"\u00E9"},
        {"\xE9", 0, L"\u00E9"},                    // invalid UTF-8: read as ISO-8859-1
        {"caf\xC3\xA9 \xE9", 1, L"caf\u00C3\u00A9 \u00E9"}, // one bad byte: the whole text
        {"\xF0\x9F\x98\x80", 0, L"\U0001F600"},    // outside the BMP: one character
        {"a\xF0\x9F\x98", 0, L"a\u00F0\u009F\u0098"}, // truncated sequence: ISO-8859-1
        {"\x80", 4, L"\u20AC"},
        {"\x80", 2, L"\u0080"},
        {"\x81", 4, L"\u0081"},                    // undefined in Windows-1252: ISO-8859-1
        {"\x80", 99, L"\u0080"},                   // unknown number: UTF-8, then the fallback
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.narrow);
        OvUTF8Conv conv(row.narrow.c_str(), row.encoding);
        ASSERT_NE(conv.GetWide(), nullptr);
        EXPECT_EQ(std::wstring(conv.GetWide()), row.wide);
    }
}

TEST(Charset, WideToNarrowCases)
{
    terntest::TempHome home; // failures are logged
    struct Row {
        std::wstring wide;
        int encoding;
        const char* narrow; // null: the conversion fails
    };
    // The lone surrogate and 0x110000, one past the last code point, are built from numbers
    // because a string literal may not contain them.
    const std::vector<Row> rows = {
        {L"", 0, ""},
        {L"\u201C\u2026\u201D", 0, "\xE2\x80\x9C\xE2\x80\xA6\xE2\x80\x9D"},
        {L"ok \U0001F600!", 0, "ok \xF0\x9F\x98\x80!"},
        {L"\u20AC", 4, "\x80"},
        {L"\u00E9", 3, "\x8E"},
        {L"\u20AC", 2, nullptr},                    // not in ISO-8859-1
        {L"\U0001F600", 4, nullptr},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), 0, nullptr}, // lone surrogate
        {std::wstring(1, static_cast<wchar_t>(0x110000)), 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.narrow ? row.narrow : "(null)"));
        OvUTF8Conv conv(row.wide.c_str(), row.encoding);
        // The wide side stays the caller's own pointer, even in the rows where narrowing fails.
        EXPECT_EQ(conv.GetWide(), row.wide.c_str());
        if (!row.narrow) {
            EXPECT_EQ(conv.GetNarrow(), nullptr);
            continue;
        }
        ASSERT_NE(conv.GetNarrow(), nullptr);
        EXPECT_EQ(std::string(conv.GetNarrow()), row.narrow);
    }
}

TEST(Charset, ConvertStringDropsEarlierResultOnFailure)
{
    terntest::TempHome home; // failures are logged
    OvUTF8Conv conv(0);
    ASSERT_NE(conv.ConvertString("ok"), nullptr);
    EXPECT_EQ(conv.ConvertString("bad \xE9"), nullptr); // no ISO-8859-1 fallback here
    // The wide text from the earlier "ok" is gone, so a caller cannot take it for the result of
    // the failed call.
    EXPECT_EQ(conv.GetWide(), nullptr);
    OvUTF8Conv cp1252(4);
    // The literal is split after \x93 because the letters f and a are hex digits and would join
    // the escape.
    EXPECT_EQ(std::wstring(cp1252.ConvertString("\x93" "fault\x94")), L"\u201Cfault\u201D");
}

TEST(Charset, Utf16BoundaryRepairsUnpairedSurrogates)
{
    terntest::TempHome home; // failures are logged
    const std::u16string lone = {u'a', 0xD83D, u'b', 0xDE00};
    // EF BF BD is U+FFFD in UTF-8; each half is replaced by itself because the letter b stands
    // between them.
    EXPECT_EQ(Utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToWide(lone), L"a\uFFFDb\uFFFD");
    EXPECT_EQ(WideToUtf16(std::wstring(1, static_cast<wchar_t>(0x110000))), u"\uFFFD");
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), L"\U0001F600");
    EXPECT_EQ(WideToUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(Charset, ViewsKeepCharactersOutsideTheBmp)
{
    OvIConv fromWide(L"x\U0001F600");
    // Length counts UTF-16 units, not characters: one for x and two for the surrogate pair.
    EXPECT_EQ(fromWide.Length(), 3u);
    EXPECT_EQ(std::u16string(fromWide.GetUCS2()), u"x\U0001F600");
    OvIConv fromUtf16(u"x\U0001F600");
    EXPECT_EQ(std::wstring(fromUtf16.GetWChar()), L"x\U0001F600");
    OvIConv null(static_cast<const wchar_t*>(nullptr));
    // A null input stays null in OvIConv, whereas the OvUCSConv made from a null narrow string
    // below gives an empty wide string.
    EXPECT_EQ(null.GetUCS2(), nullptr);
    EXPECT_EQ(null.Length(), 0u);

    std::wstring text = L"\u00E9\U0001F600";
    OvUCSConv ucs(text);
    EXPECT_EQ(ucs.Length(), 3u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ucs.GetXMLCh())), u"\u00E9\U0001F600");
    // Goes from wide to XMLCh and back through two objects, which shows that the pair is joined
    // into one wide character again.
    OvUCSConv back(ucs.GetXMLCh());
    EXPECT_EQ(std::wstring(back.GetWChar()), text);
    OvUCSConv nullXml(static_cast<const XMLCh*>(nullptr));
    OvUCSConv nullNarrow(static_cast<const char*>(nullptr));
    EXPECT_EQ(nullXml.Length(), 0u);
    EXPECT_EQ(nullNarrow.Length(), 0u);
    EXPECT_EQ(std::wstring(nullNarrow.GetWChar()), L"");
}

// The shared descriptors are used from many threads at once.
TEST(Charset, ConcurrentConversionsStayCorrect)
{
    terntest::TempHome home; // failures are logged
    const std::string utf8 = "Se\xC3\xB1or \xF0\x9F\x98\x80 \xE2\x82\xAC caf\xC3\xA9 plus a longer tail of text";
    const std::wstring wide = L"Se\u00F1or \U0001F600 \u20AC caf\u00E9 plus a longer tail of text";
    // The threads only count mismatches in this atomic, and the one expectation runs on the test's
    // own thread after they have ended.
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                OvUTF8Conv a(utf8.c_str(), 0);
                OvUTF8Conv b(wide.c_str(), 0);
                // The null checks come first because comparing a null pointer with a std::string
                // or std::wstring is undefined.
                if (!a.GetWide() || a.GetWide() != wide || !b.GetNarrow() || b.GetNarrow() != utf8)
                    ++bad;
            }
        });
    // Every thread has to be joined before the texts and the counter it refers to go away;
    // destroying a joinable std::thread also ends the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(Charset, LocalCodePageGoesThroughTheXmlLibrary)
{
    // Copied into a string because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // Comes after the locale change, so the library starts with the UTF-8 locale already in force.
    xercesc::XMLPlatformUtils::Initialize();
    {
        // The enclosing block destroys the conversion objects before Terminate() shuts the library
        // down.
        OvUCSConv ascii("Tern");
        EXPECT_EQ(ascii.Length(), 4u);
        EXPECT_EQ(std::wstring(ascii.GetWChar()), L"Tern");
        // Five bytes become four characters, so the bytes were decoded as UTF-8 and not widened
        // one by one.
        OvUCSConv accented("Jos\xC3\xA9");
        EXPECT_EQ(std::wstring(accented.GetWChar()), L"Jos\u00E9");
    }
    xercesc::XMLPlatformUtils::Terminate();
    std::setlocale(LC_CTYPE, previous.c_str());
}
