// Where a shape was when a drag began: its bounds and its position. The select trackers
// keep one per dragged shape and hand it to DragHandle.
#pragma once
#include "annotations/OvAnnotPoint.h"
#include "annotations/OvAnnotRect.h"

struct OvAnnotPlaceData {
    OvAnnotRect bounds;
    OvAnnotPoint position;
};
