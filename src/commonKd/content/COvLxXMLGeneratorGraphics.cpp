// Graphic attributes (stroke, fill, corners, gradients, gradient feather) and path
// geometry of page items in the content XML.
#include "content/COvLxXMLGenerator.h"
#include "content/ContentXmlWriter.h"

#include "document/KdPageItem.h"
#include "document/TernHostHelpers.h"
#include "document/TernStoryLookup.h"

#include "model/Swatch.h"

#include <cstring>
#include <iterator>

using namespace xercesc;

namespace h29graphics {

// A null database and UID 0 both give null here, so callers need to test just the returned
// pointer.
const host::Swatch* SwatchOf(host::Database* db, host::UID uid)
{
    return db && uid ? db->Get<host::Swatch>(uid) : nullptr;
}

// A database without a document gives a default UIDRef, and the colour conversion then runs with
// that reference.
host::UIDRef DocumentOf(host::Database* db)
{
    host::Document* doc = host::GetDocument(db);
    return doc ? host::UIDRef(db, doc->GetUID()) : host::UIDRef();
}

// The kind is used directly as the index into the table, so the order of the names is part of the
// contract and the bound 8 has to grow along with the table. Kind 3 gives "rectangle", while -1
// and 9 both give "unknown".
const wchar_t* PathKindName(int32_t kind)
{
    static const wchar_t* const names[] = {L"point", L"line",   L"square", L"rectangle",   L"circle",
                                           L"oval",  L"poly",   L"path",   L"compoundpath"};
    return kind >= 0 && kind <= 8 ? names[kind] : L"unknown";
}

// A code outside 0 to 2 gives empty text rather than null, so the result can be used as a string
// without a test.
const wchar_t* AnchorTypeName(host::AnchorType type)
{
    switch (static_cast<int32_t>(type)) {
    case 0: return L"CS";
    case 1: return L"CK";
    case 2: return L"L";
    default: return L"";
    }
}

// Values of one applied fill or stroke gradient, as written.
struct GradientValues {
    // The zeros matter: a paint that is no gradient keeps them, and they are written out as its
    // gradient angle, length and radius.
    double angle = 0, length = 0, radius = 0;
    host::PMPoint center;
};

} // namespace h29graphics

// The class decides which of the two outputs carries the paint. A plain colour fills colour and
// leaves gradient as it was, so the caller has to clear it first. A gradient sets colour to "None"
// and describes itself in gradient. This method and GetSwatchColour call each other, because the
// stops of a gradient name swatches too.
void COvLxXMLGenerator::GetSwatchClassColour(std::wstring& colour, host::Database* db, host::UID swatch,
                                             int32_t swatchClass, std::wstring& gradient) const
{
    const host::Swatch* s = h29graphics::SwatchOf(db, swatch);
    switch (swatchClass) {
    case host::kSwatchClassColor:
        colour = s ? TernColorToHex(s->GetColor(), h29graphics::DocumentOf(db)) : L"#FFFFFF";
        break;
    case host::kSwatchClassGradient:
        colour = L"None";
        if (!s)
            break;
        // The text starts with the type code, followed by location, midpoint, tint and colour for
        // every stop. A gradient with two stops therefore adds 1 + 2 * 4 = 9 values, joined by
        // colons.
        gradient = std::to_wstring(s->GradientTypeCode());
        for (const host::GradientStop& stop : s->Stops()) {
            // Location, midpoint and tint (the stand-in's stops carry their colour at full tint).
            gradient += L":" + FormatLayoutReal(stop.location) + L":" + FormatLayoutReal(stop.midpoint) + L":" +
                        FormatLayoutReal(100);
            // The nested gradient text is dropped, so a stop whose swatch is itself a gradient
            // adds the colour "None" and nothing of its own stops.
            std::wstring stopColour, nested;
            GetSwatchColour(stopColour, db, stop.swatch, nested);
            gradient += L":" + stopColour;
        }
        break;
    case host::kSwatchClassNone:
        colour = L"None";
        break;
    default:
        colour = L"#FFFFFF";
        break;
    }
}

// Both outputs are set before the lookup, so a swatch that does not exist yields white with no
// gradient, and strings left over from an earlier call do no harm.
void COvLxXMLGenerator::GetSwatchColour(std::wstring& colour, host::Database* db, host::UID swatch,
                                        std::wstring& gradient) const
{
    colour = L"#FFFFFF";
    gradient.clear();
    const host::Swatch* s = h29graphics::SwatchOf(db, swatch);
    if (!s)
        return;
    // The swatch of that name first (the list's current one), else the swatch itself.
    const host::UID byName = host::TextModel::FindSwatchByName(db, s->GetName());
    // The rendering class is taken from the same swatch whose UID is passed on, so the two agree.
    // When no swatch is found under the name, the lookup gives null and the swatch that was asked
    // for is used.
    if (const host::Swatch* named = h29graphics::SwatchOf(db, byName))
        GetSwatchClassColour(colour, db, byName, named->RenderingClass(), gradient);
    else
        GetSwatchClassColour(colour, db, swatch, s->RenderingClass(), gradient);
}

// The text is empty when the feather is off. Otherwise it holds eight values (angle, length,
// centre x and y, highlight angle and length, radius, type) and then four for each stop, so two
// stops make 16 values. Readers can tell the values apart by position alone, which makes the order
// part of the format.
std::wstring COvLxXMLGenerator::GetFeatherText(const host::GraphicAttributes& attributes, const host::PMMatrix& m)
{
    const host::GradientFeather& f = attributes.feather;
    if (!f.on)
        return {};
    // The item's rotation is negated before it is added: an item whose matrix reports 30
    // contributes -30 to the angle. The centre goes through the whole matrix, while the lengths
    // and the radius are written untransformed.
    const double r = -m.RotationAngle();
    const host::PMPoint c = m.Transform(f.center);
    std::wstring text = FormatLayoutReal(TernAddAngles(r, f.angle));
    text += L":" + FormatLayoutReal(f.length);
    text += L":" + FormatLayoutReal(c.x) + L":" + FormatLayoutReal(c.y);
    text += L":" + FormatLayoutReal(f.hiliteAngle);
    text += L":" + FormatLayoutReal(f.hiliteLength);
    text += L":" + FormatLayoutReal(f.radius);
    text += L":" + std::to_wstring(f.type);
    for (const host::GradientFeather::Stop& stop : f.stops)
        for (double v : {stop.location, stop.midpoint, stop.opacity, stop.reserved})
            text += L":" + FormatLayoutReal(v);
    return text;
}

// The steps are ordered by cost: read the attributes, try bytes kept from an earlier item, and
// just when that fails resolve the three paints and build the element. When a swatch other than 0
// cannot be found, the whole element is left out instead of being written with a guessed colour.
void COvLxXMLGenerator::WriteGraphicsAttr(DOMElement* parent, const host::UIDRef& item)
{
    if (!parent || !item.db || !mDb || !item.db->Get<host::PageItem>(item.uid))
        return;
    const host::GraphicAttributes a = host::GraphicAttrs::Of(item.db, item.uid);
    // Only a gradient (of the swatch itself, as readPaint) and the feather read the matrix.
    auto isGradient = [&](host::UID swatch) {
        const host::Swatch* s = h29graphics::SwatchOf(item.db, swatch);
        return s && s->RenderingClass() == host::kSwatchClassGradient;
    };
    // The gap swatch is missing from this test on purpose: no gap geometry is written, so its
    // colour text alone matters and that does not depend on the matrix.
    const bool readsMatrix = a.feather.on || isGradient(a.strokeSwatch) || isGradient(a.fillSwatch);
    // Items that do not need the matrix get the default one. The matrix is part of the lookup key
    // below, so this lets plainly coloured items at different positions share the same bytes.
    const host::PMMatrix m = readsMatrix ? GetItemMatrix(item) : host::PMMatrix();
    // Items of the same attributes write the same element: while streaming, its bytes are
    // made once and appended again.
    if (mStream) {
        // The database belongs to the key because swatch UIDs mean something just within their own
        // database. Equal attributes from two databases may stand for different colours.
        for (const GraphicsAttrBytes& kept : mGraphicsAttrBytes)
            if (kept.db == item.db && kept.matrix == m && kept.attributes == a) {
                if (AppendAhead(parent, u"GRAPHICSATTR", kept.bytes))
                    return;
                // The matching bytes could not be appended, so the search ends and the element is
                // built in the ordinary way below.
                break;
            }
    }
    // The sign is the same as in GetFeatherText, so gradient and feather angles turn in the same
    // direction with the item.
    const double r = -m.RotationAngle();

    // Swatch 0 is no colour: the "None" swatch. Another swatch must exist.
    struct Paint {
        std::wstring colour, gradient;
        h29graphics::GradientValues values;
    };
    // False is returned for a swatch that is set but cannot be found. Swatch 0 succeeds with
    // "None" and leaves the gradient values at zero.
    auto readPaint = [&](host::UID swatch, const host::GradientApplied& applied, Paint& out) {
        if (swatch == host::kInvalidUID) {
            out.colour = L"None";
            return true;
        }
        const host::Swatch* s = h29graphics::SwatchOf(item.db, swatch);
        if (!s)
            return false;
        GetSwatchColour(out.colour, item.db, swatch, out.gradient);
        // This tests the swatch itself, as isGradient does, so for stroke and fill the real matrix
        // has been read whenever this branch runs. The two tests must stay alike, or a gradient
        // would be placed with the default matrix.
        if (s->RenderingClass() == host::kSwatchClassGradient) {
            out.values.angle = TernAddAngles(r, applied.angle);
            out.values.length = applied.length;
            out.values.center = m.Transform(applied.center);
            // For other gradient types the radius stays 0 and is written as such, even if the item
            // has a radius stored.
            if (s->GradientTypeCode() == 2)
                out.values.radius = applied.radius;
        }
        return true;
    };
    Paint gap, stroke, fill;
    // The paints are resolved before anything is appended, so a failure here leaves the parent
    // untouched.
    if (!readPaint(a.gapSwatch, {}, gap) || !readPaint(a.strokeSwatch, a.strokeGradient, stroke) ||
        !readPaint(a.fillSwatch, a.fillGradient, fill))
        return;
    // A gradient gap swatch may have filled these from the default matrix. They are cleared, as
    // just the colour and gradient text of the gap are written.
    gap.values = {};
    const std::wstring feather = GetFeatherText(a, m);

    // This is filled while streaming alone; an empty string afterwards means there are no bytes to
    // keep.
    std::string written;
    // In FillColourNone and StrokeColourNone the value 1 stands for a colour other than "None". A
    // gradient paint has the colour "None" as well, so it gives 0 there and is recognised by its
    // gradient text.
    AppendLeaf(parent, u"GRAPHICSATTR", {
        {"StrokeWeight", FormatLayoutReal(a.strokeWeight)},
        {"StrokeColour", stroke.colour},
        {"StrokeColourGradient", stroke.gradient},
        {"StrokeAlignment", IntText(a.strokeAlignment)},
        {"StrokeTint", FormatLayoutReal(a.strokeTint)},
        {"StrokeCap", IntText(a.strokeCap)},
        {"StrokeMiterLimit", FormatLayoutReal(a.miterLimit)},
        {"StrokeJoin", IntText(a.strokeJoin)},
        {"StrokeLineType", IntText(a.strokeType)},
        {"StrokeLineStart", IntText(a.lineStart)},
        {"StrokeLineEnd", IntText(a.lineEnd)},
        {"StrokeGapColour", gap.colour},
        {"StrokeGapColourGradient", gap.gradient},
        {"StrokeGapTint", FormatLayoutReal(a.gapTint)},
        {"StrokeGapOverprint", a.gapOverprint ? L"1" : L"0"},
        {"CornerEffect", IntText(static_cast<int32_t>(a.corner))},
        {"CornerSize", FormatLayoutReal(a.cornerRadius)},
        {"FillColour", fill.colour},
        {"FillColourGradient", fill.gradient},
        {"FillTint", FormatLayoutReal(a.fillTint)},
        {"FillColourNone", fill.colour != L"None" ? L"1" : L"0"},
        {"StrokeColourNone", stroke.colour != L"None" ? L"1" : L"0"},
        {"GradientAngle", FormatLayoutReal(fill.values.angle)},
        {"GradientStrokeAngle", FormatLayoutReal(stroke.values.angle)},
        {"GradientLength", FormatLayoutReal(fill.values.length)},
        {"GradientStrokeLength", FormatLayoutReal(stroke.values.length)},
        {"GradientGradCenter", FormatLayoutReal(fill.values.center.x) + L":" + FormatLayoutReal(fill.values.center.y)},
        {"GradientStrokeGradCenter",
         FormatLayoutReal(stroke.values.center.x) + L":" + FormatLayoutReal(stroke.values.center.y)},
        {"GradientStrokeRadius", FormatLayoutReal(stroke.values.radius)},
        {"GradientRadius", FormatLayoutReal(fill.values.radius)},
        {"GradientFeatherEffect", feather},
    }, mStream ? &written : nullptr);
    if (written.empty())
        return;
    // The entry stores the attributes and the matrix exactly as they were compared above, so the
    // next item with the same values finds it.
    GraphicsAttrBytes kept{item.db, a, m, std::move(written)};
    if (mGraphicsAttrBytes.size() < kGraphicsAttrBytesKept) {
        mGraphicsAttrBytes.push_back(std::move(kept));
    } else {
        // Once the list is full it works as a ring: the new entry replaces the one at
        // mGraphicsAttrNext, and the index wraps to 0 after the last slot. This bounds both the
        // memory used and the length of the linear search.
        mGraphicsAttrBytes[mGraphicsAttrNext] = std::move(kept);
        mGraphicsAttrNext = (mGraphicsAttrNext + 1) % kGraphicsAttrBytesKept;
    }
}

// The points come in the inner coordinates of item, while the centre they are measured from
// belongs to centreItem, which may be another item. The work goes through up to three stages:
// numeric offsets, then bytes while streaming, then DOM nodes if bytes are not wanted or were
// refused. The last two must produce the same elements and attributes.
void COvLxXMLGenerator::WritePathGeometry(DOMElement* parent, const host::UIDRef& item, const host::UIDRef& centreItem,
                                          const std::vector<host::ItemPath>& paths, int32_t kind)
{
    if (!parent || !item.db || !item.db->Get<host::PageItem>(item.uid) || !centreItem.db)
        return;
    // The item's spread is the common space for points and centre. An item that is on no spread
    // gets no geometry.
    const host::UID spread = host::Geometry::SpreadOf(item.db, item.uid);
    auto* centre = centreItem.db->Get<host::PageItem>(centreItem.uid);
    if (!spread || !centre)
        return;
    const host::PMMatrix m1 = host::Geometry::InnerToSpread(item.db, item.uid);
    // The centre item is mapped to the spread of item and not to one looked up for itself, so that
    // the subtraction below works within one coordinate system.
    const host::PMMatrix m2 = host::Geometry::InnerToArbitraryParent(centreItem.db, centreItem.uid, spread);
    const host::PMPoint c = m2.Transform(centre->InnerBounds()).Center();

    // Offsets are the centre minus the point: anchor, left and right (x, y each).
    struct RawPoint {
        host::AnchorType type;
        double offsets[6];
    };
    std::vector<std::vector<RawPoint>> raw;
    raw.reserve(paths.size());
    for (const host::ItemPath& path : paths) {
        std::vector<RawPoint>& points = raw.emplace_back();
        points.reserve(path.points.size());
        for (const host::PathPoint& p : path.points) {
            // With the centre at (100, 50) and an anchor at (80, 20), the first two offsets are 20
            // and 30. Being relative, they do not change when the item is moved as a whole, which
            // is what lets equal shapes share bytes.
            const host::PMPoint l = m1.Transform(p.left), rt = m1.Transform(p.right), an = m1.Transform(p.anchor);
            points.push_back({p.type, {c.x - an.x, c.y - an.y, c.x - l.x, c.y - l.y, c.x - rt.x, c.y - rt.y}});
        }
    }
    // A closed path has a segment back to its first point: four points give 4 segments when closed
    // and 3 when open. Fewer than two points give none, which also keeps n - 1 from wrapping when
    // the path is empty.
    auto segmentsOf = [](const host::ItemPath& path) {
        const size_t n = path.points.size();
        return n < 2 ? 0 : path.closed ? n : n - 1;
    };

    // While streaming, items whose geometry has the same offsets (items of one size and
    // shape) write the same bytes: they are made once and appended again.
    PathGeometryBytes key;
    // The key has to cover everything that reaches the output: kind, closed flags, point counts,
    // anchor types, segment types and offsets. A newly written value that is left out here would
    // make different shapes share bytes.
    if (mStream) {
        key.kind = kind;
        for (size_t k = 0; k < paths.size(); ++k) {
            const host::ItemPath& path = paths[k];
            // Flag and point count come before the points of each path. They keep the flattened
            // list unambiguous: two paths of two points cannot look like one path of four.
            key.shape.push_back(path.closed ? 1 : 0);
            key.shape.push_back(static_cast<int32_t>(path.points.size()));
            for (const RawPoint& point : raw[k]) {
                key.shape.push_back(static_cast<int32_t>(point.type));
                // The offsets enter the key as numbers, so a hit is found before any of them has
                // been formatted.
                key.offsets.insert(key.offsets.end(), std::begin(point.offsets), std::end(point.offsets));
            }
            // The segment kind is written as "curve" or "line" and is asked from IsCurveSegment,
            // so it has to be recorded in addition to the offsets.
            for (size_t i = 0; i < segmentsOf(path); ++i)
                key.shape.push_back(host::GraphicAttrs::IsCurveSegment(path, i) ? 1 : 0);
        }
        for (const PathGeometryBytes& kept : mPathGeometryBytes)
            if (kept.SameAs(key)) {
                if (AppendAhead(parent, u"PATHGEOMETRY", kept.bytes))
                    return;
                // If the bytes are refused, the geometry is made afresh below.
                break;
            }
    }

    // A point's offsets go into its PATHPOINT and into the PATHSEGMENTS that end at it:
    // they are formatted once per point.
    struct Offsets {
        // This points at one of the literals returned by AnchorTypeName, so it needs no copy and
        // cannot dangle.
        const wchar_t* type;
        std::wstring adx, ady, ldx, ldy, rdx, rdy;
    };
    std::vector<std::vector<Offsets>> pathOffsets;
    pathOffsets.reserve(paths.size());
    for (const std::vector<RawPoint>& rawPoints : raw) {
        std::vector<Offsets>& points = pathOffsets.emplace_back();
        points.reserve(rawPoints.size());
        // Indexes 0 to 5 follow the order in which the raw points were filled: anchor, left,
        // right. Changing one side means changing the other.
        for (const RawPoint& r : rawPoints)
            points.push_back({h29graphics::AnchorTypeName(r.type), FormatLayoutReal(r.offsets[0]),
                              FormatLayoutReal(r.offsets[1]), FormatLayoutReal(r.offsets[2]),
                              FormatLayoutReal(r.offsets[3]), FormatLayoutReal(r.offsets[4]),
                              FormatLayoutReal(r.offsets[5])});
    }

    // While streaming, the geometry is written ahead as bytes: no DOM nodes for its points,
    // and each point's attributes (in name order) made once.
    if (mStream) {
        std::vector<std::vector<std::string>> pointBytes;
        bool plain = true;
        for (const std::vector<Offsets>& points : pathOffsets) {
            std::vector<std::string>& bytes = pointBytes.emplace_back();
            for (const Offsets& o : points) {
                std::string& b = bytes.emplace_back();
                // After the first refused attribute the remaining calls are skipped. An entry is
                // still added for each point, so pointBytes stays parallel to paths, but the
                // incomplete bytes are discarded because plain is now false.
                plain = plain && ContentXmlElementBytes::PutAttribute(b, "adx", o.adx) &&
                        ContentXmlElementBytes::PutAttribute(b, "ady", o.ady) &&
                        ContentXmlElementBytes::PutAttribute(b, "ldx", o.ldx) &&
                        ContentXmlElementBytes::PutAttribute(b, "ldy", o.ldy) &&
                        ContentXmlElementBytes::PutAttribute(b, "rdx", o.rdx) &&
                        ContentXmlElementBytes::PutAttribute(b, "rdy", o.rdy) &&
                        ContentXmlElementBytes::PutAttribute(b, "type", o.type);
            }
        }
        ContentXmlElementBytes out;
        out.Open("PATHGEOMETRY");
        out.Attr("type", std::wstring_view(h29graphics::PathKindName(kind)));
        for (size_t k = 0; plain && k < paths.size(); ++k) {
            const host::ItemPath& path = paths[k];
            const std::vector<std::string>& points = pointBytes[k];
            const size_t n = points.size(), segments = segmentsOf(path);
            out.Open("PATH");
            // Attributes have to be complete before the first child of the element is opened, so
            // the counts are worked out up front. The DOM branch below can set them at any time.
            out.Attr("isclosed", std::wstring_view(path.closed ? L"1" : L"0"));
            out.Attr("points", IntText(static_cast<int64_t>(n)));
            out.Attr("segments", IntText(static_cast<int64_t>(segments)));
            for (const std::string& point : points)
                out.Leaf("PATHPOINT", point);
            for (size_t i = 0; i < segments; ++i) {
                out.Open("PATHSEGMENTS");
                out.Attr("type", std::wstring_view(host::GraphicAttrs::IsCurveSegment(path, i) ? L"curve" : L"line"));
                out.Leaf("PATHSEGMENT", points[i]);
                // The remainder matters for closed paths: with four points, segment 3 joins points
                // 3 and 0. In an open path the last segment is 2, joining points 2 and 3, so the
                // index does not wrap.
                out.Leaf("PATHSEGMENT", points[(i + 1) % n]);
                out.Close();
            }
            out.Close();
        }
        out.Close();
        if (plain && !out.Failed()) {
            key.bytes = out.Take();
            // The key is kept just after its bytes have been appended successfully, and it is
            // moved away last because the call still reads key.bytes. On failure the code falls
            // through to the DOM branch.
            if (AppendAhead(parent, u"PATHGEOMETRY", key.bytes)) {
                if (mPathGeometryBytes.size() < kPathGeometryBytesKept) {
                    mPathGeometryBytes.push_back(std::move(key));
                } else {
                    // This is the same ring as for the graphic attributes: when the list is full,
                    // the slot at mPathGeometryNext is overwritten and the index moves on.
                    mPathGeometryBytes[mPathGeometryNext] = std::move(key);
                    mPathGeometryNext = (mPathGeometryNext + 1) % kPathGeometryBytesKept;
                }
                return;
            }
        }
    }

    // This branch serves the runs that do not stream, and also the streamed ones whose bytes were
    // refused.
    DOMElement* geometry = nullptr;
    try {
        geometry = mDocument->createElement(u"PATHGEOMETRY");
    } catch (const DOMException&) {
        return;
    }
    SetAttr(geometry, u"type", h29graphics::PathKindName(kind));
    // These seven attributes mirror the ones put into pointBytes, so a change to one set must be
    // made in the other.
    auto setPoint = [&](DOMElement* e, const Offsets& o) {
        SetAttr(e, u"type", o.type);
        SetAttr(e, u"ldx", o.ldx);
        SetAttr(e, u"ldy", o.ldy);
        SetAttr(e, u"rdx", o.rdx);
        SetAttr(e, u"rdy", o.rdy);
        SetAttr(e, u"adx", o.adx);
        SetAttr(e, u"ady", o.ady);
    };
    for (size_t k = 0; k < paths.size(); ++k) {
        const host::ItemPath& path = paths[k];
        const std::vector<Offsets>& points = pathOffsets[k];
        DOMElement* p = AppendElement(geometry, u"PATH");
        const size_t n = points.size();
        SetIntAttr(p, u"points", static_cast<int64_t>(n));
        SetAttr(p, u"isclosed", path.closed ? L"1" : L"0");
        for (const Offsets& o : points)
            setPoint(AppendElement(p, u"PATHPOINT"), o);
        const size_t segments = segmentsOf(path);
        SetIntAttr(p, u"segments", static_cast<int64_t>(segments));
        for (size_t i = 0; i < segments; ++i) {
            DOMElement* segment = AppendElement(p, u"PATHSEGMENTS");
            SetAttr(segment, u"type", host::GraphicAttrs::IsCurveSegment(path, i) ? L"curve" : L"line");
            setPoint(AppendElement(segment, u"PATHSEGMENT"), points[i]);
            setPoint(AppendElement(segment, u"PATHSEGMENT"), points[(i + 1) % n]);
        }
    }
    // The tree is attached once it is complete, so the parent does not see a partly built
    // geometry.
    AppendChild(parent, geometry);
}

// The item serves as the source of the points and as the centre they are measured from, unlike in
// WriteWrapContour, where the two may differ.
void COvLxXMLGenerator::WriteItemPath(DOMElement* parent, const host::UIDRef& item)
{
    if (!item.db || !item.db->Get<host::PageItem>(item.uid))
        return;
    // Groups and placed content have no path of their own.
    const std::vector<host::ItemPath> paths = host::GraphicAttrs::Paths(item.db, item.uid);
    if (paths.empty())
        return;
    WritePathGeometry(parent, item, item, paths,
                      static_cast<int32_t>(host::GraphicAttrs::Kind(item.db, item.uid)));
}
