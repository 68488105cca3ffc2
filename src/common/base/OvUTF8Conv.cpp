#include "OvUTF8Conv.h"

#include "TernLog/TernLog.h"

#include <array>
#include <bit>
#include <cerrno>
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

// Narrow bytes to UTF-16 through descriptor slot 0-3.
Outcome NarrowToUtf16(const char* in, std::size_t n, int slot, std::u16string& out, int& err)
{
    auto& conv = OvUTF8Conv::Converters::Instance();
    if (!conv.Valid(slot))
        return Outcome::NoDescriptor;
    // Each input byte yields at most one UTF-16 code unit.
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

// UTF-16 to narrow through descriptor slot 4-7.
Outcome Utf16ToNarrow(const char16_t* in, std::size_t units, int encoding, std::string& out, int& err)
{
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

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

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

// Replaces unpaired surrogates by U+FFFD; returns the view itself when there are none.
std::u16string_view RepairUtf16(std::u16string_view in, std::u16string& storage)
{
    for (std::size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        bool paired = IsHighSurrogate(c) && i + 1 < in.size() && IsLowSurrogate(in[i + 1]);
        if (paired) {
            ++i;
            continue;
        }
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            storage.assign(in);
            for (std::size_t j = i; j < storage.size(); ++j) {
                char16_t u = storage[j];
                if (IsHighSurrogate(u) && j + 1 < storage.size() && IsLowSurrogate(storage[j + 1]))
                    ++j;
                else if (IsHighSurrogate(u) || IsLowSurrogate(u))
                    storage[j] = kReplacement;
            }
            return storage;
        }
    }
    return in;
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
    std::u16string storage;
    std::u16string_view text = RepairUtf16(utf16, storage);
    std::string out;
    int err = 0;
    if (Utf16ToNarrow(text.data(), text.size(), kOvEncodingUTF8, out, err) == Outcome::Failed)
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
