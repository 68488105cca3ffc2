#include "model/TextAttribute.h"

#include "model/TableAttrClasses.h"

#include <unordered_map>

namespace host {

namespace {
struct IdHash {
    size_t operator()(ClassID c) const { return std::hash<uint32_t>()(static_cast<uint32_t>(c.value)); }
};

std::unordered_map<ClassID, AttrValue, IdHash>& Kinds()
{
    static std::unordered_map<ClassID, AttrValue, IdHash> kinds = {
        {kTextAttrColorBoss, UIDValue{}},
        {kTextAttrFontStyleBoss, std::wstring()},
        {kTextAttrPointSizeBoss, 0.0},
        {kTextAttrHorzScaleBoss, 0.0},
        {kTextAttrKernMethodBoss, ClassID()},
        {kTextAttrTrackingBoss, 0.0},
        {kTextAttrBaselineShiftBoss, 0.0},
        {kTextAttrKernValueBoss, 0.0},
        {kTextAttrVertScaleBoss, 0.0},
        {kTextAttrAutoLeadingBoss, 0.0},
        {kTextAttrLeadingBoss, 0.0},
        {kTextAttrLanguageBoss, UIDValue{}},
        {kTextAttrFontUIDBoss, UIDValue{}},
        {kTextAttrDropCapCharsBoss, int16_t(0)},
        {kTextAttrDropCapLinesBoss, int16_t(0)},
        {kTextAttrLeftIndentBoss, 0.0},
        {kTextAttrRightIndentBoss, 0.0},
        {kTextAttrFirstLineIndentBoss, 0.0},
        {kTextAttrSpaceBeforeBoss, 0.0},
        {kTextAttrSpaceAfterBoss, 0.0},
        {kTextAttrLastLineIndentBoss, 0.0},
        {kTextAttrBalanceLinesBoss, int32_t(0)},
        {kTextAttrAlignmentBoss, int32_t(0)},
        {kTextAttrGridFirstLineBoss, false},
        {kTextAttrGridAlignmentBoss, int32_t(0)},
        {kTextAttrParaBorderBoss, false},
        {kTextAttrParaBorderColorBoss, UIDValue{}},
        {kTextAttrStyleKindBoss, int32_t(0)},
    };
    static const bool tables = [] {
        for (const TableAttrDefault& d : TableAttrDefaults()) kinds.emplace(d.cls, d.value);
        return true;
    }();
    (void)tables;
    return kinds;
}

// The kind of value a value interface sets; false for an unknown interface.
bool InterfaceKind(InterfaceID iid, size_t* kind)
{
    static const std::pair<InterfaceID, AttrValue> table[] = {
        {IID_ITEXTATTRUID, UIDValue{}},         {IID_ITEXTATTRBOOLEAN, false},
        {IID_ITEXTATTRCLASSID, ClassID()},      {IID_ITEXTATTRREALNUMBER, 0.0},
        {IID_ITEXTATTRINT16, int16_t(0)},       {IID_ITEXTATTRALIGNJUST, int32_t(0)},
        {IID_ITEXTATTRENUM0B, int32_t(0)},      {IID_ITEXTATTRENUM0C, int32_t(0)},
        {IID_ITEXTATTRENUM0E, int32_t(0)},      {IID_ITEXTATTRENUM0F, int32_t(0)},
        {IID_ITEXTATTRENUM13, int32_t(0)},      {IID_ITEXTATTRBALANCE, int32_t(0)},
        {IID_ITEXTATTRGRIDALIGNMENT, int32_t(0)}, {IID_ITEXTATTRFONTSTYLE, std::wstring()},
        {IID_ITEXTATTRSTROKETYPE, IntPair{}},
        {IID_ITABLEATTRINT32, int32_t(0)},      {IID_ITABLEATTRREAL, 0.0},
        {IID_ITABLEATTRUID, UIDValue{}},        {IID_ITABLEATTRCODE, int32_t(0)},
        {IID_ITABLEATTRPAIR, IntPair{}},        {IID_ITABLEATTRBOOLEAN, false},
        {IID_ITABLEATTRGRADIENT, GradientGeometry{}},
    };
    for (const auto& [id, proto] : table)
        if (id == iid) {
            *kind = proto.index();
            return true;
        }
    return false;
}
} // namespace

void TextAttrKinds::Register(ClassID cls, const AttrValue& prototype) { Kinds()[cls] = prototype; }

bool TextAttrKinds::KindOf(ClassID cls, size_t* kind)
{
    auto it = Kinds().find(cls);
    if (it == Kinds().end()) return false;
    *kind = it->second.index();
    return true;
}

bool TextAttrKinds::KindOfInterface(InterfaceID iid, size_t* kind) { return InterfaceKind(iid, kind); }

bool TextAttribute::Set(const AttrValue& v)
{
    if (v.index() != mValue.index()) return false;
    mValue = v;
    return true;
}

std::unique_ptr<TextAttribute> NewTextAttribute(ClassID cls, InterfaceID iid)
{
    auto it = Kinds().find(cls);
    size_t kind = 0;
    if (it == Kinds().end() || !InterfaceKind(iid, &kind) || kind != it->second.index()) return nullptr;
    AttrValue zero = it->second;
    std::visit([](auto& x) { x = std::decay_t<decltype(x)>{}; }, zero);
    return std::make_unique<TextAttribute>(cls, iid, std::move(zero));
}

} // namespace host
