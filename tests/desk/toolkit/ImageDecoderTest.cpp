// Server images whose headers claim more pixels than the bound never reach JUCE's decoder:
// not through the decoder, not through the thumbnail cache of the lists.
#include "OvPathConv.h"
#include "PngBytes.h"
#include "TempHome.h"
#include "TernImageDecoder.h"
#include "TernImageHeader.h"
#include "TernThumbnailCache.h"

#include <gtest/gtest.h>

namespace imagedecodertest {

TEST(TernImageDecoder, DecodesWithinTheBoundAndRefusesClaimsBeyondIt)
{
    terntest::TempHome home;
    const std::filesystem::path dir(home.Path().string());
    struct Case {
        const char* name;
        std::string bytes;
        int width; // 0: no image
    } cases[] = {
        {"small.png", terntest::BlankPng(64, 48), 64},
        // 661 bytes or so that claim 100,000 x 100,000.
        {"claims.png", terntest::PngHeaderOnly(100000, 100000), 0},
        // Complete and decodable, but 64 million pixels.
        {"large.png", terntest::BlankPng(8000, 8000), 0},
        {"cut.png", terntest::BlankPng(64, 48).substr(0, 20), 0},
    };
    TernThumbnailCache& cache = TernThumbnailCache::Instance();
    cache.Clear();
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / c.name;
        terntest::WriteBytes(file, c.bytes);
        const juce::Image decoded = TernImageDecoder::Decode(OvFsPathToWide(file));
        const juce::Image listed = cache.Get(OvFsPathToWide(file));
        EXPECT_EQ(decoded.isValid() ? decoded.getWidth() : 0, c.width) << c.name;
        EXPECT_EQ(listed.isValid() ? listed.getWidth() : 0, c.width) << c.name;
    }
    cache.Clear();
}

} // namespace imagedecodertest
