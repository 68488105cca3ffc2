/*
 * Turns a fixture's text into the bytes that record tests read or compare with.
 */
#pragma once
// Hand-made record fixtures of tests/fixtures/kd: hex pairs, '#' starts a comment.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kdtest {

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(const std::string& name)
{
    // A file that cannot be opened records a failure and yields an empty vector.
    std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/kd/" + name);
    EXPECT_TRUE(in) << name;
    Bytes out;
    for (std::string line; std::getline(in, line);) {
        // Without a '#', find returns npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        for (std::string w; words >> w;)
            out.push_back(static_cast<uint8_t>(std::stoul(w, nullptr, 16)));
    }
    return out;
}

} // namespace kdtest
