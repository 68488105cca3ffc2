/*
 * Carries one real number between the host and a value text, with the member description choosing
 * the source, the scale or sign, and the "auto" word.
 */
#include "attributes/OvRealAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"

#include <cmath>

namespace {
constexpr double kSpecialTolerance = 1e-8;
}

bool OvRealAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    std::optional<double> value;
    bool autoLeading = false;
    if (mMember.scanner) {
        const std::optional<host::AttrValue> run = QueryRunAttribute(index, mMember.cls);
        value = OvRealOf(run ? &*run : nullptr);
    } else if (const host::CompleteTextStyle* style = QueryStyleAt(index)) {
        // Auto leading wins over any stored number, and only the leading class asks for it.
        autoLeading = mMember.cls == ovattr::kLeading && style->IsAutoLeading();
        value = OvGetReal(style, mMember.cls);
    }
    if (autoLeading) {
        SetValueText(L"auto");
    } else if (value) {
        // Subtracting from 0.0 instead of using unary minus keeps a zero from being written as
        // "-0". A negated member ignores its scale, here and in Apply.
        if (mMember.autoValue && std::fabs(*value - *mMember.autoValue) < kSpecialTolerance)
            SetValueText(L"auto");
        else
            SetValueText(FormatReal(mMember.negated ? 0.0 - *value : *value * mMember.scale));
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvRealAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    double value = 0;
    if (mMember.autoValue && GetLastValue() == L"auto") {
        value = *mMember.autoValue;
    } else {
        // Reading comes before adding, so a bad number adds nothing. With scale 100, "50" is
        // applied as 0.5.
        const double read = ParseDoubleInLocale(GetLastValue().c_str(), "C");
        value = mMember.negated ? 0.0 - read : read / mMember.scale;
    }
    OvAddAttr(*list, mMember.cls, host::IID_ITEXTATTRREALNUMBER, value);
    return IsPending();
}
