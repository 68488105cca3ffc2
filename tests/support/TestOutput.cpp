#include "TestOutput.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace fs = boost::filesystem;

namespace terntest {

namespace {

// The test that runs now, as "Suite.Name" (empty outside a test).
std::string CurrentTest()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// Each kept name belongs to the first test that keeps it: another test keeping the
// same name would overwrite that test's file (under parallel ctest, at random).
bool ClaimName(const std::string& label, const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> owners;
    const std::string test = CurrentTest();
    std::lock_guard<std::mutex> lock(mutex);
    auto [owner, added] = owners.emplace(label + "/" + name, test);
    if (!added && owner->second != test) {
        ADD_FAILURE() << label << "/" << name << " is already kept by " << owner->second;
        return false;
    }
    return true;
}

// The target path with its folder made, or empty (with a failure reported when
// the folder cannot be made or the name belongs to another test).
fs::path Target(const std::string& label, const std::string& name)
{
    if (!ClaimName(label, name))
        return {};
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
