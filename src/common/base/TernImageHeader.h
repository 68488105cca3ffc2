// The pixel size an image file declares, read from its header without decoding, so that
// an image from outside is refused before a decoder allocates for it. PNG (the IHDR
// chunk, which must come first), JPEG (the first frame header) and GIF (the first
// image's descriptor, the size the decoder allocates) are read; any other content, and
// a header cut short, has no size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct TernImageSize {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t Pixels() const { return uint64_t{width} * height; }
};

class TernImageHeader {
public:
    // The most pixels an image may have to be decoded here: 50 million (200 MB at four
    // bytes a pixel), far above any thumbnail or preview.
    static constexpr uint64_t kMaxPixels = 50'000'000;
    // The most bytes of a file read to find its size.
    static constexpr size_t kMaxHeaderBytes = 256 * 1024;

    static std::optional<TernImageSize> Read(const uint8_t* data, size_t size);
    // The first kMaxHeaderBytes bytes of the file; none when it cannot be read.
    static std::optional<TernImageSize> ReadFile(const std::wstring& path);

    // True when the file's header gives a size of at least one pixel and at most
    // kMaxPixels: the only files handed to an image decoder.
    static bool IsDecodable(const std::wstring& path);
};
