// Free lookups over the host's model: named styles in the style groups, the text frame
// and the groups that enclose a page item, the start of a story, and PNG snapshots.
// They hold no state and throw nothing for a missing host object: a lookup that finds
// nothing answers 0, the null reference or false. Host main thread only.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace host {
class ModelObject;
class StyleGroup;
class TextWorkspace;
} // namespace host

// The first paragraph style, depth first in the workspace's style groups, whose name
// equals `name` ignoring case and whose own kind attribute (host::kTextAttrStyleKindBoss)
// equals `kind`; a style without that attribute counts as kind 1. 0 when none (or no workspace).
host::UID TernFindStyleUIDByName(const host::TextWorkspace* workspace, const std::wstring& name, int32_t kind);

// The same search within one style group and the groups nested in it, in child order.
host::UID TernFindStyleUIDInGroup(const host::StyleGroup* group, const std::wstring& name, int32_t kind);

// The host's strings are wide strings already; kept so callers convert host text in one place.
std::wstring TernPMStringToWString(const std::wstring& hostString);

// The full text of a host file path (its UTF-8 bytes decoded).
std::wstring TernIDFileToWString(const std::filesystem::path& file);

// The nearest text frame among the item itself and its ancestors; the null reference when
// none. The walk climbs the page-item hierarchy; an item that the text owns (an inline
// item, an anchored object, a table) continues at the frame that shows its anchor.
host::UIDRef TernGetFrameOfItem(const host::UIDRef& item);

// The same walk from the object's parent: the object itself is not tested.
host::UIDRef TernGetOwningFrame(const host::ModelObject* object);

// Sets `group` to the nearest (outermost false) or the outermost (outermost true) group
// that encloses the item, climbing as TernGetOwningFrame does; leaves it as it was when
// the item is in no group.
void TernFindAncestor(const host::UIDRef& item, host::UIDRef& group, bool outermost);

// Whether the item is the first frame of the story threaded through it; true for an item
// that shows no story.
bool TernIsFirstFrameOfStory(const host::UIDRef& item);

// Writes a PNG of a page item or a laid-out table: its bounds × scale × resolution / 72
// pixels each way, the resolution recorded in the file. `minResolution` is the least
// resolution the caller accepts; the host always draws at `resolution`. False when nothing
// was written (no such item, an overset table, a size out of range, a file that cannot be
// written).
[[nodiscard]] bool TernExportPng(const host::UIDRef& item, const std::wstring& path, double xScale, double yScale,
                                 double resolution, double minResolution);
