#include "model/TextAttribute.h"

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
        {kTextAttrLigaturesBoss, false},
        {kTextAttrCapitalModeBoss, int32_t(0)},
        {kTextAttrNoBreakBoss, false},
        {kTextAttrUnderlineModeBoss, int32_t(0)},
        {kTextAttrPositionModeBoss, int32_t(0)},
        {kTextAttrStrikethruBoss, false},
        {kTextAttrTintBoss, 0.0},
        {kTextAttrOTFeaturesBoss, OpenTypeFeatureList()},
        {kTextAttrUnderlineColorBoss, UIDValue{}},
        {kTextAttrUnderlineGapOverprintBoss, false},
        {kTextAttrUnderlineGapTintBoss, 0.0},
        {kTextAttrUnderlineOffsetBoss, 0.0},
        {kTextAttrUnderlineOverprintBoss, false},
        {kTextAttrUnderlineTintBoss, 0.0},
        {kTextAttrUnderlineWeightBoss, 0.0},
        {kTextAttrUnderlineTypeBoss, IntPair{}},
        {kTextAttrStrikethruColorBoss, UIDValue{}},
        {kTextAttrStrikethruGapOverprintBoss, false},
        {kTextAttrStrikethruGapTintBoss, 0.0},
        {kTextAttrStrikethruOffsetBoss, 0.0},
        {kTextAttrStrikethruOverprintBoss, false},
        {kTextAttrStrikethruTintBoss, 0.0},
        {kTextAttrStrikethruTypeBoss, IntPair{}},
        {kTextAttrStrikethruWeightBoss, 0.0},
    };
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
        {IID_ITEXTATTRSTROKETYPE, IntPair{}},   {IID_ITEXTATTRUNDERLINEMODE, int32_t(0)},
        {IID_ITEXTATTROTFEATURES, OpenTypeFeatureList()},
    };
    for (const auto& [id, proto] : table)
        if (id == iid) {
            *kind = proto.index();
            return true;
        }
    return false;
}
std::unordered_map<ClassID, TextAttrKinds::UIDTarget, IdHash>& Targets()
{
    using T = TextAttrKinds::UIDTarget;
    static std::unordered_map<ClassID, T, IdHash> targets = {
        {kTextAttrColorBoss, T::kSwatch},
        {kTextAttrFontUIDBoss, T::kFontFamily},
        {kTextAttrLanguageBoss, T::kLanguage},
        {kTextAttrParaBorderColorBoss, T::kSwatch},
        {kTextAttrUnderlineColorBoss, T::kSwatch},
        {kTextAttrStrikethruColorBoss, T::kSwatch},
    };
    return targets;
}
} // namespace

void TextAttrKinds::RegisterUIDTarget(ClassID cls, UIDTarget target)
{
    if (target == UIDTarget::kNone)
        Targets().erase(cls);
    else
        Targets()[cls] = target;
}

TextAttrKinds::UIDTarget TextAttrKinds::UIDTargetOf(ClassID cls)
{
    auto it = Targets().find(cls);
    return it == Targets().end() ? UIDTarget::kNone : it->second;
}

void TextAttrKinds::Register(ClassID cls, const AttrValue& prototype) { Kinds()[cls] = prototype; }

bool TextAttrKinds::KindOf(ClassID cls, size_t* kind)
{
    auto it = Kinds().find(cls);
    if (it == Kinds().end()) return false;
    *kind = it->second.index();
    return true;
}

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
