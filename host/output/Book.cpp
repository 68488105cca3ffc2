/*
 * Keeps the session's open books and moves them to and from their files. Books::Create and
 * Books::Open normalise the path, look for it among the open books, and only then write or read a
 * file and add a Book to the list. Reading goes through ReadBookFile and Book::Deserialize, saving
 * through Book::Serialize and WriteBookFile. The list owns the books, so the Book pointers given
 * out last until Close, CloseAll or the end of the list itself. RegisterBookClasses must have put
 * the list on the session object before any of this works.
 */
#include "output/Book.h"

#include "core/HostObject.h"
#include "core/InterfacePtr.h"
#include "core/SessionServices.h"
#include "core/Utf8.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace host {

namespace fs = std::filesystem;

namespace {

// File: magic, format version, payload length, CRC-32 of the payload, payload.
// Payload: entry count, then each document file as length-prefixed UTF-8.
constexpr char kBookMagic[8] = {'T', 'H', 'B', 'O', 'O', 'K', 0, 0};
// 8 + 4 + 8 + 4 = 24 bytes. Deserialize starts its checksum at this offset, so it must match what
// Serialize writes ahead of the payload.
constexpr size_t kBookHeaderSize = sizeof kBookMagic + 4 + 8 + 4;
// Larger files are not books of this host.
constexpr uint64_t kMaxBookPayload = 16u << 20;

// zlib takes the length as uInt, hence the narrowing. Bytes that came through ReadBookFile are
// limited to 16 MiB and a header, which fits.
uint32_t BookCrc(const uint8_t* p, size_t n) { return static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n))); }

// The open books live on the session object and go with it.
constexpr InterfaceID IID_IBOOKLIST{0x7354};
constexpr ImplementationID kBookListImpl{0x7355};
// Each book is held by unique_ptr, so a Book keeps its address when the vector grows or another
// book is closed.
struct IBookList : IPMUnknown {
    static constexpr InterfaceID kDefaultIID = IID_IBOOKLIST;
    std::vector<std::unique_ptr<Book>> open;
};
struct BookList : CPMUnknown<IBookList> {
    using CPMUnknown<IBookList>::CPMUnknown;
};
// Null without a session, which callers must check. The InterfacePtr lets go on return, so the
// result carries no reference and relies on the session object to keep the list alive.
IBookList* OpenBookList()
{
    SessionServices* s = SessionServices::Get();
    InterfacePtr<IBookList> l(s ? s->SessionObject() : nullptr, IID_IBOOKLIST);
    return l.get();
}

fs::path BookPath(const fs::path& file) { return fs::absolute(file).lexically_normal(); }

bool ReadBookFile(const fs::path& file, std::vector<uint8_t>& bytes, std::wstring& error)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = L"The book cannot be found: " + WideFromPath(file);
        return false;
    }
    // The size is checked before the buffer is allocated, so a huge file is turned down without
    // reserving memory for it.
    const uint64_t size = fs::file_size(file, ec);
    if (ec || size > kMaxBookPayload + kBookHeaderSize) {
        error = L"The file is not a book: " + WideFromPath(file);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    // A read that ends short of `size` also fails here, for instance when the file shrank after
    // its size was taken.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = L"The book cannot be read: " + WideFromPath(file);
        return false;
    }
    return true;
}

// The bytes go to a sibling file, book.indb.saving for book.indb, which then replaces the target.
// A write that fails halfway leaves the previous book file as it was.
ErrorCode WriteBookFile(const fs::path& file, const std::vector<fs::path>& entries)
{
    const std::vector<uint8_t> bytes = Book::Serialize(entries);
    fs::path tmp = file;
    tmp += L".saving";
    {
        // The enclosing block closes the stream before the rename, since Windows may refuse to
        // rename a file that is still open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // This one test covers opening, writing and flushing, as a stream that failed earlier
        // stays failed. Without the flush, an error on buffered bytes would be lost in the
        // destructor.
        if (!out.flush()) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return kFileIOError;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return kFileIOError;
    }
    return kSuccess;
}

} // namespace

// Book befriends this struct so that the functions here can fill its private fields. mModified
// keeps its default, so a book just created or opened counts as unmodified.
struct BookAccess {
    static std::unique_ptr<Book> Make(const fs::path& file, std::vector<fs::path> entries)
    {
        auto book = std::make_unique<Book>();
        book->mFile = file;
        book->mEntries = std::move(entries);
        return book;
    }
};

std::vector<uint8_t> Book::Serialize(const std::vector<fs::path>& entries)
{
    // The payload is built in a stream of its own because the header before it needs its length
    // and checksum. With no entries it is just the 4-byte count, making a file of 28 bytes.
    HostStream payload;
    uint32_t count = static_cast<uint32_t>(entries.size());
    payload.XferInt(count);
    for (const fs::path& entry : entries) {
        const std::u8string u8 = entry.u8string();
        std::string text(u8.begin(), u8.end());
        payload.XferString(text);
    }
    HostStream out;
    out.Write(kBookMagic, sizeof kBookMagic);
    uint32_t version = kFormatVersion;
    uint64_t length = payload.Size();
    uint32_t crc = BookCrc(payload.Buffer().data(), payload.Buffer().size());
    out.XferInt(version);
    out.XferInt(length);
    out.XferInt(crc);
    out.Write(payload.Buffer().data(), payload.Buffer().size());
    return out.TakeBuffer();
}

bool Book::Deserialize(const std::vector<uint8_t>& bytes, std::vector<fs::path>& entries, std::wstring& error)
{
    // Cleared first and filled only at the very end, so every failure leaves `entries` empty
    // rather than half read.
    entries.clear();
    try {
        HostStream s(bytes);
        char magic[sizeof kBookMagic];
        s.ReadExact(magic, sizeof magic);
        if (std::memcmp(magic, kBookMagic, sizeof magic) != 0) {
            error = L"The file is not a book.";
            return false;
        }
        uint32_t version = 0, crc = 0;
        uint64_t length = 0;
        s.XferInt(version);
        // Tested before the length and checksum, so that a newer file is reported as newer even if
        // the rest of its layout differs.
        if (version > kFormatVersion) {
            error = L"The book was written by a newer version (format " + std::to_wstring(version) + L").";
            return false;
        }
        s.XferInt(length);
        s.XferInt(crc);
        // The length comes first: when it differs from the bytes left, the checksum is not
        // computed, so it never runs past the end of `bytes`.
        if (length != s.Remaining() || crc != BookCrc(bytes.data() + kBookHeaderSize, static_cast<size_t>(length))) {
            error = L"The book is damaged.";
            return false;
        }
        uint32_t count = 0;
        s.XferInt(count);
        // An entry needs at least its 4-byte length, so 40 bytes left allow at most 10 entries.
        // This keeps a false count from driving the reserve below.
        if (count > s.Remaining() / 4) throw StreamError("more entries than data");
        std::vector<fs::path> read;
        read.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            std::string text;
            s.XferString(text);
            // Going through u8string makes the path read the bytes as UTF-8 instead of the
            // platform's narrow encoding.
            read.emplace_back(std::u8string(text.begin(), text.end()));
        }
        if (s.Remaining() != 0) throw StreamError("data after the entries");
        entries = std::move(read);
        return true;
    } catch (const StreamError&) {
        error = L"The book is damaged.";
        return false;
    }
}

ErrorCode Book::AddEntries(const std::vector<fs::path>& documents)
{
    // Paths are gathered here first, so a missing file found late in the list leaves mEntries
    // untouched. Duplicates are kept, and an empty request does not mark the book modified.
    std::vector<fs::path> added;
    for (const fs::path& document : documents) {
        std::error_code ec;
        if (!fs::is_regular_file(document, ec)) return kFileNotFoundError;
        added.push_back(BookPath(document));
    }
    if (added.empty()) return kSuccess;
    mEntries.insert(mEntries.end(), added.begin(), added.end());
    mModified = true;
    return kSuccess;
}

ErrorCode Book::RemoveEntry(int32_t index)
{
    if (index < 0 || index >= Count()) return kFailure;
    mEntries.erase(mEntries.begin() + index);
    mModified = true;
    return kSuccess;
}

ErrorCode Book::Save()
{
    // A failed write returns before the flag is cleared, so the book still counts as modified.
    if (ErrorCode e = WriteBookFile(mFile, mEntries)) return e;
    mModified = false;
    return kSuccess;
}

Book* Books::Create(const fs::path& fileIn, std::wstring& error)
{
    IBookList* list = OpenBookList();
    if (!list) {
        error = L"No session.";
        return nullptr;
    }
    const fs::path file = BookPath(fileIn);
    // Replacing the file of an open book would leave that Book out of step with its file.
    for (auto& b : list->open)
        if (b->GetFile() == file) {
            error = L"The book is open: " + WideFromPath(file);
            return nullptr;
        }
    // The file is written before the book joins the list, so a failure leaves nothing open.
    if (WriteBookFile(file, {}) != kSuccess) {
        error = L"The book cannot be written: " + WideFromPath(file);
        return nullptr;
    }
    list->open.push_back(BookAccess::Make(file, {}));
    return list->open.back().get();
}

Book* Books::Open(const fs::path& fileIn, std::wstring& error)
{
    IBookList* list = OpenBookList();
    if (!list) {
        error = L"No session.";
        return nullptr;
    }
    const fs::path file = BookPath(fileIn);
    // An open book is returned without reading its file, so its unsaved entries survive.
    for (auto& b : list->open)
        if (b->GetFile() == file) return b.get();
    std::vector<uint8_t> bytes;
    std::vector<fs::path> entries;
    if (!ReadBookFile(file, bytes, error)) return nullptr;
    if (!Book::Deserialize(bytes, entries, error)) return nullptr;
    list->open.push_back(BookAccess::Make(file, std::move(entries)));
    return list->open.back().get();
}

std::vector<Book*> Books::OpenBooks()
{
    std::vector<Book*> out;
    if (IBookList* list = OpenBookList())
        for (auto& b : list->open) out.push_back(b.get());
    return out;
}

ErrorCode Books::Close(Book* book)
{
    IBookList* list = OpenBookList();
    if (!list || !book) return kFailure;
    // Destroys the book, so pointers to it must not be used afterwards. The erased count is 0 or
    // 1, and 0 becomes kFailure.
    return std::erase_if(list->open, [&](const std::unique_ptr<Book>& b) { return b.get() == book; }) ? kSuccess
                                                                                                     : kFailure;
}

void Books::CloseAll()
{
    if (IBookList* list = OpenBookList()) list->open.clear();
}

void RegisterBookClasses(ObjectModel& om)
{
    // The deleter casts back to BookList, the type created, so that the books it owns are
    // destroyed with it.
    om.RegisterImplementation({kBookListImpl, [](HostObject* b) -> IPMUnknown* { return new BookList(b); },
                               [](IPMUnknown* p) { delete static_cast<BookList*>(p); }, nullptr, nullptr,
                               PluginID()});
    om.RegisterAddIn({kSessionBoss, {{IID_IBOOKLIST, kBookListImpl}}});
}

} // namespace host
