// Character styles by a group path: the names of nested style groups and, last, the
// style's name, separated by "#\#" (number sign, backslash, number sign). Names compare
// ignoring case. Main thread only.
#pragma once

#include "core/HostIds.h"

#include <string>
#include <vector>

namespace host {
class StyleGroup;
class TextWorkspace;
} // namespace host

// The first style, in the groups' order, whose path from the root group of the
// workspace's character styles is `path`: a path without separator names a style of the
// root group only. 0 when none matches or the workspace has no character styles.
host::UID TernFindCharStyleByName(const host::TextWorkspace* workspace, const std::wstring& path);
// The search of TernFindCharStyleByName from `group` at part `depth` of `parts`.
host::UID TernFindCharStyleInGroup(const host::StyleGroup* group, const std::vector<std::wstring>& parts,
                                   size_t depth);
// `path` split at every "#\#"; one part when it has no separator.
std::vector<std::wstring> TernSplitStylePath(const std::wstring& path);
