#pragma once
#include <string>

// Local files named by a peer (attachment names, file names in server records).
// A name is accepted only as a bare file name: not empty, not "." or "..", no
// path separator ('/' or '\'), no colon (drive or stream), no control character,
// and at most kMaxLocalNameBytes bytes in UTF-8.
constexpr std::size_t kMaxLocalNameBytes = 255;

bool IsBareLocalName(const std::wstring& name);

// Whether `name` holds a control character (U+0000 to U+001F, U+007F to U+009F). Names
// that enter from a peer are refused whole with one, never cut at it.
bool HasControlCharacter(const std::wstring& name);

// `name` reduced to its last path component (after the last '/' or '\'); false when
// that is not a bare file name or when `name` anywhere holds a control character (`out`
// is set either way: emptied when the component is longer than any bare name).
[[nodiscard]] bool ReduceToBareLocalName(const std::wstring& name, std::wstring& out);

// A peer's name as an error text may quote it: its control characters shown as '?' (XML
// cannot carry them) and no more than its first kMaxShownNameCharacters characters,
// followed by "..." when it is longer.
constexpr std::size_t kMaxShownNameCharacters = 255;
std::wstring ShownLocalName(const std::wstring& name);

// The path of `name` inside `folder`; false when the name is not a bare name or
// the resolved path (symbolic links followed) would leave the folder.
[[nodiscard]] bool MakeLocalPathFromServerName(const std::wstring& folder, const std::wstring& name, std::wstring& path);
