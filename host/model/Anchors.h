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

// A table as a block of its frame. Its inner coordinates start at its top left corner.
namespace TableLayout {
// The frame that shows the table; 0 when it is overset.
UID Frame(Database* db, UID table);
// {0, 0, width, height}; false when the table is not laid (overset, no frame).
bool Bounds(Database* db, UID table, PMRect* bounds);
// The box of the cell covering a grid address, in the table's inner coordinates; false when
// the table is not laid or the address is outside it.
bool CellBounds(Database* db, UID table, GridAddress at, PMRect* bounds);
// From the table's inner coordinates to its frame's and to its spread's; false when not laid.
bool InnerToFrame(Database* db, UID table, PMMatrix* out);
bool InnerToSpread(Database* db, UID table, PMMatrix* out);
} // namespace TableLayout

} // namespace host
