// The sender's Adler-32 against zlib's: the stream's trailer is checked by every
// reader, so one wrong sum fails the whole message.
#include "TernStoredDeflate.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

TEST(TernStoredDeflate, Adler32MatchesZlib)
{
    // Random bytes, and all 0xFF (the largest sums, where a run too long overflows).
    std::vector<unsigned char> random(4 * 5552), full(random.size(), 0xFF);
    uint32_t x = 2463534242u;
    for (auto& c : random) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<unsigned char>(x);
    }
    // Lengths around the 32-byte step and the 5552-byte run; odd offsets; a running sum.
    const size_t lengths[] = {0, 1, 31, 32, 33, 5551, 5552, 5553, 5552 + 32 * 3 + 5, 3 * 5552 + 99};
    const size_t offsets[] = {0, 1, 7};
    const uint32_t starts[] = {1, 0xFFF0FFF0u, (40000u << 16) | 12345u}; // s1 and s2 up to 65520
    for (const auto* bytes : {&random, &full})
        for (size_t length : lengths)
            for (size_t offset : offsets)
                for (uint32_t start : starts) {
                    SCOPED_TRACE(testing::Message() << "length " << length << " offset " << offset << " start " << start
                                                    << (bytes == &full ? " 0xFF" : " random"));
                    const unsigned char* p = bytes->data() + offset;
                    EXPECT_EQ(TernStoredDeflate::Adler32(start, p, length),
                              adler32(start, p, static_cast<uInt>(length)));
                }
}
