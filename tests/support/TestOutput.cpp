#include "TestOutput.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = boost::filesystem;

namespace terntest {

namespace {

// The target path with its folder made, or empty (with a failure reported when
// the folder cannot be made).
fs::path Target(const std::string& label, const std::string& name)
{
    const fs::path folder = OutputFolder(label);
    if (folder.empty())
        return {};
    boost::system::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        ADD_FAILURE() << "cannot make " << folder << ": " << ec.message();
        return {};
    }
    return folder / name;
}

} // namespace

fs::path OutputFolder(const std::string& label)
{
    const char* root = std::getenv("TERN_OUTPUT_DIR");
    if (!root || !*root)
        return {};
    return fs::path(root) / label;
}

void KeepOutputFile(const std::string& label, const std::string& name, const fs::path& file)
{
    const fs::path target = Target(label, name);
    if (target.empty())
        return;
    boost::system::error_code ec;
    fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
    if (ec)
        ADD_FAILURE() << "cannot keep " << file << " as " << target << ": " << ec.message();
}

void KeepOutput(const std::string& label, const std::string& name, std::string_view bytes)
{
    const fs::path target = Target(label, name);
    if (target.empty())
        return;
    std::ofstream out(target.string(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << target;
}

} // namespace terntest
