#include "OvZipDeflatedSource.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace {

// The file's bytes, whole; false with errno set when it cannot be read.
bool ReadWhole(const std::filesystem::path& file, std::vector<unsigned char>& bytes, int64_t& modified)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    struct stat info {};
    if (!in || ::fstat(::fileno(in.get()), &info) != 0)
        return false;
    modified = static_cast<int64_t>(info.st_mtime);
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), in.get());
    // A file that grew since its size was read is read to its end.
    for (unsigned char block[4096]; got == bytes.size();) {
        const size_t more = std::fread(block, 1, sizeof block, in.get());
        if (more == 0)
            break;
        bytes.insert(bytes.end(), block, block + more);
        got += more;
    }
    if (std::ferror(in.get()))
        return false;
    bytes.resize(got);
    return true;
}

} // namespace

OvZipDeflatedSource::OvZipDeflatedSource(libdeflate_compressor* compressor, const void* data, size_t size)
    : mCompressor(compressor),
      mData(static_cast<const unsigned char*>(data)),
      mSize(size),
      mModified(static_cast<int64_t>(std::time(nullptr)))
{
}

OvZipDeflatedSource::OvZipDeflatedSource(libdeflate_compressor* compressor, std::filesystem::path file)
    : mCompressor(compressor), mFile(std::move(file))
{
}

zip_source* OvZipDeflatedSource::FromBuffer(zip* archive, libdeflate_compressor* compressor, const void* data,
                                            size_t size)
{
    return MakeSource(archive, new OvZipDeflatedSource(compressor, data, size));
}

zip_source* OvZipDeflatedSource::FromFile(zip* archive, libdeflate_compressor* compressor,
                                          const std::filesystem::path& file)
{
    return MakeSource(archive, new OvZipDeflatedSource(compressor, file));
}

zip_source* OvZipDeflatedSource::MakeSource(zip* archive, OvZipDeflatedSource* self)
{
    auto callback = [](void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) -> zip_int64_t {
        return static_cast<OvZipDeflatedSource*>(state)->Callback(data, length, command);
    };
    zip_source_t* source = zip_source_function(archive, callback, self);
    if (!source)
        delete self;
    return source;
}

bool OvZipDeflatedSource::Deflate()
{
    if (!mOut.empty())
        return true;
    std::vector<unsigned char> fileBytes;
    const unsigned char* in = mData;
    if (!mData) {
        if (!ReadWhole(mFile, fileBytes, mModified)) {
            mError = ZIP_ER_READ;
            mSystemError = errno;
            return false;
        }
        in = fileBytes.data();
        mSize = fileBytes.size();
    }
    // The bound leaves room for any input; the output is cut to its length at once.
    mOut.resize(libdeflate_deflate_compress_bound(mCompressor, mSize));
    mDeflatedSize = libdeflate_deflate_compress(mCompressor, in, mSize, mOut.data(), mOut.size());
    if (mDeflatedSize == 0) {
        mOut = std::vector<unsigned char>();
        mError = ZIP_ER_INTERNAL;
        mSystemError = 0;
        return false;
    }
    mOut.resize(mDeflatedSize);
    mOut.shrink_to_fit();
    mCrc = libdeflate_crc32(0, in, mSize);
    mDeflated = true;
    return true;
}

int64_t OvZipDeflatedSource::Callback(void* data, uint64_t length, int command)
{
    switch (static_cast<zip_source_cmd_t>(command)) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_STAT: {
        // Deflated data must come with its size and CRC: deflating at the first stat gives them.
        if (length < sizeof(zip_stat_t) || (!mDeflated && !Deflate()))
            return -1;
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        stat->size = mSize;
        stat->comp_size = mDeflatedSize;
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = mCrc;
        stat->mtime = static_cast<time_t>(mModified);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
        mRead = 0;
        // A source opened again after its close deflates the same bytes again.
        return Deflate() ? 0 : -1;
    case ZIP_SOURCE_READ: {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(length, mOut.size() - mRead));
        if (n > 0)
            std::memcpy(data, mOut.data() + mRead, n);
        mRead += n;
        return static_cast<int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        mOut = std::vector<unsigned char>();
        return 0;
    case ZIP_SOURCE_ERROR: {
        if (length < 2 * sizeof(int))
            return -1;
        int* codes = static_cast<int*>(data);
        codes[0] = mError;
        codes[1] = mSystemError;
        return 2 * sizeof(int);
    }
    case ZIP_SOURCE_FREE:
        delete this;
        return 0;
    default:
        mError = ZIP_ER_OPNOTSUPP;
        mSystemError = 0;
        return -1;
    }
}
