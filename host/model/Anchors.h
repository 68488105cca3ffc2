// Where the items a story owns lie in the layout: inline frames and anchored objects at their
// anchor's line, tables as blocks of their frame.
#pragma once

#include "model/Compose.h"
#include "model/Tables.h"

namespace host {

// The place of an owned item's anchor.
struct AnchorPlace {
    UID story = kInvalidUID;
    int32_t anchor = -1;
    UID frame = kInvalidUID;  // the text frame that shows the anchor; 0 when it is overset
    UID spread = kInvalidUID; // the frame's spread and owner page (0 on the pasteboard)
    UID page = kInvalidUID;
    // The anchor's position on its line's baseline, in the frame's inner coordinates and in
    // the spread's.
    PMPoint inFrame, inSpread;
};

namespace Anchors {
// The story that owns an item and the index of its anchor; false when no story owns it.
bool FindAnchor(Database* db, UID item, UID* story, int32_t* anchor);
// The place of an owned item's anchor. False when no story owns the item; true with frame 0
// (and no spread or page) when the anchor is overset.
bool Place(Database* db, UID item, AnchorPlace* out);
} // namespace Anchors

// A table as blocks of its frames: one piece per frame it continues in, in thread order.
// A piece's inner coordinates start at its top left corner; `piece` counts from 0 (the first).
namespace TableLayout {
// The frames that show the table's pieces, in order; empty when it is overset.
std::vector<UID> Frames(Database* db, UID table);
// The frame that shows a piece; 0 when there is no such piece (the table is overset).
UID Frame(Database* db, UID table, int32_t piece = 0);
// {0, 0, width, height} of a piece; false when there is no such piece.
bool Bounds(Database* db, UID table, PMRect* bounds, int32_t piece = 0);
// The box of the cell covering a grid address, in the coordinates of the piece that shows it;
// false when that is not laid or the address is outside the table.
bool CellBounds(Database* db, UID table, GridAddress at, PMRect* bounds);
// From a piece's inner coordinates to its frame's and to its spread's; false when not laid.
bool InnerToFrame(Database* db, UID table, PMMatrix* out, int32_t piece = 0);
bool InnerToSpread(Database* db, UID table, PMMatrix* out, int32_t piece = 0);
} // namespace TableLayout

} // namespace host
