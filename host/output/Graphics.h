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

// A gradient as applied to a fill or stroke (the swatch gives the stops).
struct GradientApplied {
    double angle = 0, length = 0, radius = 0;
    PMPoint center; // in the item's inner coordinates
    bool operator==(const GradientApplied&) const = default;
    void Xfer(HostStream& s);
};

// The gradient-feather transparency effect.
struct GradientFeather {
    bool on = false;
    int32_t type = 0;          // 1 linear, 2 radial
    double angle = 0, length = 0;
    PMPoint center;            // in the item's inner coordinates
    double hiliteAngle = 0, hiliteLength = 0, radius = 0;
    struct Stop {
        double location = 0, midpoint = 50, opacity = 100, reserved = 0;
        bool operator==(const Stop&) const = default;
    };
    std::vector<Stop> stops;
    bool operator==(const GradientFeather&) const = default;
    void Xfer(HostStream& s);
};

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
    // Stroke details, as host codes.
    int32_t strokeAlignment = 0;    // 0 centre, 1 inside, 2 outside
    int32_t strokeCap = 0;          // 0 butt, 1 round, 2 projecting
    int32_t strokeJoin = 0;         // 0 miter, 1 round, 2 bevel
    double miterLimit = 4;
    int32_t strokeType = 0;         // 0 solid
    int32_t lineStart = 0, lineEnd = 0; // arrowheads, 0 none
    UID gapSwatch = kInvalidUID;
    double gapTint = 100;
    bool gapOverprint = false;
    GradientApplied fillGradient, strokeGradient;
    GradientFeather feather;
    // Text wrap details (host codes): the side the text wraps on, and whether the wrap is
    // inverted. Documents saved before they existed read the defaults.
    int32_t wrapSide = 0;           // 0 both sides, 1 left, 2 right, 3 towards the spine, 4 away from it, 5 largest area
    bool wrapInvert = false;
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

// Anchor kinds of path points: smooth, smooth with handles of their own length, corner.
enum class AnchorType : int32_t { kSmooth = 0, kSymmetric = 1, kCorner = 2 };

// One anchor of a path with its two direction handles (equal to the anchor on a corner).
struct PathPoint {
    PMPoint anchor, left, right;
    AnchorType type = AnchorType::kCorner;
    bool operator==(const PathPoint&) const = default;
};

// How a path geometry is classified.
enum class PathKind : int32_t {
    kPoint = 0, kLine = 1, kSquare = 2, kRectangle = 3, kCircle = 4, kOval = 5, kPolygon = 6, kPath = 7,
    kCompoundPath = 8,
};

struct ItemPath {
    std::vector<PathPoint> points;
    bool closed = true;
};

namespace GraphicAttrs {
// The item's attributes (defaults for an object without a graphic style).
GraphicAttributes Of(Database* db, UID item);
// Applies the attributes to every item: one undo step.
[[nodiscard]] ErrorCode Apply(const UIDList& items, const GraphicAttributes& a);
[[nodiscard]] ErrorCode SetFill(const UIDList& items, UID swatch, double tint = 100);
[[nodiscard]] ErrorCode SetStroke(const UIDList& items, UID swatch, double weight, double tint = 100);
// The outline of an item in its inner coordinates: rectangles and graphic frames as four
// corners, ovals as four curves, polygons through their points. Groups and placed
// content have none.
std::vector<ItemPath> Paths(Database* db, UID item);
PathKind Kind(Database* db, UID item);
// The text-wrap contour: with the contour wrap mode, the item's own outline (inner
// coordinates); empty otherwise.
std::vector<ItemPath> WrapContour(Database* db, UID item);
// Segments of a path: a line between corner points, else a curve.
bool IsCurveSegment(const ItemPath& path, size_t index);
} // namespace GraphicAttrs

void RegisterGraphicClasses(ObjectModel& om);

} // namespace host
