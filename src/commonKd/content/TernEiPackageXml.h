// Small helpers shared by the EI package writer's files: attribute values in the
// package's formats, plain preview file names and reading preview files.
#pragma once

#include "OvNumberFormat.h"
#include "OvUTF8Conv.h"

#include <xercesc/dom/DOMElement.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace ternei {

inline void SetText(xercesc::DOMElement* e, const XMLCh* name, const std::wstring& value)
{
    e->setAttribute(name, WideToUtf16(value).c_str());
}
// Decimal, "C" digits whatever the locale.
inline void SetInt(xercesc::DOMElement* e, const XMLCh* name, int64_t value)
{
    const std::string digits = std::to_string(value);
    e->setAttribute(name, std::u16string(digits.begin(), digits.end()).c_str());
}
// Fixed notation, six decimals, "C" locale.
inline void SetReal(xercesc::DOMElement* e, const XMLCh* name, double value)
{
    SetText(e, name, FormatFixed6(value));
}

// A name that may become a file in one folder and an entry name: no separators, no "..".
inline bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L".." || name.find(L"..") != std::wstring::npos)
        return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c == L':' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// The whole file when it is a regular file.
inline bool ReadRegularFile(const std::filesystem::path& path, std::vector<uint8_t>& out)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The pixel size in a PNG's header; false when the bytes are no PNG.
inline bool PngSize(const std::vector<uint8_t>& png, int32_t& width, int32_t& height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin()))
        return false;
    auto be32 = [&](size_t at) {
        return static_cast<int32_t>(uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                    uint32_t(png[at + 2]) << 8 | uint32_t(png[at + 3]));
    };
    width = be32(16);
    height = be32(20);
    return true;
}

} // namespace ternei
