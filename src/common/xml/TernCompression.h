#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct archive;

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

    [[nodiscard]] bool OpenForRead();
    // Moves forward to the entry whose name equals entryName exactly.
    [[nodiscard]] bool FindEntry(const std::wstring& entryName);
    // The next data block of the current entry; false at its end or on error.
    [[nodiscard]] bool ReadBlock(const void** block, size_t* size, int64_t* offset);
    // Finds the entry as FindEntry does and writes its data to destinationPath as
    // a file with mode 0644, ignoring the entry's owner, ACLs and flags. Only
    // regular-file entries are extracted; a destination with ".." is refused.
    [[nodiscard]] bool ExtractEntry(const std::wstring& entryName, const std::wstring& destinationPath);

    // Finishes and frees the archive. For a writer, false when the archive was
    // not written completely (an entry or the final write failed).
    [[nodiscard]] bool Close();

    bool IsOpen() const { return mOpen; }

    // Copies the current entry's data blocks from reader to a disk writer;
    // returns a libarchive status.
    [[nodiscard]] static int CopyEntryData(archive* reader, archive* writer);

private:
    std::wstring mPath;
    archive* mArchive = nullptr;
    bool mWrite = false;
    bool mOpen = false;
    bool mWriteFailed = false;
};
