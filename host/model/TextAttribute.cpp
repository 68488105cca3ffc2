/*
 * Makes attribute objects by class and value interface, refusing pairs whose kinds of value
 * differ. A kind is the index of an alternative of AttrValue, and three tables built on first use
 * serve the lookups: class to prototype value, interface to kind, and class to what its UID names.
 * NewTextAttribute joins the first two; the object it returns then keeps its kind, because Set
 * turns down other alternatives. Registrations change the class and UID tables for later calls.
 */
#include "model/TextAttribute.h"

#include "model/TableAttrClasses.h"
#include "model/TextModel.h"

#include <unordered_map>

namespace host {

namespace {
struct IdHash {
    size_t operator()(ClassID c) const { return std::hash<uint32_t>()(static_cast<uint32_t>(c.value)); }
};

std::unordered_map<ClassID, AttrValue, IdHash>& Kinds()
{
    // Every class of the root paragraph style holds the kind of its default there; the
    // few classes without a root default are listed.
    static std::unordered_map<ClassID, AttrValue, IdHash> kinds = [] {
        // These come first because emplace leaves an existing entry alone: a listed class keeps
        // this kind even if a later source also has it, and root defaults win over table defaults.
        std::unordered_map<ClassID, AttrValue, IdHash> k = {
            {kTextAttrColorBoss, UIDValue{}},
            {kTextAttrLanguageBoss, UIDValue{}},
            {kTextAttrStyleKindBoss, int32_t(0)},
        };
        for (const auto& [cls, value] : TextModel::RootParagraphDefaults(kInvalidUID)) k.emplace(cls, value);
        for (const TableAttrDefault& d : TableAttrDefaults()) k.emplace(d.cls, d.value);
        return k;
    }();
    return kinds;
}

// The kind of value a value interface sets; false for an unknown interface.
bool InterfaceKind(InterfaceID iid, size_t* kind)
{
    // The exact type of each value picks the alternative, so int16_t(0) and int32_t(0) give
    // different kinds. Several interfaces may share one kind; just the index of a value is used.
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
    // The table needs no kNone entries, since an absent class already reads as kNone. Kinds() is
    // not consulted, so marking a class does not register its kind.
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

// Attributes made earlier keep the kind they were made with, since each holds its own value.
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
    // Kinds must match exactly, without conversion: an int32_t attribute refuses an int16_t 5
    // (index 2 against 1).
    if (v.index() != mValue.index()) return false;
    mValue = v;
    return true;
}

std::unique_ptr<TextAttribute> NewTextAttribute(ClassID cls, InterfaceID iid)
{
    auto it = Kinds().find(cls);
    size_t kind = 0;
    // The order of the tests matters: the iterator is dereferenced and the kinds compared only
    // once both lookups have succeeded.
    if (it == Kinds().end() || !InterfaceKind(iid, &kind) || kind != it->second.index()) return nullptr;
    AttrValue zero = it->second;
    // Resets the value but keeps the alternative, so a registered prototype of 1.2 becomes 0.0 and
    // is still a real.
    std::visit([](auto& x) { x = std::decay_t<decltype(x)>{}; }, zero);
    return std::make_unique<TextAttribute>(cls, iid, std::move(zero));
}

} // namespace host
