// The session workspace's persistent add-ins in a file of the profile folder: read at
// start, saved at shut-down.
#pragma once

#include "core/ObjectModel.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace host {

class WorkspaceFile {
public:
    // The format version this host writes; files of a newer one are not read.
    static constexpr uint32_t kFormatVersion = 1;

    explicit WorkspaceFile(std::filesystem::path file) : mFile(std::move(file)) {}
    // "ternhost-workspace.dat" in the profile folder ($HOME, else the passwd entry's home).
    static std::filesystem::path DefaultPath();
    const std::filesystem::path& Path() const { return mFile; }

    // Reads the file into `workspace`. A missing file reads nothing. A damaged file, or one
    // of a newer format, is ignored whole: nothing of it is read and the returned text
    // (empty otherwise) says why. States of implementations that are not registered now are
    // kept and written back by Save.
    [[nodiscard]] std::string Load(HostObject* workspace);
    // Writes the workspace's persistent states (and the kept ones) into the file, through a
    // temporary file renamed over it. Writes nothing when there is nothing to keep. Returns
    // an error text, empty on success.
    [[nodiscard]] std::string Save(HostObject* workspace) const;

private:
    using States = std::vector<std::pair<ImplementationID, std::vector<uint8_t>>>;
    std::filesystem::path mFile;
    States mKept;
};

} // namespace host
