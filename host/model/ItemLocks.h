// Locks of page items and stories. Every page item and every story has lock data of two
// switches: a page item's lock (no deletion, no change of its content, no move) and its
// position lock (no move); a story's lock (no change of its text or its attributes) and
// its attribute lock (kept for callers that set the lock data whole; nothing checks it). A text frame's
// content is its story's, so every frame of a thread answers the story's lock.
#pragma once

#include "model/LayoutCmds.h"

namespace host {

constexpr ClassID kSetLockDataCmdBoss{0x7260};
constexpr ClassID kLockChildrenCmdBoss{0x7261};

namespace ItemLocks {
// The first switch of a page item's or a story's lock data; false for anything else.
bool IsLocked(const UIDRef& itemOrStory);
// The second switch: a page item's position lock, a story's attribute lock.
bool IsPositionOrAttributeLocked(const UIDRef& itemOrStory);
// Sets both switches of the lock data of each page item or story: one undo step.
[[nodiscard]] ErrorCode SetLockData(const UIDList& itemsOrStories, bool locked);

// The lock of an item's content: a text frame's story's lock (false for a frame without
// story), else the item's own lock.
bool IsContentLocked(const UIDRef& item);
// Sets the lock data of a text frame's story, or of the item and (both switches) of all
// its descendants: one undo step.
[[nodiscard]] ErrorCode SetContentLocked(const UIDRef& item, bool locked);
// Sets both switches of each item and of all its descendants: one undo step.
[[nodiscard]] ErrorCode LockChildren(const UIDList& items, bool locked);

// Whether the position lock can be set on the list: some page item of it is not
// position-locked. Unlockable: some page item of it is. Both false for an empty list.
bool IsPositionLockable(const UIDList& items);
bool IsPositionUnlockable(const UIDList& items);
} // namespace ItemLocks

void RegisterLockClasses(ObjectModel& om);

} // namespace host
