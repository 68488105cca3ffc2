/*
 * Wraps a file stream on one path and adds delayed opening for writing, an optional header sent
 * ahead of the content, and optional deletion on close. Open opens a file for reading at once, but
 * for write-only modes it just notes the intent, and the first Write opens the stream. The free
 * functions below empty folders and copy, delete or move files; moving falls back to copying
 * between file systems.
 */
#include "OvFile.h"

#include "OvPathConv.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fs = boost::filesystem;

namespace {

// Writes the highest byte first whatever the machine's byte order: 0x00051600 becomes 00 05 16 00.
void PutBE32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Boost's copy_file does not fall back when the kernel refuses an in-kernel copy
// between different file systems (EXDEV); such a copy goes through user space.
void CopyRegularFile(const fs::path& from, const fs::path& to, bool overwrite)
{
    boost::system::error_code ec;
    fs::copy_file(from, to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
    if (!ec)
        return;
    // Other errors are final, including an existing destination when overwrite is false.
    if (ec.value() != EXDEV && ec.value() != ENOSYS && ec.value() != EOPNOTSUPP)
        throw fs::filesystem_error("boost::filesystem::copy_file", from, to, ec);
    // The destination was created by the failed attempt; it is ours to fill.
    fs::ifstream in(from, std::ios::binary);
    fs::ofstream out(to, std::ios::binary | std::ios::trunc);
    // Inserting an empty stream buffer sets the fail bit on out, so without the peek an empty
    // source would be reported as a failed copy.
    if (in && out && in.peek() != std::ifstream::traits_type::eof())
        out << in.rdbuf();
    // Closing flushes the remaining data, so a write error such as a full disk shows up before the
    // test below.
    out.close();
    if (!in || !out)
        throw fs::filesystem_error("boost::filesystem::copy_file", from, to,
                                   boost::system::error_code(EIO, boost::system::system_category()));
    // Streams carry over content only; the source's permissions have to be set separately.
    fs::permissions(to, fs::status(from).permissions());
}

} // namespace

OvFile::OvFile(const std::wstring& path, std::ios_base::openmode mode, bool openNow)
    : mStream(std::make_unique<fs::fstream>())
    , mPath(path)
    , mMode(mode)
{
    if (openNow)
        static_cast<void>(Open());  // the outcome is read through IsOpen
}

OvFile::~OvFile()
{
    try {
        Close();
    } catch (const std::exception& e) {
        // A destructor must not throw; the file simply stays.
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << Utf8ToWide(e.what());
    }
}

bool OvFile::IsOpen() const
{
    // A pending write counts as open although the stream has not been opened yet.
    return mWritePending || mStream->is_open();
}

bool OvFile::Open()
{
    if (mStream->is_open())
        return true;
    bool opened = false;
    if (mMode & std::ios_base::in) {
        OpenStream();
        opened = mStream->is_open();
    } else if (mMode & std::ios_base::out) {
        // Open returns false on this path; IsOpen is what tells the caller that the file is ready
        // for Write.
        mWritePending = true;
    }
    // The header contains the file's size, so it is built once the file is known to have opened.
    if (opened && mHeaderOption)
        BuildHeader();
    return opened;
}

void OvFile::OpenStream()
{
    // The buffer must be set before open, as libstdc++ ignores pubsetbuf on an open file. It is a
    // member because the stream goes on using the memory, and a later reopening finds it already
    // in place.
    if (!mStreamBuffer) {
        mStreamBuffer = std::make_unique_for_overwrite<char[]>(kStreamBufferSize); // not zero-filled
        mStream->rdbuf()->pubsetbuf(mStreamBuffer.get(), static_cast<std::streamsize>(kStreamBufferSize));
    }
    mStream->open(OvWideToPath(mPath), mMode);
}

// Numbers are stored highest byte first. The single entry gives the content's offset, right behind
// the header, and its length: a file of 1000 bytes puts 00 00 03 E8 at bytes 34 to 37.
void OvFile::BuildHeader()
{
    mHeader.fill(0);
    unsigned char* h = mHeader.data();
    PutBE32(h + 0, 0x00051600u); // magic
    PutBE32(h + 4, 0x00020000u); // version
    h[24] = 0;
    h[25] = 1; // one entry
    PutBE32(h + 26, 1);          // data fork
    PutBE32(h + 30, kHeaderSize);
    PutBE32(h + 34, static_cast<std::uint32_t>(fs::file_size(OvWideToPath(mPath))));
}

std::size_t OvFile::Read(char* buffer, std::size_t length)
{
    if (!mStream->is_open() || length == 0)
        return 0;
    std::size_t delivered = 0;
    // One call may span both sources: with 10 header bytes left and a length of 100, 10 come from
    // the header and up to 90 from the file. mHeaderSent remembers the position between calls.
    if (mHeaderOption && mHeaderSent < kHeaderSize) {
        const std::size_t n = std::min(length, kHeaderSize - mHeaderSent);
        std::memcpy(buffer, mHeader.data() + mHeaderSent, n);
        mHeaderSent += n;
        delivered = n;
    }
    if (delivered < length) {
        mStream->read(buffer + delivered, static_cast<std::streamsize>(length - delivered));
        // gcount gives what was really read, so the last block of a file may be shorter than
        // requested.
        delivered += static_cast<std::size_t>(mStream->gcount());
    }
    return delivered;
}

std::size_t OvFile::Write(const char* data, std::size_t length)
{
    if (!mStream->is_open()) {
        OpenStream();
        if (!mStream->is_open())
            return 0;
    }
    mStream->write(data, static_cast<std::streamsize>(length));
    // The result is the full length or 0, never a partial count. Data may still sit in the
    // stream's buffer after a successful return.
    return mStream->good() ? length : 0;
}

std::uint64_t OvFile::GetSize() const
{
    // file_size throws when the path does not exist, which can be the case before the first Write.
    std::uint64_t size = fs::file_size(OvWideToPath(mPath));
    return mHeaderOption ? size + kHeaderSize : size;
}

void OvFile::Close()
{
    if (mStream->is_open())
        mStream->close();
    // Deletion follows closing and may throw; the destructor catches that and logs it.
    if (mDeleteOnClose && !mPath.empty())
        DeleteFileIfExists(mPath);
}

void EmptyDirectory(const std::wstring& path)
{
    const fs::path dir = OvWideToPath(path);
    if (!fs::is_directory(dir))
        return;
    // The folder itself stays. Subfolders go with their contents, while a symbolic link is removed
    // without touching its target.
    for (fs::directory_iterator it(dir), end; it != end; ++it)
        fs::remove_all(it->path());
}

bool CopyFileTo(const std::wstring& source, const std::wstring& destination, bool overwrite)
{
    const fs::path from = OvWideToPath(source);
    if (!fs::is_regular_file(from))
        return false;
    CopyRegularFile(from, OvWideToPath(destination), overwrite);
    return true;
}

bool DeleteFileIfExists(const std::wstring& path)
{
    const fs::path p = OvWideToPath(path);
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing, and the link itself is removed.
    if (!fs::exists(fs::symlink_status(p)))
        return false;
    fs::remove(p);
    return true;
}

bool MoveFileTo(const std::wstring& source, const std::wstring& destination, bool replace)
{
    const fs::path from = OvWideToPath(source);
    const fs::path to = OvWideToPath(destination);
    const fs::file_status fromStatus = fs::symlink_status(from);
    if (!fs::exists(fromStatus))
        return false;
    // Moving a file onto itself must not delete it first.
    if (fs::exists(to) && fs::equivalent(from, to))
        return true;
    if (replace)
        DeleteFileIfExists(destination);
    boost::system::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    // Only a regular file is copied across file systems; a folder or a symbolic link makes the
    // move throw.
    if (ec.value() != EXDEV || !fs::is_regular_file(fromStatus))
        throw fs::filesystem_error("boost::filesystem::rename", from, to, ec);
    CopyRegularFile(from, to, true);
    // CopyRegularFile throws on failure, so the source is removed only after a complete copy.
    fs::remove(from);
    return true;
}
