// The files of the overlay sidecars: a sidecar's path beside its document, and whole-file
// reads and replacing writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace OvOverlayFiles {

// `documentPath` with its extension replaced by `extension` (".wmx"), or with it appended
// when the name has none; empty for an empty path.
std::wstring SidecarPath(const std::wstring& documentPath, const std::wstring& extension);

// Writes `size` bytes as the file `path`: into a new temporary file of the same folder (made
// exclusively), which then replaces the target by a rename; a link at the target is
// replaced, never followed. On failure the temporary file goes, the previous file stays
// and the answer is false.
[[nodiscard]] bool ReplaceFile(const std::wstring& path, const uint8_t* bytes, size_t size);

// The whole content of the regular file `path`; false when it is none or cannot be read.
[[nodiscard]] bool ReadFile(const std::wstring& path, std::vector<uint8_t>& bytes);

} // namespace OvOverlayFiles
