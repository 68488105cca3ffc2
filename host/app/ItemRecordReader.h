// Reads the EI id from the record the model plug-in keeps in a page item's black-box data,
// without that plug-in. The record's layout is the plug-in's; the host reads only its
// leading fields, which every version of the record writes in the same place:
//   block under key 0xC1A01 (0xC1A00 when that key holds nothing):
//     int32 marker, int32 payload length, then the payload:
//     uint32 version, int32 type, int32 item id, 4 one-byte flags, text, int32, int32 box id,
//     4 x int32, text, int32, int32 EI id, ...
//   integers little-endian; a text is a uint32 byte count followed by its UTF-16LE bytes.
#pragma once

#include "model/Layout.h"

#include <cstdint>
#include <optional>

namespace host {
namespace ItemRecordReader {

constexpr int32_t kRecordKey = 0xC1A01;
constexpr int32_t kLegacyRecordKey = 0xC1A00;

// The EI id of the item's record; nothing when the item has no record or it ends before
// the EI id.
std::optional<int32_t> EiId(const ModelObject& item);

} // namespace ItemRecordReader
} // namespace host
