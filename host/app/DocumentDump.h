// A plain listing of a document file, for people and scripts: its pages, the page items on
// each page and the text of each text frame's story. Reads the file with the host's classes
// alone (no plug-in needs to be loaded). One line per page, then one per item on it, back
// to front, layer by layer; items inside groups follow their group, indented further:
//   page <index from 1> <page number> <width>x<height>
//     frame <uid> <text|graphic|group|path|shape> <x>,<y>,<w>,<h> [content-locked] [position-locked] [link "<file name>"] ei <EI id or ->
//       story <uid> "<the story's text>"
// Bounds are the item's bounding box in its page's coordinates, in points. The two lock
// words stand only when set: the item's content lock (a text frame's: its story's lock) and
// its position lock (ItemLocks). A graphic frame holding placed content names the file of
// its link (Links::FileOf; the name without its folder). The EI id, always the line's last
// word, is the one the item's record names (ItemRecordReader), "-" without a readable
// record. The story text and the file name are UTF-8 on one line inside double quotes: \"
// \\ \r (paragraph end) \n (line break) \t, other control characters as \u00XX.
// Text attributes and item data of plug-ins that are not loaded are left out of the read
// (kOpenSkipMissingPlugInData): a document made with the plug-ins lists without them.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace host {

class Session;

namespace DocumentDump {

// Opens `file` read-only in `session`, writes its listing to `out` and closes it again.
// False, with the reason in `error` (UTF-8), when the file cannot be opened.
[[nodiscard]] bool Write(Session& session, const std::filesystem::path& file, std::ostream& out, std::string& error);

// `text` as the listing quotes it.
std::string Quote(const std::wstring& text);

} // namespace DocumentDump
} // namespace host
