// A libzip source of one entry that is deflated here, whole, with libdeflate, and handed
// to libzip as deflated data with its size and CRC-32: libzip copies the bytes as they
// are instead of deflating them with zlib. libdeflate at kLevel takes about 60 % of
// zlib's time at level 6 and its output is smaller (content XML: 9 % smaller; PDF,
// PNG and fonts a little smaller). Entries under kMinBytes stay with libzip's zlib:
// they cost next to nothing, and there zlib's output can be a few bytes smaller.
//
// The entry's bytes are a buffer the caller keeps alive and unchanged until the archive
// is closed, or a file read whole when the archive is written. They are deflated at the
// source's first stat (libzip stats an entry just before it writes it) and the deflated
// bytes are let go when libzip closes the source: one entry's input and output are held
// at a time. Files larger than kMaxFileBytes are left to libzip's streaming deflate, so
// that memory stays bounded whatever the file. OvZip picks the entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

struct zip;
struct zip_source;
struct libdeflate_compressor;

class OvZipDeflatedSource {
public:
    // libdeflate's level: at 6 its output is larger than zlib's at 6 for about half of
    // the HTML pages tried (by up to 1.5 %), at 7 for none.
    static constexpr int kLevel = 7;
    // The smallest entry deflated here.
    static constexpr uintmax_t kMinBytes = 64u << 10;
    // The largest file deflated whole; a larger one is streamed through libzip.
    static constexpr uintmax_t kMaxFileBytes = 16u << 20;

    // A new libzip source for `archive` over `size` bytes at `data` (not copied), or over
    // the file at `file`, deflated by `compressor` (the caller's, which must outlive the
    // archive's close). Null when libzip refuses the source. The source owns what it
    // holds and is freed by libzip.
    static zip_source* FromBuffer(zip* archive, libdeflate_compressor* compressor, const void* data, size_t size);
    static zip_source* FromFile(zip* archive, libdeflate_compressor* compressor, const std::filesystem::path& file);

    OvZipDeflatedSource(const OvZipDeflatedSource&) = delete;
    OvZipDeflatedSource& operator=(const OvZipDeflatedSource&) = delete;

private:
    OvZipDeflatedSource(libdeflate_compressor* compressor, const void* data, size_t size);
    OvZipDeflatedSource(libdeflate_compressor* compressor, std::filesystem::path file);
    static zip_source* MakeSource(zip* archive, OvZipDeflatedSource* self);
    // libzip's calls; ZIP_SOURCE_FREE deletes the source.
    int64_t Callback(void* data, uint64_t length, int command);

    // Deflates the entry when its deflated bytes are not held; false (with mError set)
    // when the file cannot be read or the deflate fails.
    bool Deflate();

    libdeflate_compressor* mCompressor;
    const unsigned char* mData = nullptr; // the caller's buffer, or null for a file
    size_t mSize = 0;
    std::filesystem::path mFile;
    int64_t mModified = 0; // the file's time of last change, or the time the source was made
    bool mDeflated = false; // mSize, mCrc and mDeflatedSize are known
    uint32_t mCrc = 0;
    std::unique_ptr<unsigned char[]> mOut; // the deflated bytes, from the first stat or open to the close
    size_t mDeflatedSize = 0;
    size_t mRead = 0;
    int mError = 0; // libzip's error code of the last failure
    int mSystemError = 0;
};
