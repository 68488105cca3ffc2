// The document file format: a header (magic, version, payload length, CRC-32), then the objects.
#pragma once

#include "core/Database.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

namespace DocumentFile {
// 2: guides, compound paths, story lock data.
constexpr uint32_t kFormatVersion = 2;
// The bytes of a document database.
std::vector<uint8_t> Serialize(Database* db);
// A database from bytes, or null with the reason in `error` (nothing half-read).
std::unique_ptr<Database> Deserialize(const std::vector<uint8_t>& bytes, std::wstring& error, ErrorCode& code);
} // namespace DocumentFile

} // namespace host
