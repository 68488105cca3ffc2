// The whole content of a file, as bytes; empty when it cannot be read.
#pragma once

#include <boost/filesystem/path.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace terntest {

inline std::string ReadAll(const boost::filesystem::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace terntest
