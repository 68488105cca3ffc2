// The sidecar-file part of the per-document overlay services (OvAnnotDoc, TernAutotagDoc):
// the file is a uint32 file version (1) followed by the service's body.
//
// Save streams the file into a temporary file of the same folder, which then replaces the
// file on disk (OvOverlayFiles::ReplaceFile). Load streams the file to the body, which
// parses all of it before anything changes and applies what it read only when the whole
// body was read.
#pragma once
#include "OvSerializer.h"

#include <cstdint>
#include <string>

class OvAnnotFile {
public:
    static constexpr uint32_t kAnnotFileVersion = 1;

    virtual ~OvAnnotFile() = default;

    // Writes the body; false when a write fails or a part cannot be reached.
    [[nodiscard]] virtual bool WriteBody(OvSerializer& out) = 0;
    // Parses the whole body and, only when that succeeded, applies it; false changes
    // nothing.
    [[nodiscard]] virtual bool ReadBody(OvSerializer& in) = 0;
    // The sidecar's path; empty when the document has no file.
    virtual std::wstring GetFilePath() = 0;

    // False for an empty path or when the file could not be written whole; the previous
    // file then stays.
    [[nodiscard]] bool SaveFile();
    // False for an empty path, a missing or unreadable file, or a body that cannot be read.
    // The version read becomes the file's version on success.
    [[nodiscard]] bool LoadFile();

    uint32_t GetVersion() const { return mVersion; }

private:
    uint32_t mVersion = kAnnotFileVersion;
};
