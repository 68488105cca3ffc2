// PNG files made in memory for the tests of image bounds: a blank image of any size (one
// bit a pixel, every row zero: a few kilobytes for millions of pixels, and a file that
// decodes whole), and a header alone that declares a size and holds no pixels.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace terntest {

inline void AppendBig32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void AppendPngChunk(std::string& out, const char* type, const std::string& data)
{
    AppendBig32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    AppendBig32(out, static_cast<uint32_t>(
                         crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Signature and IHDR (1-bit greyscale) of a `width` x `height` image.
inline std::string PngHeader(uint32_t width, uint32_t height)
{
    std::string png("\x89PNG\r\n\x1A\n", 8);
    std::string ihdr;
    AppendBig32(ihdr, width);
    AppendBig32(ihdr, height);
    ihdr += std::string("\x01\x00\x00\x00\x00", 5); // depth 1, greyscale, deflate, no filter, no interlace
    AppendPngChunk(png, "IHDR", ihdr);
    return png;
}

// The header, a few bytes of pixel data and the end: what a decoder allocates for
// before it finds the data short.
inline std::string PngHeaderOnly(uint32_t width, uint32_t height)
{
    std::string png = PngHeader(width, height);
    AppendPngChunk(png, "IDAT", std::string("\x78\x9c\x63\x00\x00", 5));
    AppendPngChunk(png, "IEND", "");
    return png;
}

// A complete black image.
inline std::string BlankPng(uint32_t width, uint32_t height)
{
    const size_t row = 1 + (static_cast<size_t>(width) + 7) / 8;
    const std::string raw(row * height, '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    std::string png = PngHeader(width, height);
    AppendPngChunk(png, "IDAT", packed);
    AppendPngChunk(png, "IEND", "");
    return png;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace terntest
