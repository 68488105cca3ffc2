#include "Graphics.h"

#include <functional>

namespace host {

namespace {
constexpr InterfaceID IID_IGRAPHICATTRDATA{0x6E30};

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
        if (a == mAttrs) return;
        PreDirty();
        mAttrs = a;
    }
    GraphicAttributes mAttrs;
};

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
        if (ErrorCode e = GraphicAttrs::Apply(UIDList(UIDRef(items.GetDataBase(), uid)), a)) seq->SetError(e);
    }
    return CmdUtils::EndCommandSequence(seq);
}
} // namespace

void GraphicAttributes::Xfer(HostStream& s)
{
    s.XferInt(fillSwatch);
    s.XferDouble(fillTint);
    s.XferInt(strokeSwatch);
    s.XferDouble(strokeTint);
    s.XferDouble(strokeWeight);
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

std::vector<ItemPath> GraphicAttrs::Paths(Database* db, UID uid)
{
    auto* item = db ? db->Get<PageItem>(uid) : nullptr;
    if (!item || item->IsGroup() || item->IsPlacedContent()) return {};
    PMRect r = item->InnerBounds();
    auto corner = [](double x, double y) { return PathPoint{{x, y}, {x, y}, {x, y}}; };
    ItemPath p;
    switch (item->Shape()) {
    case ItemShape::kNone:
        return {};
    case ItemShape::kOval: {
        // Four quarter curves; the handle length of a circle's quarter.
        const double k = 0.5522847498;
        double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, rx = r.Width() / 2, ry = r.Height() / 2;
        p.points = {{{cx, r.top}, {cx - k * rx, r.top}, {cx + k * rx, r.top}},
                    {{r.right, cy}, {r.right, cy - k * ry}, {r.right, cy + k * ry}},
                    {{cx, r.bottom}, {cx + k * rx, r.bottom}, {cx - k * rx, r.bottom}},
                    {{r.left, cy}, {r.left, cy + k * ry}, {r.left, cy - k * ry}}};
        break;
    }
    case ItemShape::kPolygon:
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

void RegisterGraphicClasses(ObjectModel& om)
{
    om.RegisterImplementation({kGraphicStyleImpl, [](HostObject* b) -> IPMUnknown* { return new GraphicStyle(b); },
                               [](IPMUnknown* p) { delete static_cast<GraphicStyle*>(p); }, nullptr,
                               [](IPMUnknown* p, HostStream& s, ImplementationID) {
                                   static_cast<GraphicStyle*>(p)->mAttrs.Xfer(s);
                               },
                               PluginID()});
    om.RegisterAddIn({kPageItemBoss, {{IID_IGRAPHICSTYLE, kGraphicStyleImpl}}});
    om.RegisterImplementation({ImplementationID(0x6E04),
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new ApplyCmd(b)); },
                               [](IPMUnknown* p) { delete static_cast<ApplyCmd*>(static_cast<ICommand*>(p)); }, nullptr,
                               nullptr, PluginID()});
    om.RegisterBuiltinClass(kGfxApplyAttrCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x6E04)}});
}

} // namespace host
