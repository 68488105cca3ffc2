// Image sizes read from headers, before any decoder sees the file.
#include "PngBytes.h"
#include "TempHome.h"
#include "TernImageHeader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace imageheadertest {

// Passes the length along with the pointer, so zero bytes inside a header do not end it.
std::optional<TernImageSize> SizeOf(const std::string& bytes)
{
    return TernImageHeader::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Builds just enough of a JPEG to reach its frame size. The format stores numbers with the high
// byte first and the height before the width: 640 by 480 gives 01 E0 02 80.
std::string Jpeg(uint16_t width, uint16_t height)
{
    // The explicit lengths here and below keep the zero bytes, at which a plain C string would
    // stop.
    std::string j("\xFF\xD8", 2);
    j += std::string("\xFF\xE0\x00\x04JF", 6); // an APP0 segment to step over
    // The segment length 0x0B counts itself: 2 length bytes, 1 for precision, 4 for the size and
    // the 4 closing bytes make 11.
    j += std::string("\xFF\xC2\x00\x0B\x08", 5); // progressive frame, precision 8
    j += static_cast<char>(height >> 8);
    j += static_cast<char>(height & 0xFF);
    j += static_cast<char>(width >> 8);
    j += static_cast<char>(width & 0xFF);
    j += std::string("\x01\x01\x11\x00", 4);
    return j;
}

// GIF stores the low byte first, the reverse of JPEG. The screen width is a separate parameter so
// that a reader taking the screen size for the image size gives a visibly wrong answer.
std::string Gif(uint16_t screenWidth, uint16_t width, uint16_t height)
{
    std::string g = "GIF89a";
    g += static_cast<char>(screenWidth & 0xFF);
    g += static_cast<char>(screenWidth >> 8);
    g += std::string("\x01\x00\x80\x00\x00", 5); // global table of 2 colours
    // Two colours of three bytes each; the reader has to skip them to find the next block.
    g += std::string(6, '\0');
    g += std::string("!\xF9\x04\x01\x00\x00\x00\x00", 8); // an extension to step over
    g += std::string(",\x00\x00\x00\x00", 5);
    g += static_cast<char>(width & 0xFF);
    g += static_cast<char>(width >> 8);
    g += static_cast<char>(height & 0xFF);
    g += static_cast<char>(height >> 8);
    g += '\0';
    return g;
}

TEST(ImageHeader, SizesOfThePngJpegAndGifHeadersAndNoneForOtherBytes)
{
    // The cut lengths matter. Twenty bytes of a PNG end after the width, so the height is missing.
    // Ten bytes of the JPEG hold the start marker, the 8 bytes up to the end of APP0 included, and
    // only the two marker bytes of the frame.
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::pair<uint32_t, uint32_t>> size;
    } cases[] = {
        {"png", terntest::PngHeaderOnly(100000, 100000), std::make_pair(100000u, 100000u)},
        {"png cut in IHDR", terntest::PngHeader(3, 4).substr(0, 20), std::nullopt},
        {"png whose first chunk is not IHDR", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDX\0\0\0\1\0\0\0\1", 24),
         std::nullopt},
        {"jpeg after a segment", Jpeg(640, 480), std::make_pair(640u, 480u)},
        {"jpeg cut before its frame", Jpeg(640, 480).substr(0, 10), std::nullopt},
        {"jpeg with a scan before any frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), std::nullopt},
        {"gif: the first image, not the screen", Gif(10, 65535, 65535), std::make_pair(65535u, 65535u)},
        {"gif cut in its extension", Gif(10, 5, 5).substr(0, 27), std::nullopt},
        {"bmp", std::string("BM\0\0\0\0\0\0\0\0", 10), std::nullopt},
        {"empty", std::string(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TernImageSize> size = SizeOf(c.bytes);
        // Stops the test on a mismatch, since the comparison below dereferences the expected size.
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.what;
        if (size) {
            EXPECT_EQ(std::make_pair(size->width, size->height), *c.size) << c.what;
        }
    }
}

TEST(ImageHeader, OnlyFilesWithinTheBoundAreDecodable)
{
    terntest::TempHome home;
    const std::filesystem::path dir(home.Path().string());
    // The bound applies to the area, not to one side: wide.png is a single row just one pixel over
    // it. The area of huge.png is 10,000,000,000, more than 32 bits can hold, so the product needs
    // a wider type. A zero side is refused as well.
    struct Case {
        const char* name;
        std::string bytes;
        bool decodable;
    } cases[] = {
        {"small.png", terntest::BlankPng(64, 48), true},
        {"huge.png", terntest::PngHeaderOnly(100000, 100000), false},
        {"wide.png", terntest::PngHeaderOnly(TernImageHeader::kMaxPixels + 1, 1), false},
        {"empty.png", terntest::PngHeaderOnly(0, 10), false},
        {"text.png", "not an image", false},
    };
    for (const Case& c : cases) {
        terntest::WriteBytes(dir / c.name, c.bytes);
        // The decision rests on the content, as text.png shows with its matching extension.
        EXPECT_EQ(TernImageHeader::IsDecodable((dir / c.name).wstring()), c.decodable) << c.name;
    }
    // An unreadable path gives false, not an exception.
    EXPECT_FALSE(TernImageHeader::IsDecodable((dir / "missing.png").wstring()));
}

} // namespace imageheadertest
