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
        // Paragraph composition.
        {kTextAttrTabStopsBoss, TabStopTable{}},
        {kTextAttrRuleAboveOnBoss, false},
        {kTextAttrRuleBelowOnBoss, false},
        {kTextAttrRuleAboveStrokeBoss, IntPair{}},
        {kTextAttrRuleBelowStrokeBoss, IntPair{}},
        {kTextAttrRuleAboveWidthBoss, int32_t(0)},
        {kTextAttrRuleBelowWidthBoss, int32_t(0)},
        {kTextAttrRuleAboveWeightBoss, 0.0},
        {kTextAttrRuleBelowWeightBoss, 0.0},
        {kTextAttrRuleAboveOffsetBoss, 0.0},
        {kTextAttrRuleBelowOffsetBoss, 0.0},
        {kTextAttrRuleAboveLeftBoss, 0.0},
        {kTextAttrRuleBelowLeftBoss, 0.0},
        {kTextAttrRuleAboveRightBoss, 0.0},
        {kTextAttrRuleBelowRightBoss, 0.0},
        {kTextAttrRuleAboveColorBoss, UIDValue{}},
        {kTextAttrRuleBelowColorBoss, UIDValue{}},
        {kTextAttrRuleAboveTintBoss, 0.0},
        {kTextAttrRuleBelowTintBoss, 0.0},
        {kTextAttrRuleAboveOverprintBoss, false},
        {kTextAttrRuleBelowOverprintBoss, false},
        {kTextAttrRuleAboveGapColorBoss, UIDValue{}},
        {kTextAttrRuleBelowGapColorBoss, UIDValue{}},
        {kTextAttrRuleAboveGapTintBoss, 0.0},
        {kTextAttrRuleBelowGapTintBoss, 0.0},
        {kTextAttrRuleAboveGapOverprintBoss, false},
        {kTextAttrRuleBelowGapOverprintBoss, false},
        {kTextAttrKeepWithNextBoss, int16_t(0)},
        {kTextAttrKeepFirstLinesBoss, int16_t(0)},
        {kTextAttrKeepLastLinesBoss, int16_t(0)},
        {kTextAttrKeepAllLinesBoss, false},
        {kTextAttrStartParagraphBoss, int32_t(0)},
        {kTextAttrKeepLinesBoss, false},
        {kTextAttrHyphenModeBoss, int32_t(0)},
        {kTextAttrShortestWordBoss, int16_t(0)},
        {kTextAttrMinBeforeLastBoss, int16_t(0)},
        {kTextAttrMinAfterFirstBoss, int16_t(0)},
        {kTextAttrHyphenLimitBoss, int16_t(0)},
        {kTextAttrHyphenZoneBoss, 0.0},
        {kTextAttrHyphenCapsBoss, false},
        {kTextAttrHyphenLastWordBoss, false},
        {kTextAttrHyphenColumnBoss, false},
        {kTextAttrHyphenWeightBoss, int16_t(0)},
        {kTextAttrWordSpaceMinBoss, 0.0},
        {kTextAttrWordSpaceDesiredBoss, 0.0},
        {kTextAttrWordSpaceMaxBoss, 0.0},
        {kTextAttrLetterSpaceMinBoss, 0.0},
        {kTextAttrLetterSpaceDesiredBoss, 0.0},
        {kTextAttrLetterSpaceMaxBoss, 0.0},
        {kTextAttrGlyphScaleMinBoss, 0.0},
        {kTextAttrGlyphScaleDesiredBoss, 0.0},
        {kTextAttrGlyphScaleMaxBoss, 0.0},
        {kTextAttrSingleWordBoss, int32_t(0)},
        {kTextAttrSpanTypeBoss, int16_t(0)},
        {kTextAttrSpanCountBoss, int16_t(0)},
        {kTextAttrSpanInsideGutterBoss, 0.0},
        {kTextAttrSpanOutsideGutterBoss, 0.0},
        {kTextAttrSpanSpaceBeforeBoss, 0.0},
        {kTextAttrSpanSpaceAfterBoss, 0.0},
        {kTextAttrListTypeBoss, int32_t(0)},
        {kTextAttrBulletCharBoss, BulletChar{}},
        {kTextAttrNumberStartAtBoss, int32_t(0)},
        {kTextAttrNumberingFormatBoss, ClassID()},
        {kTextAttrBulletFontBoss, UIDValue{}},
        {kTextAttrBulletFontStyleBoss, std::wstring()},
        {kTextAttrNumberContinueBoss, false},
        {kTextAttrNumberRestartBoss, false},
        {kTextAttrNumberRestartPolicyBoss, int32_t(0)},
        {kTextAttrBulletCharStyleBoss, UIDValue{}},
        {kTextAttrNumberCharStyleBoss, UIDValue{}},
        {kTextAttrBulletAlignmentBoss, int32_t(0)},
        {kTextAttrNumberAlignmentBoss, int32_t(0)},
        {kTextAttrNumberExpressionBoss, std::wstring()},
        {kTextAttrBulletTextAfterBoss, std::wstring()},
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
        {IID_ITEXTATTRSTROKETYPE, IntPair{}},   {IID_ITEXTATTRTABS, TabStopTable{}},
        {IID_ITEXTATTRINT32, int32_t(0)},       {IID_ITEXTATTRWIDESTRING, std::wstring()},
        {IID_ITEXTATTRNUMBERINGFORMAT, ClassID()}, {IID_ITEXTATTRLISTTYPE, int32_t(0)},
        {IID_ITEXTATTRBULLETCHAR, BulletChar{}},
        {IID_ITEXTATTRUNDERLINEMODE, int32_t(0)}, {IID_ITEXTATTROTFEATURES, OpenTypeFeatureList()},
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
        {kTextAttrRuleAboveColorBoss, T::kSwatch},
        {kTextAttrRuleBelowColorBoss, T::kSwatch},
        {kTextAttrRuleAboveGapColorBoss, T::kSwatch},
        {kTextAttrRuleBelowGapColorBoss, T::kSwatch},
        {kTextAttrBulletFontBoss, T::kFontFamily},
        {kTextAttrBulletCharStyleBoss, T::kCharStyle},
        {kTextAttrNumberCharStyleBoss, T::kCharStyle},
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
