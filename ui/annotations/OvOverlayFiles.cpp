/*
 * Streams sidecar files through serializers with a fixed 64 KiB buffer, so a file is never held
 * whole in memory. ReplaceFile hands the caller a writer over a temporary file and renames that
 * file only after writing, flushing and closing have all succeeded. ReadFile hands out a reader
 * limited to the size the file had when opened. Both serializers keep a sticky failure flag, so
 * after one error the later operations fail too and the caller may check once at the end.
 */
#include "OvOverlayFiles.h"

#include "OvSerializer.h"
#include "OvUTF8Conv.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OvOverlayFiles {

namespace fs = boost::filesystem;

std::wstring SidecarPath(const std::wstring& documentPath, const std::wstring& extension)
{
    if (documentPath.empty())
        return {};
    // Only the last extension changes: "a.b.doc" with ".wmx" becomes "a.b.wmx".
    fs::path path = OvWideToPath(documentPath);
    path.replace_extension(OvWideToPath(extension));
    return OvPathToWide(path);
}

namespace {

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        // write may take only part of the data: if 60 of 100 bytes go out, the loop continues with
        // the other 40. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A serializer that writes to a file descriptor through a buffer; it reads nothing.
class FdWriter : public OvSerializer {
public:
    explicit FdWriter(int fd) : OvSerializer(true), mFd(fd) {}

    bool IsValid() const override { return mOk; }
    void Rewind() override {}
    bool WriteRaw(const void* bytes, std::size_t count) override
    {
        if (mOk && count <= mBuffer.size() - mUsed) { // a field: most writes
            std::memcpy(mBuffer.data() + mUsed, bytes, count);
            mUsed += count;
            return true;
        }
        const auto* p = static_cast<const uint8_t*>(bytes);
        while (mOk && count > 0) {
            // A write larger than the free space is split: with 65530 bytes used, a 10-byte write
            // fills 6, flushes and stores 4. Flush resets mUsed even on failure, so the copy that
            // follows stays inside the buffer.
            if (mUsed == mBuffer.size())
                mOk = Flush();
            const std::size_t n = std::min(count, mBuffer.size() - mUsed);
            std::memcpy(mBuffer.data() + mUsed, p, n);
            mUsed += n;
            p += n;
            count -= n;
        }
        return mOk;
    }
    bool ReadRaw(void*, std::size_t) override { return false; }
    void Unread(std::size_t) override {}
    std::size_t Remaining() override { return 0; }

    // Writes what the buffer holds; false once any write failed.
    [[nodiscard]] bool Flush()
    {
        mOk = mOk && WriteAll(mFd, mBuffer.data(), mUsed);
        mUsed = 0;
        return mOk;
    }

private:
    int mFd;
    bool mOk = true;
    std::size_t mUsed = 0;
    std::array<uint8_t, 1 << 16> mBuffer;
};

// A serializer that reads `size` bytes from a file descriptor through a buffer; it writes
// nothing. The bytes just read stay in the buffer, so a peek can step back over them.
class FdReader : public OvSerializer {
public:
    FdReader(int fd, std::size_t size) : OvSerializer(false), mFd(fd), mFileLeft(size) {}

    bool IsValid() const override { return mOk; }
    void Rewind() override {}
    bool WriteRaw(const void*, std::size_t) override { return false; }
    bool ReadRaw(void* buffer, std::size_t count) override
    {
        // The whole request is checked against the bytes left before any is copied, so a bad
        // length fails at once and makes the reader invalid.
        if (!mOk || count > Remaining())
            return Fail();
        auto* p = static_cast<uint8_t*>(buffer);
        while (count > 0) {
            if (mBegin == mEnd && !Refill())
                return Fail();
            const std::size_t n = std::min(count, mEnd - mBegin);
            std::memcpy(p, mBuffer.data() + mBegin, n);
            mBegin += n;
            p += n;
            count -= n;
        }
        return true;
    }
    void Unread(std::size_t count) override
    {
        // A step back beyond the bytes still in the buffer is ignored without an error.
        if (mOk && count <= mBegin)
            mBegin -= count;
    }
    // Counts unread buffered bytes as well as those still in the file, and drops to zero after a
    // failure.
    std::size_t Remaining() override { return mOk ? mFileLeft + (mEnd - mBegin) : 0; }

protected:
    void RefuseRead() override { mOk = false; }

private:
    static constexpr std::size_t kKept = 16; // read bytes kept for a step back

    bool Fail() { return mOk = false; }
    // Reads the next part of the file behind the last bytes read.
    bool Refill()
    {
        // Called only when the buffer is used up. With mBegin at 65536, the last 16 bytes move to
        // the front and up to 65520 new ones follow; on the first call nothing is kept.
        const std::size_t keep = std::min(mBegin, kKept);
        std::memmove(mBuffer.data(), mBuffer.data() + mBegin - keep, keep);
        mBegin = mEnd = keep;
        const std::size_t want = std::min(mFileLeft, mBuffer.size() - keep);
        for (;;) {
            const ssize_t n = ::read(mFd, mBuffer.data() + keep, want);
            if (n < 0 && errno == EINTR)
                continue;
            // A file that shrank since its size was taken ends here as a failure.
            if (n <= 0)
                return false;
            mEnd += static_cast<std::size_t>(n);
            mFileLeft -= static_cast<std::size_t>(n);
            return true;
        }
    }

    int mFd;
    std::size_t mFileLeft; // bytes of the file not yet in the buffer
    bool mOk = true;
    std::size_t mBegin = 0, mEnd = 0;
    std::array<uint8_t, 1 << 16> mBuffer;
};

} // namespace

bool ReplaceFile(const std::wstring& path, const std::function<bool(OvSerializer&)>& write)
{
    const fs::path target = OvWideToPath(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data()); // O_CREAT | O_EXCL, mode 0600
    if (fd < 0)
        return false;
    // mkstemp's private mode is widened to 0644 by fchmod, which the umask does not affect.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) == 0;
    if (ok) {
        FdWriter out(fd);
        ok = write(out) && out.Flush();
    }
    // close stands first so that the descriptor is released even after a failure; its own error
    // also keeps the old file in place.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.string().c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ReadFile(const std::wstring& path, const std::function<bool(OvSerializer&)>& read)
{
    const std::string name = OvWideToPath(path).string();
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG test then rejects.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        FdReader in(fd, static_cast<std::size_t>(st.st_size));
        // IsValid catches a failed read that the callback did not report.
        ok = read(in) && in.IsValid();
    }
    ::close(fd);
    return ok;
}

} // namespace OvOverlayFiles
