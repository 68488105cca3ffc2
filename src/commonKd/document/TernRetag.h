// Re-pointing tags at another tagged object: the tags of whole boxes (in their item
// records) and the data tags of their text. `map`, when given, renumbers tag indexes
// and node ids (keys not in it keep their number).
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <map>

using TernTagIndexMap = std::map<int32_t, int32_t>;

// For each item in order: a box tag (object type and object id both set in its record)
// is re-pointed with TernRetagItem; the data tags of the story it shows, when there are
// any, with TernRetagFrameText. An item whose record has object type 0 keeps its record.
// False when some tag could not be changed (the others are changed all the same).
[[nodiscard]] bool TernRetagItems(const host::UIDList& items, int32_t objectId, int32_t objectType,
                                  const TernTagIndexMap* map);
// Sets the record's tag object to (objectType, objectId), renumbers its tag index,
// saves the record and has the item's content written back into that object. False
// without the tag utilities (the record is changed all the same).
[[nodiscard]] bool TernRetagItem(const host::UIDRef& item, int32_t objectId, int32_t objectType,
                                 const TernTagIndexMap* map);
// Re-points every data tag of the story shown by `frame` (node ids renumbered) and has
// each tag's text written back. False when a tag could not be changed.
[[nodiscard]] bool TernRetagFrameText(const host::UIDRef& frame, int32_t objectId, int32_t objectType,
                                      const TernTagIndexMap* map);
// True when some text of the story shown by `frame` carries a data tag.
bool TernHasDataTag(const host::UIDRef& frame);
