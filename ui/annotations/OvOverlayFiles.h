// The files of the overlay sidecars: a sidecar's path beside its document, and whole-file
// reads and replacing writes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class OvSerializer;

namespace OvOverlayFiles {

// `documentPath` with its extension replaced by `extension` (".wmx"), or with it appended
// when the name has none; empty for an empty path.
std::wstring SidecarPath(const std::wstring& documentPath, const std::wstring& extension);

// Writes the file `path` through `write`, which gets a serializer that only writes: into a
// new temporary file of the same folder (made exclusively), streamed through a small
// buffer, which then replaces the target by a rename; a link at the target is replaced,
// never followed. When `write` or the disk fails the temporary file goes, the previous
// file stays and the answer is false.
[[nodiscard]] bool ReplaceFile(const std::wstring& path, const std::function<bool(OvSerializer&)>& write);

// Reads the regular file `path` through `read`, which gets a serializer over its bytes
// (streamed through a small buffer; `Remaining` counts the bytes of the file left). False
// when the path is no regular file or cannot be read, or when `read` answers false.
[[nodiscard]] bool ReadFile(const std::wstring& path, const std::function<bool(OvSerializer&)>& read);

} // namespace OvOverlayFiles
