#include "TernCompression.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <locale.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

// libarchive converts entry names between wide and narrow text with the calling
// thread's LC_CTYPE; non-ASCII names need a UTF-8 one. Switches this thread only:
// other threads keep their locale.
class Utf8CtypeScope {
public:
    Utf8CtypeScope()
    {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (utf8)
            mPrevious = uselocale(utf8);
    }
    ~Utf8CtypeScope()
    {
        if (mPrevious)
            uselocale(mPrevious);
    }
    Utf8CtypeScope(const Utf8CtypeScope&) = delete;
    Utf8CtypeScope& operator=(const Utf8CtypeScope&) = delete;

private:
    locale_t mPrevious = static_cast<locale_t>(0);
};

struct EntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

bool MatchesName(archive_entry* entry, const std::wstring& name)
{
    const wchar_t* path = archive_entry_pathname_w(entry);
    return path && name == path;
}

bool StartsWithGzipMagic(const fs::path& file)
{
    unsigned char magic[2] = {0, 0};
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = ::read(fd, magic, sizeof magic);
    ::close(fd);
    return n == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

// Inflates every gzip member of the file, discarding the data; false when a
// member is damaged or truncated, its CRC or length trailer does not match, or
// more than maxOut bytes come out. Bytes after the last member that do not
// start another member are ignored, as libarchive does.
bool GzipStreamIntact(const fs::path& file, uint64_t maxOut)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        ::close(fd);
        return false;
    }
    std::vector<unsigned char> in(64 * 1024), out(64 * 1024);
    bool eof = false;
    // Keeps the unread input at the front and reads more after it.
    auto fill = [&]() {
        if (z.avail_in > 0 && z.next_in != in.data())
            std::memmove(in.data(), z.next_in, z.avail_in);
        z.next_in = in.data();
        for (;;) {
            const ssize_t n = ::read(fd, in.data() + z.avail_in, in.size() - z.avail_in);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                eof = true;
            z.avail_in += static_cast<uInt>(n);
            return true;
        }
    };
    uint64_t total = 0;
    bool intact = false;
    for (;;) {
        if (z.avail_in == 0 && !eof && !fill())
            break;
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int r = inflate(&z, Z_NO_FLUSH);
        total += out.size() - z.avail_out;
        if (total > maxOut)
            break;
        if (r == Z_STREAM_END) {
            // Another member follows only when its magic does.
            if (z.avail_in < 2 && !eof && !fill())
                break;
            if (z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b) {
                if (inflateReset(&z) != Z_OK)
                    break;
                continue;
            }
            intact = true;
            break;
        }
        if (r == Z_BUF_ERROR && z.avail_in == 0 && !eof)
            continue;
        if (r != Z_OK)
            break; // damaged data, a trailer mismatch, or the input ended early
    }
    inflateEnd(&z);
    ::close(fd);
    return intact;
}

uint64_t SaturatingProduct(uint64_t a, uint64_t b)
{
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a)
        return std::numeric_limits<uint64_t>::max();
    return a * b;
}

bool WriteAllAt(int fd, const void* data, size_t size, int64_t offset)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

uint64_t TernArchiveLimits::EntryBound(uint64_t archiveBytes) const
{
    const uint64_t byRatio = std::max(ratioFloorBytes, SaturatingProduct(maxRatio, archiveBytes));
    return std::min(maxEntryBytes, byRatio);
}

TernCompression::TernCompression(const std::wstring& archivePath)
    : mPath(archivePath)
{
}

TernCompression::~TernCompression()
{
    // Callers that need the outcome close first; a destructor cannot report it.
    static_cast<void>(Close());
}

bool TernCompression::OpenForWrite()
{
    static_cast<void>(Close());  // an earlier package left open is abandoned
    boost::system::error_code ec;
    const fs::path parent = OvWideToPath(mPath).parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec)
            return false;
    }
    Utf8CtypeScope ctype;
    mArchive = archive_write_new();
    if (!mArchive)
        return false;
    mWrite = true;
    mWriteFailed = false;
    if (archive_write_add_filter_gzip(mArchive) != ARCHIVE_OK
        || archive_write_set_format_pax_restricted(mArchive) != ARCHIVE_OK
        || archive_write_open_filename(mArchive, OvWideToPath(mPath).c_str()) != ARCHIVE_OK) {
        archive_write_free(mArchive);
        mArchive = nullptr;
        return false;
    }
    mOpen = true;
    return true;
}

bool TernCompression::AddEntry(const std::wstring& entryName, const void* data, size_t size)
{
    if (!mArchive || !mWrite || !mOpen)
        return false;
    Utf8CtypeScope ctype;
    const std::unique_ptr<archive_entry, EntryFree> newEntry(archive_entry_new());
    archive_entry* entry = newEntry.get();
    if (!entry)
        return false;
    archive_entry_copy_pathname_w(entry, entryName.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(size));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    bool ok = false;
    const int header = archive_write_header(mArchive, entry);
    if (header >= ARCHIVE_WARN) {
        // On a warning (a name that could not be stored as given) the data is
        // still written, so that the archive stays consistent, but the entry
        // counts as failed.
        const la_ssize_t written = size ? archive_write_data(mArchive, data, size) : 0;
        const int finish = archive_write_finish_entry(mArchive);
        ok = header == ARCHIVE_OK && written == static_cast<la_ssize_t>(size) && finish == ARCHIVE_OK;
    }
    if (!ok)
        mWriteFailed = true;
    return ok;
}

bool TernCompression::OpenForRead()
{
    static_cast<void>(Close());  // an earlier package left open is abandoned
    Utf8CtypeScope ctype;
    mArchive = archive_read_new();
    if (!mArchive)
        return false;
    mWrite = false;
    archive_read_support_filter_all(mArchive);
    archive_read_support_format_all(mArchive);
    const fs::path file = OvWideToPath(mPath);
    if (archive_read_open_filename(mArchive, file.c_str(), 10240) != ARCHIVE_OK) {
        archive_read_free(mArchive);
        mArchive = nullptr;
        return false;
    }
    boost::system::error_code ec;
    const uintmax_t bytes = fs::file_size(file, ec);
    mArchiveBytes = ec ? 0 : static_cast<uint64_t>(bytes);
    mGzip = StartsWithGzipMagic(file);
    mGzipChecked = mGzipIntact = false;
    mReadFailed = false;
    mEntryRead = 0;
    mOpen = true;
    return true;
}

bool TernCompression::VerifyStreamEnd()
{
    if (!mGzip)
        return true;
    if (!mGzipChecked) {
        const uint64_t bound =
            std::max(mLimits.ratioFloorBytes, SaturatingProduct(mLimits.maxRatio, mArchiveBytes));
        mGzipIntact = GzipStreamIntact(OvWideToPath(mPath), bound);
        mGzipChecked = true;
    }
    return mGzipIntact;
}

bool TernCompression::FindEntry(const std::wstring& entryName)
{
    if (!mArchive || mWrite || !mOpen)
        return false;
    Utf8CtypeScope ctype;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(mArchive, &entry) == ARCHIVE_OK) {
        if (MatchesName(entry, entryName)) {
            mReadFailed = archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0
                && static_cast<uint64_t>(archive_entry_size(entry)) > EntryBound();
            mEntryRead = 0;
            return !mReadFailed;
        }
    }
    return false;
}

bool TernCompression::VisitEntryNames(const std::function<void(const std::wstring&)>& visit)
{
    if (!mArchive || mWrite || !mOpen)
        return false;
    Utf8CtypeScope ctype;
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(mArchive, &entry)) == ARCHIVE_OK)
        if (const wchar_t* path = archive_entry_pathname_w(entry))
            visit(path);
    return r == ARCHIVE_EOF;
}

bool TernCompression::ReadBlock(const void** block, size_t* size, int64_t* offset)
{
    if (!mArchive || mWrite || !mOpen)
        return false;
    if (mReadFailed)
        return false;
    la_int64_t at = 0;
    const int r = archive_read_data_block(mArchive, block, size, &at);
    *offset = at;
    if (r == ARCHIVE_OK) {
        const uint64_t end = static_cast<uint64_t>(at) + *size;
        mEntryRead = std::max(mEntryRead, end);
        if (at < 0 || mEntryRead > EntryBound()) {
            mReadFailed = true;
            return false;
        }
        return true;
    }
    // A warning is a damaged entry too (libarchive reports a zip CRC mismatch so).
    if (r != ARCHIVE_EOF || !VerifyStreamEnd())
        mReadFailed = true;
    *size = 0;
    return false;
}

bool TernCompression::ExtractEntry(const std::wstring& entryName, const std::wstring& destinationPath)
{
    if (!mArchive || mWrite || !mOpen)
        return false;

    // The destination is chosen by the caller, but may carry names from outside
    // input: refuse "..". The caller's existing folder is resolved first so that
    // a folder reached through a link of the user's own still works; a link at
    // the destination itself is replaced, never written through.
    const fs::path destination = OvWideToPath(destinationPath);
    for (const fs::path& part : destination)
        if (part == "..")
            return false;
    if (destination.filename().empty() || destination.filename() == ".")
        return false;
    boost::system::error_code ec;
    fs::path folder = ".";
    if (destination.has_parent_path()) {
        folder = fs::weakly_canonical(destination.parent_path(), ec);
        if (ec)
            return false;
    }
    const fs::path target = folder / destination.filename();

    Utf8CtypeScope ctype;
    archive_entry* entry = nullptr;
    bool found = false;
    while (archive_read_next_header(mArchive, &entry) == ARCHIVE_OK) {
        if (MatchesName(entry, entryName)) {
            found = true;
            break;
        }
    }
    // Only plain files come out; a link, device or folder entry extracts nothing.
    // (A tar hard link reads as a regular file that names its target.)
    if (!found || archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry)
        || archive_entry_symlink(entry))
        return false;
    const uint64_t bound = EntryBound();
    const bool sized = archive_entry_size_is_set(entry);
    const la_int64_t declared = sized ? archive_entry_size(entry) : 0;
    if (declared < 0 || static_cast<uint64_t>(declared) > bound)
        return false;
    const bool hasMtime = archive_entry_mtime_is_set(entry);
    const time_t mtime = archive_entry_mtime(entry);
    const long mtimeNs = archive_entry_mtime_nsec(entry);

    fs::create_directories(folder, ec);
    if (ec)
        return false;
    std::string temporary = (folder / ("." + destination.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;

    // None of the archive's owner, permissions, ACLs, extended attributes or flags.
    bool ok = ::fchmod(fd, 0644) == 0;
    uint64_t end = 0;
    while (ok) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int r = archive_read_data_block(mArchive, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            break;
        // A warning is a damaged entry too (libarchive reports a zip CRC mismatch so).
        if (r != ARCHIVE_OK || offset < 0) {
            ok = false;
            break;
        }
        const uint64_t blockEnd = static_cast<uint64_t>(offset) + size;
        if (blockEnd > bound) {
            ok = false;
            break;
        }
        end = std::max(end, blockEnd);
        ok = size == 0 || WriteAllAt(fd, block, size, offset);
    }
    // A sparse entry may end in a hole.
    if (ok && sized && static_cast<uint64_t>(declared) > end)
        end = static_cast<uint64_t>(declared);
    ok = ok && VerifyStreamEnd() && ::ftruncate(fd, static_cast<off_t>(end)) == 0;
    if (ok && hasMtime) {
        const timespec times[2] = {{mtime, mtimeNs}, {mtime, mtimeNs}};
        ::futimens(fd, times);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool TernCompression::Close()
{
    bool ok = true;
    if (mArchive) {
        Utf8CtypeScope ctype;
        if (mWrite) {
            ok = archive_write_close(mArchive) == ARCHIVE_OK && !mWriteFailed;
            archive_write_free(mArchive);
        } else {
            archive_read_free(mArchive);
        }
        mArchive = nullptr;
    }
    mOpen = false;
    mWriteFailed = false;
    return ok;
}
