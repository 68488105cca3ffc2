// Graphic attributes of page items (fill, stroke, corners, text wrap, transparency)
// and the paths that outline them.
#pragma once

#include "model/LayoutCmds.h"

namespace host {

constexpr InterfaceID IID_IGRAPHICSTYLE{0x6E02};
constexpr ImplementationID kGraphicStyleImpl{0x6E03};
constexpr ClassID kGfxApplyAttrCmdBoss{0x6E4D};

enum class CornerType : int32_t { kNone = 0, kRounded = 1, kInverseRounded = 2, kInset = 3, kBevel = 4, kFancy = 5 };
enum class TextWrapMode : int32_t { kNone = 0, kBoundingBox = 1, kContour = 2, kJumpObject = 3, kNextColumn = 4 };

struct GraphicAttributes {
    UID fillSwatch = kInvalidUID;   // 0: no fill
    double fillTint = 100;          // percent
    UID strokeSwatch = kInvalidUID; // 0: no stroke
    double strokeTint = 100;
    double strokeWeight = 0;        // points
    CornerType corner = CornerType::kNone;
    double cornerRadius = 0;
    TextWrapMode wrap = TextWrapMode::kNone;
    Margins wrapOffset{0, 0, 0, 0};
    double opacity = 100;           // percent
    int32_t blendMode = 0;          // 0 normal
    bool nonPrinting = false;       // left out of PDF export
    bool operator==(const GraphicAttributes&) const = default;
    void Xfer(HostStream& s);
};

// The graphic style of a page item.
class IGraphicStyle : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IGRAPHICSTYLE;
    virtual const GraphicAttributes& Get() const = 0;
    // Records the change for undo; commands call it.
    virtual void Set(const GraphicAttributes& a) = 0;
};

// One anchor of a path with its two direction handles (equal to the anchor on a corner).
struct PathPoint {
    PMPoint anchor, left, right;
    bool operator==(const PathPoint&) const = default;
};

struct ItemPath {
    std::vector<PathPoint> points;
    bool closed = true;
};

namespace GraphicAttrs {
// The item's attributes (defaults for an object without a graphic style).
GraphicAttributes Of(Database* db, UID item);
// Applies the attributes to every item: one undo step.
ErrorCode Apply(const UIDList& items, const GraphicAttributes& a);
ErrorCode SetFill(const UIDList& items, UID swatch, double tint = 100);
ErrorCode SetStroke(const UIDList& items, UID swatch, double weight, double tint = 100);
// The outline of an item in its inner coordinates: rectangles and graphic frames as four
// corners, ovals as four curves, polygons through their points. Groups and placed
// content have none.
std::vector<ItemPath> Paths(Database* db, UID item);
} // namespace GraphicAttrs

void RegisterGraphicClasses(ObjectModel& om);

} // namespace host
