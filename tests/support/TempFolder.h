// A folder of its own for one test under the system's temporary folder, removed with all
// it holds when the object goes.
#pragma once

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

namespace terntest {

class TempFolder {
public:
    TempFolder() { boost::filesystem::create_directories(path); }
    ~TempFolder()
    {
        boost::system::error_code ec;
        boost::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::wstring Wide() const { return path.wstring(); }
    // The names of the entries directly in the folder, in no particular order.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : boost::filesystem::directory_iterator(path))
            names.push_back(e.path().filename().string());
        return names;
    }

    const boost::filesystem::path path =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("tern-test-%%%%-%%%%");
};

} // namespace terntest
