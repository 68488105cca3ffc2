// Frame options of page items, saved with the document: the frame type, a text frame's
// options (columns, inset, first baseline, vertical justification, own baseline grid,
// ignore wrap) and the anchored-object settings an item keeps for when it is inline.
#pragma once

#include "model/LayoutCmds.h"

#include <optional>

namespace host {

constexpr InterfaceID IID_IFRAMEOPTIONS{0x7BB0};
constexpr ClassID kSetFrameOptionsCmdBoss{0x7BB3};

// Frame types as stored and reported: 0 page item, 1 graphic item, 2 frame item, 3 graphic frame.
enum class FrameType : int32_t { kPageItem = 0, kGraphicItem = 1, kFrameItem = 2, kGraphicFrame = 3 };

enum class VerticalJustification : int32_t { kTop = 0, kCenter = 1, kBottom = 2, kJustify = 3 };

// A text frame's own baseline grid.
struct FrameBaselineGrid {
    bool use = false;
    double start = 0;
    int32_t relativeTo = 0; // 0 top of page, 1 top margin, 2 top of frame, 3 top inset
    double increment = 12;
    bool operator==(const FrameBaselineGrid&) const = default;
};

struct TextFrameOptions {
    int32_t columns = 1;
    bool fixedColumnWidth = false;
    double gutter = 12;
    double columnWidth = 0;       // used when the width is fixed
    Margins inset{0, 0, 0, 0};
    int32_t firstBaseline = 0;    // first-baseline offset code (0 ascent, 1 cap height, ...)
    double minFirstBaseline = 0;
    VerticalJustification verticalJustification = VerticalJustification::kTop;
    double paragraphSpacingLimit = 0;
    bool ignoreWrap = false;
    FrameBaselineGrid grid;
    bool operator==(const TextFrameOptions&) const = default;
};

// How an inline or anchored item sits at its anchor (host codes written as given).
struct AnchoredSettings {
    int32_t position = 0; // 0 inline, 1 above line, 2 anchored
    double xOffset = 0, yOffset = 0, spaceAbove = 0;
    int32_t spine = 0;
    int32_t horizontalReference = 0, verticalReference = 0;
    int32_t objectPointH = 0, objectPointV = 0; // reference point of the object
    int32_t anchorPointH = 0, anchorPointV = 0; // reference point of the anchor
    int32_t pin = 0, lock = 0;
    bool operator==(const AnchoredSettings&) const = default;
};

struct FrameOptions {
    int32_t frameType = -1; // -1: taken from the item's kind (FrameOptionsOf::Type)
    TextFrameOptions text;
    AnchoredSettings anchored;
    bool operator==(const FrameOptions&) const = default;
    void Xfer(HostStream& s);
};

namespace FrameOptionsOf {
// The item's options (defaults for an object that is not a page item).
FrameOptions Get(Database* db, UID item);
// Sets the options of every item: one undo step.
[[nodiscard]] ErrorCode Apply(const UIDList& items, const FrameOptions& options);
// The frame type: the stored one, else from the item's kind (placed content 1, a graphic
// frame 3, an item without shape 0, other shapes 2). None for groups, text frames, guides
// and objects that are not page items, unless one was stored.
std::optional<int32_t> Type(Database* db, UID item);
// A text frame's column width: the fixed one, else its inner width less inset and gutters
// shared among the columns.
double ColumnWidth(Database* db, UID frame);
} // namespace FrameOptionsOf

void RegisterFrameOptionClasses(ObjectModel& om);

} // namespace host
