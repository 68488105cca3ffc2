// The plug-ins' string tables: per plug-in and UI language, texts by key. A key is
// looked up in the session's UI language (English without a session); a key that no
// table of that language has is shown as the key.
#pragma once

#include "core/HostConstants.h"
#include "ui/PMString.h"

#include <string>
#include <utility>
#include <vector>

namespace host {

using StringTableEntries = std::vector<std::pair<std::wstring, std::wstring>>; // key, text

// Registers `entries` as `owner`'s table for `language`, replacing an earlier one.
void RegisterStringTable(PluginID owner, UILanguage language, StringTableEntries entries);
// Drops every table of `owner`.
void UnregisterStringTables(PluginID owner);

// The text of `key` in the UI language, from the first table (in registration order)
// that has it; the key itself when none has it.
std::wstring TranslateKey(const std::wstring& key);
// What the host shows for `text`: its translation when it is translatable, else the text.
std::wstring ShownText(const PMString& text);

} // namespace host
