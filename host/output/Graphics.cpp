/*
 * Keeps the graphic attributes of page items, changes them through a command and works out the
 * items' outlines. A change travels as bytes: the attributes are streamed into the command's data,
 * read back when the command runs and set on the style of each listed item. The same streaming
 * code stores the style with the item, so its field order is a storage format as well. Fill and
 * stroke setters read each item's current attributes, alter a few and apply the result item by
 * item within one command sequence. The classification of an item and its wrap contour both build
 * on its outline paths.
 */
#include "output/Graphics.h"
#include "model/ItemKinds.h"

#include <cmath>
#include <functional>

namespace host {

namespace {
constexpr InterfaceID IID_IGRAPHICATTRDATA{0x6E30};

// The order top, left, bottom, right is part of the stored data; another order would misread what
// was saved before.
void XferMargins(HostStream& s, Margins& m)
{
    s.XferDouble(m.top);
    s.XferDouble(m.left);
    s.XferDouble(m.bottom);
    s.XferDouble(m.right);
}

class GraphicStyle : public CPMUnknown<IGraphicStyle> {
public:
    using CPMUnknown<IGraphicStyle>::CPMUnknown;
    const GraphicAttributes& Get() const override { return mAttrs; }
    void Set(const GraphicAttributes& a) override
    {
        // Setting equal attributes returns before PreDirty, so it records no change.
        if (a == mAttrs) return;
        // PreDirty has to come before the assignment, while the old value is still there to be
        // recorded for undo.
        PreDirty();
        mAttrs = a;
    }
    GraphicAttributes mAttrs;
};

// Sets one set of attributes on every item of its list. Without attribute data it fails before
// touching an item; an item without a style ends the loop with kInvalidItemError.
struct ApplyCmd : Command {
    using Command::Command;
    void Do() override
    {
        const auto* bytes = Data().Get<std::vector<uint8_t>>(IID_IGRAPHICATTRDATA);
        if (!bytes) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
        GraphicAttributes a;
        HostStream s(*bytes);
        a.Xfer(s);
        for (UID uid : GetItemList()) {
            InterfacePtr<IGraphicStyle> style(GetItemList().GetRef(0).db, uid, IID_IGRAPHICSTYLE);
            if (!style) return ErrorUtils::PMSetGlobalErrorCode(kInvalidItemError);
            style->Set(a);
        }
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_IPAGEITEM_CHANGES}};
    }
};

ErrorCode Edit(const UIDList& items, const std::function<void(GraphicAttributes&)>& edit)
{
    if (items.empty()) return kSuccess;
    // One command per distinct result keeps each item's other attributes.
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    for (UID uid : items) {
        GraphicAttributes a = GraphicAttrs::Of(items.GetDataBase(), uid);
        edit(a);
        // An error marks the sequence but does not stop the loop; the remaining items are still
        // tried, and ending the sequence gives the overall result.
        if (ErrorCode e = GraphicAttrs::Apply(UIDList(UIDRef(items.GetDataBase(), uid)), a)) seq->SetError(e);
    }
    return CmdUtils::EndCommandSequence(seq);
}
} // namespace

static void XferPoint(HostStream& s, PMPoint& p)
{
    s.XferDouble(p.x);
    s.XferDouble(p.y);
}

void GradientApplied::Xfer(HostStream& s)
{
    s.XferDouble(angle);
    s.XferDouble(length);
    s.XferDouble(radius);
    XferPoint(s, center);
}

void GradientFeather::Xfer(HostStream& s)
{
    s.XferBool(on);
    s.XferInt(type);
    s.XferDouble(angle);
    s.XferDouble(length);
    XferPoint(s, center);
    s.XferDouble(hiliteAngle);
    s.XferDouble(hiliteLength);
    s.XferDouble(radius);
    uint32_t n = static_cast<uint32_t>(stops.size());
    s.XferInt(n);
    if (s.IsReading()) {
        // A stop is four doubles, 32 bytes. With 64 bytes left a count of 2 passes and 3 throws,
        // before a damaged count can ask for a huge allocation.
        if (n > s.Remaining() / 32) throw StreamError("more feather stops than data");
        stops.assign(n, {});
    }
    for (Stop& st : stops) {
        s.XferDouble(st.location);
        s.XferDouble(st.midpoint);
        s.XferDouble(st.opacity);
        s.XferDouble(st.reserved);
    }
}

// One function both reads and writes, so the two directions cannot drift apart. Fields already
// here must keep their order and type, and a new one belongs at the end.
void GraphicAttributes::Xfer(HostStream& s)
{
    s.XferInt(fillSwatch);
    s.XferDouble(fillTint);
    s.XferInt(strokeSwatch);
    s.XferDouble(strokeTint);
    s.XferDouble(strokeWeight);
    // The enums pass through int32_t copies. When writing, the assignments back change nothing;
    // when reading, they take over the values just read.
    int32_t c = static_cast<int32_t>(corner), w = static_cast<int32_t>(wrap);
    s.XferInt(c);
    s.XferDouble(cornerRadius);
    s.XferInt(w);
    corner = static_cast<CornerType>(c);
    wrap = static_cast<TextWrapMode>(w);
    XferMargins(s, wrapOffset);
    s.XferDouble(opacity);
    s.XferInt(blendMode);
    s.XferBool(nonPrinting);
    s.XferInt(strokeAlignment);
    s.XferInt(strokeCap);
    s.XferInt(strokeJoin);
    s.XferDouble(miterLimit);
    s.XferInt(strokeType);
    s.XferInt(lineStart);
    s.XferInt(lineEnd);
    s.XferInt(gapSwatch);
    s.XferDouble(gapTint);
    s.XferBool(gapOverprint);
    fillGradient.Xfer(s);
    strokeGradient.Xfer(s);
    feather.Xfer(s);
    // This works only while the attributes are the last thing in the stream. A field added after
    // these two needs an end test of its own, or data saved before it would no longer read.
    if (s.IsReading() && s.Remaining() == 0) return; // saved before the wrap details
    s.XferInt(wrapSide);
    s.XferBool(wrapInvert);
}

GraphicAttributes GraphicAttrs::Of(Database* db, UID item)
{
    InterfacePtr<IGraphicStyle> style(db, item, IID_IGRAPHICSTYLE);
    return style ? style->Get() : GraphicAttributes{};
}

ErrorCode GraphicAttrs::Apply(const UIDList& items, const GraphicAttributes& a)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kGfxApplyAttrCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    // Xfer is not const because it also reads, so it runs on a copy.
    GraphicAttributes copy = a;
    HostStream s;
    copy.Xfer(s);
    cmd->Data().Set<std::vector<uint8_t>>(IID_IGRAPHICATTRDATA, s.TakeBuffer());
    return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode GraphicAttrs::SetFill(const UIDList& items, UID swatch, double tint)
{
    return Edit(items, [&](GraphicAttributes& a) {
        a.fillSwatch = swatch;
        a.fillTint = tint;
    });
}

ErrorCode GraphicAttrs::SetStroke(const UIDList& items, UID swatch, double weight, double tint)
{
    return Edit(items, [&](GraphicAttributes& a) {
        a.strokeSwatch = swatch;
        a.strokeWeight = weight;
        a.strokeTint = tint;
    });
}

// An unknown item, a null database, a group, placed content and an item without a shape all give
// an empty list.
std::vector<ItemPath> GraphicAttrs::Paths(Database* db, UID uid)
{
    auto* item = db ? db->Get<PageItem>(uid) : nullptr;
    if (!item || item->IsGroup() || item->IsPlacedContent()) return {};
    PMRect r = item->InnerBounds();
    // Both handles sit on the anchor, which is what IsCurveSegment takes as the sign of a straight
    // side.
    auto corner = [](double x, double y) { return PathPoint{{x, y}, {x, y}, {x, y}, AnchorType::kCorner}; };
    ItemPath p;
    switch (item->Shape()) {
    case ItemShape::kNone:
        return {};
    case ItemShape::kOval: {
        // Four quarter curves; the handle length of a circle's quarter.
        const double k = 0.5522847498;
        double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, rx = r.Width() / 2, ry = r.Height() / 2;
        const AnchorType sm = AnchorType::kSmooth;
        // The points run top, right, bottom, left; each left handle faces the previous point and
        // each right handle the next. For bounds from 0 to 100 both ways, the top anchor is (50,
        // 0) with handles at about x = 22.4 and x = 77.6.
        p.points = {{{cx, r.top}, {cx - k * rx, r.top}, {cx + k * rx, r.top}, sm},
                    {{r.right, cy}, {r.right, cy - k * ry}, {r.right, cy + k * ry}, sm},
                    {{cx, r.bottom}, {cx + k * rx, r.bottom}, {cx - k * rx, r.bottom}, sm},
                    {{r.left, cy}, {r.left, cy + k * ry}, {r.left, cy - k * ry}, sm}};
        break;
    }
    case ItemShape::kPolygon:
        // Each subpath becomes a path of its own, with corner points only. More than one of them
        // makes Kind answer kCompoundPath.
        if (auto* compound = db->Get<CompoundPath>(uid)) {
            std::vector<ItemPath> out;
            for (const auto& sub : compound->SubPaths()) {
                ItemPath sp;
                for (const PMPoint& q : sub) sp.points.push_back(corner(q.x, q.y));
                out.push_back(std::move(sp));
            }
            return out;
        }
        // A polygon without points of its own falls through to the four corners of its bounds.
        if (!item->PathPoints().empty()) {
            for (const PMPoint& q : item->PathPoints()) p.points.push_back(corner(q.x, q.y));
            break;
        }
        [[fallthrough]];
    default:
        p.points = {corner(r.left, r.top), corner(r.right, r.top), corner(r.right, r.bottom), corner(r.left, r.bottom)};
    }
    return {p};
}

// Several paths decide at once, and no outline at all counts as a point. Otherwise the shape and
// its bounds decide: an oval of 50 by 50 is a circle, one of 50 by 40 an oval, and a polygon with
// two points a line.
PathKind GraphicAttrs::Kind(Database* db, UID uid)
{
    auto paths = Paths(db, uid);
    if (paths.size() > 1) return PathKind::kCompoundPath;
    if (paths.empty() || paths[0].points.empty()) return PathKind::kPoint;
    // The item cannot be null here, because Paths returned an outline for it.
    auto* item = db->Get<PageItem>(uid);
    PMRect r = item->InnerBounds();
    // Width and height come from subtractions, so they are compared with a small tolerance instead
    // of exactly.
    const double eps = 1e-9;
    bool square = std::abs(r.Width() - r.Height()) < eps;
    switch (item->Shape()) {
    case ItemShape::kOval: return square ? PathKind::kCircle : PathKind::kOval;
    case ItemShape::kPolygon:
        if (!item->PathPoints().empty()) {
            size_t n = item->PathPoints().size();
            return n == 1 ? PathKind::kPoint : n == 2 ? PathKind::kLine : PathKind::kPolygon;
        }
        [[fallthrough]];
    default: return square ? PathKind::kSquare : PathKind::kRectangle;
    }
}

std::vector<ItemPath> GraphicAttrs::WrapContour(Database* db, UID item)
{
    if (Of(db, item).wrap != TextWrapMode::kContour) return {};
    return Paths(db, item);
}

// Segment i joins point i to the next one, and the last wraps to the first: with four points,
// segment 3 runs from point 3 to point 0. It is straight only if the handles facing each other
// both lie on their anchors. An index past the end gives false.
bool GraphicAttrs::IsCurveSegment(const ItemPath& path, size_t index)
{
    size_t n = path.points.size();
    if (n == 0 || index >= n) return false;
    const PathPoint& a = path.points[index];
    const PathPoint& b = path.points[(index + 1) % n];
    return !(a.right == a.anchor && b.left == b.anchor);
}

void RegisterGraphicClasses(ObjectModel& om)
{
    om.RegisterImplementation({kGraphicStyleImpl, [](HostObject* b) -> IPMUnknown* { return new GraphicStyle(b); },
                               [](IPMUnknown* p) { delete static_cast<GraphicStyle*>(p); }, nullptr,
                               [](IPMUnknown* p, HostStream& s, ImplementationID) {
                                   // Loading fills the attributes directly and not through Set, so
                                   // it records no change.
                                   static_cast<GraphicStyle*>(p)->mAttrs.Xfer(s);
                               },
                               PluginID()});
    om.RegisterAddIn({kPageItemBoss, {{IID_IGRAPHICSTYLE, kGraphicStyleImpl}}});
    // The object is handed out as an ICommand, so the deleter casts back by the same route to
    // reach the ApplyCmd. The ID must match the one in the class registration below.
    om.RegisterImplementation({ImplementationID(0x6E04),
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new ApplyCmd(b)); },
                               [](IPMUnknown* p) { delete static_cast<ApplyCmd*>(static_cast<ICommand*>(p)); }, nullptr,
                               nullptr, PluginID()});
    om.RegisterBuiltinClass(kGfxApplyAttrCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x6E04)}});
}

} // namespace host
