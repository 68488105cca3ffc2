/*
 * Reads size, family and face name out of the attribute set once, at construction, and answers
 * later questions from those members or by lookup in the kept set.
 */
#include "model/CompleteTextStyle.h"
#include "model/FontFamily.h"

namespace host {

CompleteTextStyle::CompleteTextStyle(Database* db, AttributeSet attrs) : mAttrs(std::move(attrs))
{
    if (auto* d = Get<double>(kTextAttrPointSizeBoss)) mSize = *d;
    if (auto* u = Get<UIDValue>(kTextAttrFontUIDBoss))
        if (auto* fam = db ? db->Get<FontFamily>(u->uid) : nullptr) mFamily = fam->GetName();
    if (auto* s = Get<std::wstring>(kTextAttrFontStyleBoss)) mFace = *s;
    // Without a family name nothing is looked up, so the font stays null and counts as missing.
    if (!mFamily.empty()) mFont = FontManager::Get().FindFace(mFamily, mFace);
}

const AttrValue* CompleteTextStyle::Find(ClassID cls) const
{
    auto it = mAttrs.find(cls);
    return it == mAttrs.end() ? nullptr : &it->second;
}

bool CompleteTextStyle::IsAutoLeading() const
{
    const double* d = Get<double>(kTextAttrLeadingBoss);
    // Any negative leading counts as auto, not just -1.
    return !d || *d < 0;
}

double CompleteTextStyle::BaselineShift() const
{
    const double* d = Get<double>(kTextAttrBaselineShiftBoss);
    return d ? *d : 0;
}

int32_t CompleteTextStyle::StyleBits() const
{
    return mFont ? mFont->styleBits : FontManager::StyleBitsOfName(mFace);
}

} // namespace host
