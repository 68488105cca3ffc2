#pragma once
#include <boost/filesystem/fstream.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <memory>
#include <string>

// A file handed to the SOAP layer as the body of an attachment.
//
// Sending: construct with (path, in|binary, false); the attachment layer calls
// IsOpen/Open, then Read for successive chunks, then destroys the object.
// Receiving: construct with (path, out|binary, true), which only marks the write
// as pending; the first Write creates the file. On a failed transfer the caller
// sets delete-on-close before Close, so no partial file remains.
class OvFile {
public:
    static constexpr std::size_t kHeaderSize = 38;

    OvFile(const std::wstring& path, std::ios_base::openmode mode, bool openNow);
    virtual ~OvFile();
    OvFile(const OvFile&) = delete;
    OvFile& operator=(const OvFile&) = delete;

    // True once a write-mode object went through its opening step, else whether the stream is open.
    bool IsOpen() const;
    // Read mode: opens the stream, returns whether it is open. Write mode: marks
    // the write as pending (the file is created by the first Write) and returns false.
    [[nodiscard]] bool Open();
    // Up to length bytes; 0 at the end of the file or when the file is not open.
    std::size_t Read(char* buffer, std::size_t length);
    // Opens the file first when needed; returns length, or 0 when the stream failed.
    [[nodiscard]] std::size_t Write(const char* data, std::size_t length);
    // Size of the file on disk (plus the header when it is presented); throws
    // boost::filesystem::filesystem_error for a missing path or a directory.
    std::uint64_t GetSize() const;
    const std::wstring& GetPath() const { return mPath; }
    void SetDeleteOnClose(bool deleteOnClose) { mDeleteOnClose = deleteOnClose; }
    // Closes the stream and, with delete-on-close, removes the file. The object can be opened again.
    void Close();

    // Presents the file with a single-entry AppleSingle header in front of its data.
    // Off by default; takes effect at the next Open.
    void SetHeaderOption(bool on) { mHeaderOption = on; }

private:
    // Size of the stream's buffer: attachments move through in pieces of 1 KiB, and
    // the file is read and written in far fewer, larger system calls.
    static constexpr std::size_t kStreamBufferSize = 256 * 1024;

    void BuildHeader();
    // Opens the stream with the large buffer; the buffer lives as long as the object.
    void OpenStream();

    std::array<unsigned char, kHeaderSize> mHeader{};
    std::size_t mHeaderSent = 0; // header bytes handed out so far
    std::unique_ptr<char[]> mStreamBuffer;
    std::unique_ptr<boost::filesystem::fstream> mStream;
    std::wstring mPath;
    std::ios_base::openmode mMode;
    bool mDeleteOnClose = false;
    bool mWritePending = false;
    bool mHeaderOption = false;
};

// Removes every entry of a directory, the directory itself stays. Anything else is left alone.
void EmptyDirectory(const std::wstring& path);
// False when the source is missing or not a regular file; else copies it. Without
// overwrite an existing destination makes the copy throw.
[[nodiscard]] bool CopyFileTo(const std::wstring& source, const std::wstring& destination, bool overwrite);
// False when nothing is at the path; else removes it (a file or an empty directory).
bool DeleteFileIfExists(const std::wstring& path);
// False when the source is missing, and then the destination is not touched. Else,
// with replace, removes the destination first; then renames (an existing destination
// file is replaced; across file systems the file is copied and the source removed).
[[nodiscard]] bool MoveFileTo(const std::wstring& source, const std::wstring& destination, bool replace);
