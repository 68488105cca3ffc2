#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct zip;
struct libdeflate_compressor;

// Writes a zip archive through libzip. Added buffers and files are read only
// when the archive is closed; buffers must stay alive and unchanged until then.
// Deflated entries are deflated with libdeflate one at a time as the archive is written
// (OvZipDeflatedSource), files too large to hold whole by libzip as they are read.
class OvZip {
public:
    // truncate: delete an existing file at the path and create the archive anew
    // (throws boost::filesystem::filesystem_error when it cannot be deleted);
    // otherwise open an existing archive, never creating a missing one.
    OvZip(const std::wstring& path, bool truncate);
    virtual ~OvZip();
    OvZip(const OvZip&) = delete;
    OvZip& operator=(const OvZip&) = delete;

    bool IsOpen() const { return mOpen; }

    // Adds an entry from memory, deflated. Entries are deflated at zlib's default level (6).
    // Backslashes in the name become forward slashes. False when the archive is
    // not open or the entry is refused (for instance a name already present).
    [[nodiscard]] bool AddBuffer(const std::wstring& entryName, const void* data, size_t size);
    [[nodiscard]] bool AddBuffer(const std::wstring& entryName, const std::vector<unsigned char>& bytes);
    // A temporary would be gone before the archive is written.
    bool AddBuffer(const std::wstring& entryName, std::vector<unsigned char>&& bytes) = delete;

    // Adds a file by reference, deflated or stored. An empty entry name takes
    // the source's file name.
    [[nodiscard]] bool AddFile(const std::wstring& sourcePath, const std::wstring& entryName, bool compress);

    // Writes the archive and closes it. False when no archive was written: it was
    // not open, writing failed (the file at the path is then left as it was), or
    // it had no entries (libzip writes no file then).
    [[nodiscard]] bool Close();

private:
    struct FreeCompressor {
        void operator()(libdeflate_compressor* compressor) const;
    };
    // The compressor of the entries deflated here, made at the first; null when it cannot be made.
    libdeflate_compressor* Compressor();

    // Declared first: the archive's sources use it until the archive is closed.
    std::unique_ptr<libdeflate_compressor, FreeCompressor> mCompressor;
    std::wstring mPath;
    bool mOpen = false;
    zip* mZip = nullptr;
};
