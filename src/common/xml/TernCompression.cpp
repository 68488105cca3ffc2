#include "TernCompression.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <memory>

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
struct WriterFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};

bool MatchesName(archive_entry* entry, const std::wstring& name)
{
    const wchar_t* path = archive_entry_pathname_w(entry);
    return path && name == path;
}

} // namespace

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
    if (archive_read_open_filename(mArchive, OvWideToPath(mPath).c_str(), 10240) != ARCHIVE_OK) {
        archive_read_free(mArchive);
        mArchive = nullptr;
        return false;
    }
    mOpen = true;
    return true;
}

bool TernCompression::FindEntry(const std::wstring& entryName)
{
    if (!mArchive || mWrite || !mOpen)
        return false;
    Utf8CtypeScope ctype;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(mArchive, &entry) == ARCHIVE_OK) {
        if (MatchesName(entry, entryName))
            return true;
    }
    return false;
}

bool TernCompression::ReadBlock(const void** block, size_t* size, int64_t* offset)
{
    if (!mArchive || mWrite || !mOpen)
        return false;
    la_int64_t at = 0;
    const int r = archive_read_data_block(mArchive, block, size, &at);
    *offset = at;
    return r == ARCHIVE_OK;
}

int TernCompression::CopyEntryData(archive* reader, archive* writer)
{
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return ARCHIVE_OK;
        if (r < ARCHIVE_OK)
            return r;
        const la_ssize_t w = archive_write_data_block(writer, block, size, offset);
        if (w < ARCHIVE_OK) {
            std::fprintf(stderr, "%s\n", archive_error_string(writer));
            return static_cast<int>(w);
        }
    }
}

bool TernCompression::ExtractEntry(const std::wstring& entryName, const std::wstring& destinationPath)
{
    if (!mArchive || mWrite || !mOpen)
        return false;

    // The destination is chosen by the caller, but may carry names from outside
    // input: refuse ".." and let libarchive refuse to write through symbolic
    // links. The caller's existing folder is resolved first so that a folder
    // reached through a link of the user's own still works.
    const fs::path destination = OvWideToPath(destinationPath);
    for (const fs::path& part : destination)
        if (part == "..")
            return false;
    if (destination.filename().empty() || destination.filename() == ".")
        return false;
    boost::system::error_code ec;
    fs::path target = destination;
    if (destination.has_parent_path()) {
        const fs::path parent = fs::weakly_canonical(destination.parent_path(), ec);
        if (ec)
            return false;
        target = parent / destination.filename();
    }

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

    // None of the archive's owner, permissions, ACLs, extended attributes or flags.
    const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    archive_entry_set_perm(entry, 0644);
    archive_entry_acl_clear(entry);
    archive_entry_xattr_clear(entry);
    archive_entry_set_fflags(entry, 0, 0);
    archive_entry_set_uid(entry, 0);
    archive_entry_set_gid(entry, 0);
    archive_entry_set_uname(entry, nullptr);
    archive_entry_set_gname(entry, nullptr);
    archive_entry_set_pathname_utf8(entry, target.string().c_str());

    const std::unique_ptr<archive, WriterFree> newDisk(archive_write_disk_new());
    archive* disk = newDisk.get();
    if (!disk)
        return false;
    archive_write_disk_set_options(disk, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM
                                             | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                             | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    archive_write_disk_set_standard_lookup(disk);

    bool result = false;
    int status = archive_write_header(disk, entry);
    if (status >= ARCHIVE_WARN) {
        status = size > 0 ? CopyEntryData(mArchive, disk) : ARCHIVE_OK;
        if (status >= ARCHIVE_WARN)
            result = archive_write_finish_entry(disk) >= ARCHIVE_WARN;
    }
    return result;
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
