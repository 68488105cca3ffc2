/*
 * Finds the declared size of a PNG, JPEG or GIF by walking its header bytes. Read picks the format
 * from the leading signature, not from a file extension, and hands over to one reader per format.
 * ReadFile supplies the start of a file, and IsDecodable applies the pixel limit to the result.
 * Each reader compares its offset with the size before it reads, so truncated data ends in no
 * size.
 */
#include "TernImageHeader.h"

#include "OvPathConv.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

uint32_t Big32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint32_t Big16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t Little16(const uint8_t* p) { return uint32_t{p[1]} << 8 | p[0]; }

std::optional<TernImageSize> ReadPng(const uint8_t* data, size_t size)
{
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // The 8-byte signature, 4-byte length and 4-byte type put the width at offset 16 and the
    // height at 20.
    return TernImageSize{Big32(data + 16), Big32(data + 20)};
}

std::optional<TernImageSize> ReadJpeg(const uint8_t* data, size_t size)
{
    // Skips the start-of-image marker; from here on "at" stands on the 0xFF of a marker.
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return std::nullopt;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan: no frame before
            return std::nullopt;
        const uint32_t length = Big16(data + at + 2);
        if (length < 2)
            return std::nullopt;
        // C4, C8 and CC lie within the range of the frame markers but are not frame headers, so
        // they are skipped by length.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Length, precision, height, width.
            if (at + 9 > size || length < 7)
                return std::nullopt;
            // JPEG stores the height before the width, hence the reversed offsets.
            return TernImageSize{Big16(data + at + 7), Big16(data + at + 5)};
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<TernImageSize> ReadGif(const uint8_t* data, size_t size)
{
    if (size < 13)
        return std::nullopt;
    size_t at = 13;
    // Three bytes for each of 2^(n+1) colours: n = 7 gives 3 << 8, or 768 bytes.
    if (data[10] & 0x80)
        at += size_t{3} << ((data[10] & 7) + 1); // the global colour table
    while (at < size) {
        const uint8_t block = data[at];
        if (block == ',') {
            // Left, top, width, height.
            if (at + 9 > size)
                return std::nullopt;
            return TernImageSize{Little16(data + at + 5), Little16(data + at + 7)};
        }
        if (block != '!')
            return std::nullopt; // the trailer, or what no decoder reads as an image
        at += 2; // introducer and label, then sub-blocks up to an empty one
        while (at < size && data[at] != 0)
            at += size_t{data[at]} + 1;
        // Steps over the empty sub-block. If the data ended first, the outer loop ends as well.
        ++at;
    }
    return std::nullopt;
}

} // namespace

std::optional<TernImageSize> TernImageHeader::Read(const uint8_t* data, size_t size)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data)
        return std::nullopt;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0)
        return ReadPng(data, size);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ReadJpeg(data, size);
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return ReadGif(data, size);
    return std::nullopt;
}

std::optional<TernImageSize> TernImageHeader::ReadFile(const std::wstring& path)
{
    std::ifstream in(OvWideToPath(path).string(), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> head(kMaxHeaderBytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Only the bytes actually read count, so a file shorter than the buffer is not judged by its
    // zero filling.
    return Read(head.data(), static_cast<size_t>(in.gcount()));
}

bool TernImageHeader::IsDecodable(const std::wstring& path)
{
    const std::optional<TernImageSize> size = ReadFile(path);
    // Pixels() multiplies in 64 bits, so two large 32-bit sides cannot wrap round to a small
    // product.
    return size && size->width > 0 && size->height > 0 && size->Pixels() <= kMaxPixels;
}
