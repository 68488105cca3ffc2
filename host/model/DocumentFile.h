// The document file format: a header (magic, version, payload length, CRC-32), then the objects.
#pragma once

#include "core/Database.h"
#include "core/LargeBuffer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace host {

namespace DocumentFile {
// 2: guides, compound paths, story lock data.
// 3: leading (0x1B1B, -1 auto) and text colour (0x1B01) take new classes; "[No Paragraph Style]"
//    defines the text attributes. Older files are converted on reading.
//    After the objects, when any loaded plug-in declares a data format, the table of those
//    formats (count, then plug-in ID, major, minor); files without it read as before.
//    Opening converts the data of plug-ins recorded with an older format through their
//    conversion providers.
// 4: the forced line break is U+000A (U+2028 before); older files are converted on reading.
constexpr uint32_t kFormatVersion = 4;
// The bytes of a document database.
std::vector<uint8_t> Serialize(Database* db);

// The largest document file that is read, in bytes; a larger one is refused before any of it
// is read. ternhost's --max-document-size sets it for the process.
constexpr uint64_t kDefaultMaxFileSize = uint64_t{2} << 30;
void SetMaxFileSize(uint64_t bytes);
uint64_t MaxFileSize();
// A document file's bytes, read into a buffer that is not cleared first (a large buffer once
// the file is large).
struct FileBytes {
    std::unique_ptr<uint8_t[], LargeBufferFree> data;
    size_t size = 0;
    operator std::span<const uint8_t>() const { return {data.get(), size}; }
};
// The bytes of a document file into `bytes`. Only a regular file is read (a FIFO or a device
// is never waited on), and the size of the opened file is checked against MaxFileSize() first.
// False with the code and the reason otherwise: kFileNotFoundError for a missing file or one
// that is no regular file, kFileIOError for a file over the limit or a failed read.
[[nodiscard]] bool ReadFile(const std::filesystem::path& file, FileBytes& bytes, std::wstring& error,
                            ErrorCode& code);
// A database from bytes, or null with the reason in `error` (nothing half-read).
// Data of a plug-in that is not loaded fails the read with kMissingPlugInError, unless
// `skipMissingPlugInData`: then the data blocks of implementations no loaded plug-in
// registers and the text attributes of classes none registers (SkipUnknownPlugInAttrsScope)
// are left out, each skipped by its stored length, instead of failing (for looking at a
// document, never for saving it back); objects of classes no plug-in provides still fail.
std::unique_ptr<Database> Deserialize(std::span<const uint8_t> bytes, std::wstring& error, ErrorCode& code,
                                      bool skipMissingPlugInData = false);
} // namespace DocumentFile

} // namespace host
