#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct archive;

// Bounds on what one extracted or streamed entry may grow to. The written bound
// of an entry is the smaller of maxEntryBytes and maxRatio times the archive
// file's size, but never below ratioFloorBytes (small, very compressible
// entries stay readable). A declared size over the bound is refused before
// anything is written; data over it stops the read.
struct TernArchiveLimits {
    static constexpr uint64_t kDefaultMaxEntryBytes = uint64_t(4) << 30; // 4 GiB
    static constexpr uint64_t kDefaultMaxRatio = 100;
    static constexpr uint64_t kDefaultRatioFloorBytes = uint64_t(16) << 20; // 16 MiB

    uint64_t maxEntryBytes = kDefaultMaxEntryBytes;
    uint64_t maxRatio = kDefaultMaxRatio;
    uint64_t ratioFloorBytes = kDefaultRatioFloorBytes;

    // The bound for an entry of an archive file of archiveBytes.
    uint64_t EntryBound(uint64_t archiveBytes) const;
};


// A gzip-compressed pax tar writer, or a reader of any archive format and filter
// libarchive knows. One object is either a writer or a reader; entries are read
// strictly forward.
class TernCompression {
public:
    explicit TernCompression(const std::wstring& archivePath);
    virtual ~TernCompression();
    TernCompression(const TernCompression&) = delete;
    TernCompression& operator=(const TernCompression&) = delete;

    // Creates the parent folder when missing and opens a new archive.
    [[nodiscard]] bool OpenForWrite();
    // Writes one regular-file entry (mode 0644, owner and time zero). False when
    // there is no writer or the entry could not be written completely.
    [[nodiscard]] bool AddEntry(const std::wstring& entryName, const void* data, size_t size);

    // Bounds for the reads that follow (set before OpenForRead or after it).
    void SetLimits(const TernArchiveLimits& limits) { mLimits = limits; }

    // A gzip-compressed archive is inflated here, so that its trailer (CRC and
    // length) is checked; zip entries are checked against their CRC.
    [[nodiscard]] bool OpenForRead();
    // Moves forward to the entry whose name equals entryName exactly.
    [[nodiscard]] bool FindEntry(const std::wstring& entryName);
    // Reads the headers from the current position to the end, calling `visit` with each
    // entry's name (as FindEntry compares it), so that one pass tells which entries a
    // package has. False when the headers end on an error: the names before it were
    // visited, and FindEntry would find no entry after it either.
    [[nodiscard]] bool VisitEntryNames(const std::function<void(const std::wstring&)>& visit);
    // The next data block of the current entry; false at its end or on error.
    // At the end of the entry the rest of a gzip stream is read so that its
    // trailer is checked. After a false, Failed() tells an error (damaged or
    // truncated data, a CRC or trailer mismatch, data over the bound) from the end.
    [[nodiscard]] bool ReadBlock(const void** block, size_t* size, int64_t* offset);
    bool Failed() const { return mReadFailed; }
    // Finds the entry as FindEntry does and writes its data to destinationPath as
    // a file with mode 0644, ignoring the entry's owner, ACLs and flags. Only
    // regular-file entries are extracted; a destination with ".." is refused.
    // The data goes to a temporary file in the destination's folder that
    // replaces the destination only when the whole entry was read intact and
    // within the bounds; on failure the destination is left as it was.
    [[nodiscard]] bool ExtractEntry(const std::wstring& entryName, const std::wstring& destinationPath);

    // Finishes and frees the archive. For a writer, false when the archive was
    // not written completely (an entry or the final write failed).
    [[nodiscard]] bool Close();

    bool IsOpen() const { return mOpen; }

private:
    // For a gzip-compressed archive, inflates the whole file once and checks
    // every member's trailer; true for other formats.
    [[nodiscard]] bool VerifyStreamEnd();
    uint64_t EntryBound() const { return mLimits.EntryBound(mArchiveBytes); }

    std::wstring mPath;
    archive* mArchive = nullptr;
    bool mWrite = false;
    bool mOpen = false;
    bool mWriteFailed = false;
    bool mReadFailed = false;
    uint64_t mEntryRead = 0;
    uint64_t mArchiveBytes = 0;
    TernArchiveLimits mLimits;
    bool mGzip = false;
    bool mGzipChecked = false;
    bool mGzipIntact = false;
};
