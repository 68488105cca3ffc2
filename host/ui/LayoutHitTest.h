// Hit testing in a document's layout, in pasteboard coordinates: the page items under a
// point or in a rectangle, and the text index of a text frame under a point, as the
// selection and text tools need them. Items of hidden layers are never hit; an item's
// place is its bounding box. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"

#include <optional>
#include <vector>

namespace host {

namespace LayoutHitTest {

// The bounding box of an item on the pasteboard.
PMRect ItemBounds(Database* db, UID item);
// The frontmost top-level page item of a spread whose box holds `p`; 0 when none.
UID ItemAt(Database* db, PMPoint p);
// The top-level page items whose boxes meet `r` (any corner order), back to front.
std::vector<UID> ItemsIn(Database* db, const PMRect& r);

// A place in a story: the frame that shows it and the index.
struct TextHit {
    UID frame = kInvalidUID;
    UID story = kInvalidUID;
    int32_t index = 0;
};
// The frontmost text frame (inside groups too) whose box holds `p`, and the index of the
// caret place nearest `p` in it; nothing when no text frame is there.
std::optional<TextHit> TextAt(Database* db, PMPoint p);
// The caret place nearest `p` in the text `frame` shows (p may lie outside the frame).
int32_t IndexInFrame(Database* db, UID frame, PMPoint p);

// A caret place: the frame and the line segment (pasteboard, top to baseline).
struct CaretPlace {
    UID frame = kInvalidUID;
    PMPoint top, bottom;
    int32_t line = 0; // the line's ordinal in the story's lines, thread order
};
// Where the caret before `index` stands; nothing when no frame shows it.
std::optional<CaretPlace> CaretAt(Database* db, UID story, int32_t index);
// The index on the line `lines` away from the caret at `index` (negative: up) nearest the
// caret's x; `index` itself when there is no such line.
int32_t IndexOnLine(Database* db, UID story, int32_t index, int32_t lines);
// The pasteboard rectangles that show [start, end) of a story, one per line part.
std::vector<PMRect> RangeRects(Database* db, UID story, int32_t start, int32_t end);

} // namespace LayoutHitTest

} // namespace host
