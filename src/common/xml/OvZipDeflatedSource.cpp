/*
 * Feeds libzip one entry as ready-made deflate data through a callback that answers its commands.
 * The first stat or open runs Deflate, which reads the file if there is no buffer and leaves the
 * output, sizes and CRC in the members. Reads then copy the output out in pieces, and close drops
 * it while the sizes and CRC stay. Failures are kept in mError and mSystemError until libzip asks
 * for them with the error command.
 */
#include "OvZipDeflatedSource.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// The file's bytes, whole, in a buffer that is not cleared first; false with errno set
// when it cannot be read. A file that grew after its size was taken is read to that size.
bool ReadWhole(const std::filesystem::path& file, std::unique_ptr<unsigned char[]>& bytes, size_t& size,
               int64_t& modified)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool read = ::fstat(fd, &info) == 0;
    if (read) {
        modified = static_cast<int64_t>(info.st_mtime);
        size = static_cast<size_t>(info.st_size);
        bytes.reset(new unsigned char[std::max<size_t>(size, 1)]);
        size_t got = 0;
        // A read may return fewer bytes than asked, so the loop goes on until size is reached, the
        // file ends or an error comes. With 100 bytes expected and the end found at 60, size
        // becomes 60 and the call still succeeds.
        while (read && got < size) {
            const ssize_t n = ::read(fd, bytes.get() + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            read = n >= 0;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        size = got; // a file cut short since is read as it is now
    }
    // close may change errno, and Deflate copies errno into mSystemError after this returns false.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return read;
}

} // namespace

OvZipDeflatedSource::OvZipDeflatedSource(libdeflate_compressor* compressor, const void* data, size_t size)
    : mCompressor(compressor),
      mData(static_cast<const unsigned char*>(data)),
      mSize(size),
      mModified(static_cast<int64_t>(std::time(nullptr)))
{
}

// mData stays null here, which is how Deflate knows to read mFile; mSize and mModified are filled
// in by that read.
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
    // libzip takes a plain function and a state pointer, so the lambda captures nothing and gets
    // the object back from state.
    auto callback = [](void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) -> zip_int64_t {
        return static_cast<OvZipDeflatedSource*>(state)->Callback(data, length, command);
    };
    zip_source_t* source = zip_source_function(archive, callback, self);
    // Without a source libzip will send no ZIP_SOURCE_FREE, so the object has to be deleted here.
    // Once a source exists, that command is what deletes it.
    if (!source)
        delete self;
    return source;
}

bool OvZipDeflatedSource::Deflate()
{
    // Held output is reused, so an open that follows a stat does not deflate twice.
    if (mOut)
        return true;
    std::unique_ptr<unsigned char[]> fileBytes;
    const unsigned char* in = mData;
    if (!mData) {
        if (!ReadWhole(mFile, fileBytes, mSize, mModified)) {
            mError = ZIP_ER_READ;
            mSystemError = errno;
            return false;
        }
        in = fileBytes.get();
    }
    // Room for any input; neither buffer is cleared first, and only the output's pages
    // that are written are touched.
    const size_t bound = libdeflate_deflate_compress_bound(mCompressor, mSize);
    mOut.reset(new unsigned char[bound]);
    mDeflatedSize = libdeflate_deflate_compress(mCompressor, in, mSize, mOut.get(), bound);
    // libdeflate returns 0 when the output does not fit. The buffer is dropped so that a later
    // call does not take it for finished output at the check above.
    if (mDeflatedSize == 0) {
        mOut.reset();
        mError = ZIP_ER_INTERNAL;
        mSystemError = 0;
        return false;
    }
    // The CRC covers the bytes before deflating, as the zip format requires, and must be taken
    // while fileBytes still holds them.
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
    // mDeflated outlives the close, so a later stat answers from the stored values without
    // deflating again.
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
        // With 10000 deflated bytes and requests of 8192, the reads return 8192, then 1808, then
        // 0, which tells libzip that the data has ended.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(length, mDeflatedSize - mRead));
        if (n > 0)
            std::memcpy(data, mOut.get() + mRead, n);
        mRead += n;
        return static_cast<int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        // Only the output goes; mSize, mCrc and mDeflatedSize remain for later stats, and another
        // open rebuilds the bytes.
        mOut.reset();
        return 0;
    case ZIP_SOURCE_ERROR: {
        if (length < 2 * sizeof(int))
            return -1;
        int* codes = static_cast<int*>(data);
        // libzip expects two ints in this order: its own error code, then the system's errno.
        codes[0] = mError;
        codes[1] = mSystemError;
        return 2 * sizeof(int);
    }
    case ZIP_SOURCE_FREE:
        // No member may be touched after this, so the case returns a constant at once.
        delete this;
        return 0;
    default:
        mError = ZIP_ER_OPNOTSUPP;
        mSystemError = 0;
        return -1;
    }
}
