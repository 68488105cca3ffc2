#include "OvUTF8Conv.h"

#include "TernLog/TernLog.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <mutex>

static_assert(std::endian::native == std::endian::little,
              "iconv's UTF-16LE output is read as native char16_t");
static_assert(sizeof(wchar_t) == 4, "wide text is one wchar_t per code point");

namespace {

constexpr char16_t kReplacement = 0xFFFD;
const iconv_t kBadDescriptor = reinterpret_cast<iconv_t>(-1);

// Descriptor slots: 0-3 narrow -> UTF-16LE, 4-7 UTF-16LE -> narrow.
int NarrowSetIndex(int encoding)
{
    switch (encoding) {
    case kOvEncodingLatin1: return 1;
    case kOvEncodingMacRoman: return 2;
    case kOvEncodingWindows1252: return 3;
    default: return 0;
    }
}

void LogIconvFailure(int err);

} // namespace

// glibc keeps per-call buffer pointers inside a descriptor, so one descriptor must not
// be used by two threads at once: each has its own lock.
class OvUTF8Conv::Converters {
public:
    static Converters& Instance()
    {
        static Converters converters;
        return converters;
    }

    bool Valid(int slot) const { return mDescriptors[slot] != kBadDescriptor; }

    // Converts inBytes bytes into out (capacity outCap bytes). Returns the bytes written,
    // or -1 with errno's value in err.
    std::ptrdiff_t Run(int slot, const char* in, std::size_t inBytes, char* out, std::size_t outCap,
                       int& err)
    {
        std::lock_guard lock(mLocks[slot]);
        iconv_t cd = mDescriptors[slot];
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        std::size_t inLeft = inBytes;
        std::size_t outLeft = outCap;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            err = errno;
            return -1;
        }
        // Flush any pending output (none for these character sets, but cheap).
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            err = errno;
            return -1;
        }
        return outPtr - out;
    }

private:
    Converters()
    {
        static const char* const kSets[4] = {"UTF-8", "ISO-8859-1", "MACINTOSH", "WINDOWS-1252"};
        for (int i = 0; i < 4; ++i) {
            mDescriptors[i] = iconv_open("UTF-16LE", kSets[i]);
            mDescriptors[4 + i] = iconv_open(kSets[i], "UTF-16LE");
        }
    }
    ~Converters()
    {
        for (iconv_t cd : mDescriptors)
            if (cd != kBadDescriptor)
                iconv_close(cd);
    }

    std::array<iconv_t, 8> mDescriptors{};
    std::array<std::mutex, 8> mLocks;
};

namespace {

enum class Outcome { Ok, NoDescriptor, Failed };

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// UTF-8 to UTF-16 into out (room for n units), accepting exactly what iconv accepts:
// shortest forms only, no surrogates, nothing beyond U+10FFFF. Returns the units
// written, or -1 with iconv's error: EINVAL for a sequence cut short by the end of
// the input, EILSEQ for anything else invalid.
std::ptrdiff_t DecodeUtf8(const unsigned char* in, std::size_t n, char16_t* out, int& err)
{
    char16_t* o = out;
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            if (word & kHighBits)
                break;
            for (int k = 0; k < 8; ++k)
                o[k] = in[i + k];
            o += 8;
            i += 8;
        }
        if (i >= n)
            break;
        unsigned c = in[i];
        if (c < 0x80) {
            *o++ = static_cast<char16_t>(c);
            ++i;
            continue;
        }
        int length;
        unsigned low = 0x80, high = 0xBF; // range of the second byte
        if (c < 0xC2) {
            err = EILSEQ;
            return -1;
        } else if (c < 0xE0) {
            length = 2;
        } else if (c < 0xF0) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // shorter forms
            else if (c == 0xED)
                high = 0x9F; // surrogates
        } else if (c < 0xF5) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F; // beyond U+10FFFF
        } else {
            err = EILSEQ;
            return -1;
        }
        std::size_t have = n - i < static_cast<std::size_t>(length) ? n - i : static_cast<std::size_t>(length);
        for (std::size_t k = 1; k < have; ++k) {
            unsigned b = in[i + k];
            if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) {
                err = EILSEQ;
                return -1;
            }
        }
        if (have < static_cast<std::size_t>(length)) {
            err = EINVAL;
            return -1;
        }
        if (length == 2) {
            *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
        } else if (length == 3) {
            *o++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3F));
        } else {
            char32_t cp = ((c & 0x07u) << 18) | ((in[i + 1] & 0x3Fu) << 12) | ((in[i + 2] & 0x3Fu) << 6) |
                          (in[i + 3] & 0x3Fu);
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        i += static_cast<std::size_t>(length);
    }
    return o - out;
}

// UTF-16 to UTF-8, appended to out. Pairs are joined; an unpaired surrogate becomes
// U+FFFD, or fails the conversion when strict (EILSEQ, or EINVAL for a high
// surrogate ending the text, as iconv reports them).
bool EncodeUtf8(const char16_t* in, std::size_t units, std::string& out, bool strict, int& err)
{
    // Exact size first, so that the result is written once and never zero-filled in excess.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < units; ++i) {
        char16_t c = in[i];
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (IsHighSurrogate(c) && i + 1 < units && IsLowSurrogate(in[i + 1])) {
            bytes += 4;
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            if (strict) {
                err = IsHighSurrogate(c) && i + 1 == units ? EINVAL : EILSEQ;
                return false;
            }
            bytes += 3;
        } else
            bytes += 3;
    }
    out.resize(bytes);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = in[i];
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            if (IsHighSurrogate(c) && i + 1 < units && IsLowSurrogate(in[i + 1])) {
                c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
                *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                continue;
            }
            if (IsHighSurrogate(c) || IsLowSurrogate(c))
                c = kReplacement;
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

// Narrow bytes to UTF-16 through descriptor slot 0-3.
Outcome NarrowToUtf16(const char* in, std::size_t n, int slot, std::u16string& out, int& err)
{
    // Each input byte yields at most one UTF-16 code unit.
    if (slot == NarrowSetIndex(kOvEncodingUTF8)) {
        out.resize(n);
        std::ptrdiff_t units = DecodeUtf8(reinterpret_cast<const unsigned char*>(in), n, out.data(), err);
        if (units < 0) {
            out.clear();
            return Outcome::Failed;
        }
        out.resize(static_cast<std::size_t>(units));
        return Outcome::Ok;
    }
    if (slot == NarrowSetIndex(kOvEncodingLatin1)) {
        out.assign(reinterpret_cast<const unsigned char*>(in), reinterpret_cast<const unsigned char*>(in) + n);
        return Outcome::Ok;
    }
    auto& conv = OvUTF8Conv::Converters::Instance();
    if (!conv.Valid(slot))
        return Outcome::NoDescriptor;
    out.resize(n + 1);
    std::ptrdiff_t bytes =
        conv.Run(slot, in, n, reinterpret_cast<char*>(out.data()), out.size() * 2, err);
    if (bytes < 0) {
        out.clear();
        return Outcome::Failed;
    }
    out.resize(static_cast<std::size_t>(bytes) / 2);
    return Outcome::Ok;
}

// Narrow to UTF-16 with the ISO-8859-1 fallback for input that is invalid in its set.
Outcome NarrowToUtf16WithFallback(const char* in, std::size_t n, int encoding, std::u16string& out,
                                  int& err)
{
    Outcome r = NarrowToUtf16(in, n, NarrowSetIndex(encoding), out, err);
    if (r == Outcome::Failed)
        r = NarrowToUtf16(in, n, NarrowSetIndex(kOvEncodingLatin1), out, err);
    return r;
}

// UTF-16 to narrow through descriptor slot 4-7, UTF-8 directly. Unpaired surrogates
// fail the conversion, or become U+FFFD in UTF-8 when lenient.
Outcome Utf16ToNarrow(const char16_t* in, std::size_t units, int encoding, std::string& out, int& err,
                      bool lenient = false)
{
    if (NarrowSetIndex(encoding) == NarrowSetIndex(kOvEncodingUTF8)) {
        if (EncodeUtf8(in, units, out, !lenient, err))
            return Outcome::Ok;
        out.clear();
        return Outcome::Failed;
    }
    auto& conv = OvUTF8Conv::Converters::Instance();
    int slot = 4 + NarrowSetIndex(encoding);
    if (!conv.Valid(slot))
        return Outcome::NoDescriptor;
    // At most three UTF-8 bytes per code unit (a surrogate pair gives four for two units).
    out.resize(units * 3 + 1);
    std::ptrdiff_t bytes = conv.Run(slot, reinterpret_cast<const char*>(in), units * 2, out.data(),
                                    out.size() - 1, err);
    if (bytes < 0) {
        out.clear();
        return Outcome::Failed;
    }
    out.resize(static_cast<std::size_t>(bytes));
    return Outcome::Ok;
}

// Wide to UTF-16. Strict: false on a value beyond U+10FFFF; surrogate values are passed
// through as units (iconv rejects them later). Lenient: both become U+FFFD.
bool EncodeUtf16(std::wstring_view wide, std::u16string& out, bool strict)
{
    out.clear();
    out.reserve(wide.size());
    for (wchar_t wc : wide) {
        auto c = static_cast<char32_t>(wc);
        if (c < 0x10000) {
            if (!strict && (IsHighSurrogate(c) || IsLowSurrogate(c)))
                c = kReplacement;
            out.push_back(static_cast<char16_t>(c));
        } else if (c <= 0x10FFFF) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            if (strict)
                return false;
            out.push_back(kReplacement);
        }
    }
    return true;
}

// UTF-16 to wide; pairs are joined, unpaired surrogates become U+FFFD.
std::wstring DecodeUtf16(std::u16string_view in)
{
    std::wstring out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (IsHighSurrogate(c) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

void LogIconvFailure(int err)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
        << L"Error num: " << err << L" ejecutando iconv.";
}

} // namespace

OvUTF8Conv::OvUTF8Conv(const char* narrow, int encoding) : mNarrow(narrow), mEncoding(encoding)
{
    const char* text = narrow ? narrow : "";
    std::u16string utf16;
    int err = 0;
    switch (NarrowToUtf16WithFallback(text, std::strlen(text), encoding, utf16, err)) {
    case Outcome::Ok:
        mWideBuffer = DecodeUtf16(utf16);
        mWide = mWideBuffer.c_str();
        break;
    case Outcome::Failed:
        LogIconvFailure(err);
        break;
    case Outcome::NoDescriptor:
        break;
    }
}

OvUTF8Conv::OvUTF8Conv(const wchar_t* wide, int encoding) : mWide(wide), mEncoding(encoding)
{
    std::wstring_view text = wide ? std::wstring_view(wide) : std::wstring_view();
    std::u16string utf16;
    int err = EILSEQ;
    Outcome r = Outcome::Failed;
    if (EncodeUtf16(text, utf16, true))
        r = Utf16ToNarrow(utf16.data(), utf16.size(), encoding, mNarrowBuffer, err);
    if (r == Outcome::Ok)
        mNarrow = mNarrowBuffer.c_str();
    else if (r == Outcome::Failed)
        LogIconvFailure(err);
}

OvUTF8Conv::OvUTF8Conv(int encoding) : mEncoding(encoding) {}

OvUTF8Conv::~OvUTF8Conv() = default;

const wchar_t* OvUTF8Conv::ConvertString(const std::string& text)
{
    mWide = nullptr;
    mWideBuffer.clear();
    std::u16string utf16;
    int err = 0;
    Outcome r = NarrowToUtf16(text.data(), text.size(), NarrowSetIndex(mEncoding), utf16, err);
    if (r == Outcome::Failed)
        LogIconvFailure(err);
    if (r != Outcome::Ok)
        return nullptr;
    mWideBuffer = DecodeUtf16(utf16);
    mWide = mWideBuffer.c_str();
    return mWide;
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    int err = 0;
    if (NarrowToUtf16WithFallback(utf8.data(), utf8.size(), kOvEncodingUTF8, out, err) ==
        Outcome::Failed)
        LogIconvFailure(err);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    int err = 0;
    if (Utf16ToNarrow(utf16.data(), utf16.size(), kOvEncodingUTF8, out, err, true) == Outcome::Failed)
        LogIconvFailure(err);
    return out;
}

std::u16string WideToUtf16(std::wstring_view wide)
{
    std::u16string out;
    EncodeUtf16(wide, out, false);
    return out;
}

std::wstring Utf16ToWide(std::u16string_view utf16) { return DecodeUtf16(utf16); }

std::wstring Utf8ToWide(std::string_view utf8) { return DecodeUtf16(Utf8ToUtf16(utf8)); }

std::string WideToUtf8(std::wstring_view wide) { return Utf16ToUtf8(WideToUtf16(wide)); }

OvIConv::OvIConv(const char16_t* utf16)
{
    if (!utf16) {
        mNull = true;
        return;
    }
    mUtf16 = utf16;
    mWide = DecodeUtf16(mUtf16);
}

OvIConv::OvIConv(const wchar_t* wide)
{
    if (!wide) {
        mNull = true;
        return;
    }
    mWide = wide;
    EncodeUtf16(mWide, mUtf16, false);
}
