#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Narrow character sets, selected by number. Any other value (0 included) means UTF-8.
enum OvEncoding : int {
    kOvEncodingDefault = 0,
    kOvEncodingUTF8 = 1,
    kOvEncodingLatin1 = 2,      // ISO-8859-1
    kOvEncodingMacRoman = 3,    // MACINTOSH
    kOvEncodingWindows1252 = 4, // WINDOWS-1252
};

// Narrow <-> wide conversion through iconv. The wide form is std::wstring text (one
// wchar_t per code point); iconv's wide side is UTF-16LE, so characters outside the
// Basic Multilingual Plane travel as surrogate pairs and come out whole.
//
// The object never copies its input: the caller's pointer must outlive it. A result
// is owned by the object and dies with it; copy it out before the object goes.
// Failures give a null result and one error record in the log; nothing throws.
class OvUTF8Conv {
public:
    // The eight shared iconv descriptors, opened on first use and closed at exit.
    class Converters;

    // Narrow text in the given encoding to wide. Input that is not valid in the encoding
    // is taken as ISO-8859-1 instead (one character per byte). GetWide() is the result.
    OvUTF8Conv(const char* narrow, int encoding);
    // Wide text to the given encoding. GetNarrow() is the result; null when a character
    // has no form in the encoding (or is not a valid code point).
    OvUTF8Conv(const wchar_t* wide, int encoding);
    // Holds nothing; for ConvertString.
    explicit OvUTF8Conv(int encoding);
    virtual ~OvUTF8Conv();

    OvUTF8Conv(const OvUTF8Conv&) = delete;
    OvUTF8Conv& operator=(const OvUTF8Conv&) = delete;

    const char* GetNarrow() const { return mNarrow; }
    const wchar_t* GetWide() const { return mWide; }

    // Converts the string to wide with the object's encoding, without the ISO-8859-1
    // fallback. The result is owned until the next call or the object's end; null on
    // failure (an earlier result is dropped then).
    const wchar_t* ConvertString(const std::string& text);

private:
    const char* mNarrow = nullptr;
    std::string mNarrowBuffer;
    const wchar_t* mWide = nullptr;
    std::wstring mWideBuffer;
    int mEncoding = kOvEncodingDefault;
};

// Conversions for the boundaries that fix UTF-16 (binary records, the XML library,
// host text). Invalid UTF-8 is read as ISO-8859-1, as OvUTF8Conv does; unpaired
// surrogates and values beyond U+10FFFF become U+FFFD. They throw nothing.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view wide);
std::wstring Utf16ToWide(std::u16string_view utf16);
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// A view of one text as UTF-16 code units and as wide characters, for the binary
// serializer. Both forms are built at construction; the caller's pointer is not kept.
// A null pointer gives null forms and Length() 0.
class OvIConv {
public:
    explicit OvIConv(const char16_t* utf16);
    explicit OvIConv(const wchar_t* wide);
    virtual ~OvIConv() = default;

    OvIConv(const OvIConv&) = delete;
    OvIConv& operator=(const OvIConv&) = delete;

    const char16_t* GetUCS2() const { return mNull ? nullptr : mUtf16.c_str(); }
    const wchar_t* GetWChar() const { return mNull ? nullptr : mWide.c_str(); }
    // Code units of the UTF-16 form before its NUL.
    std::size_t Length() const { return mUtf16.size(); }

private:
    std::u16string mUtf16;
    std::wstring mWide;
    bool mNull = false;
};
