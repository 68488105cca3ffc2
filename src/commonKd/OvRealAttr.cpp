/*
 * Converts one real-valued attribute to keyword text and back, steered by the subclass's Member:
 * attribute class, scale, optional "auto" value and sign reversal.
 */
#include "OvRealAttr.h"

#include "OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"

#include <cmath>

namespace {
constexpr double kSpecialTolerance = 1e-8;
}

bool OvRealAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (std::optional<double> value = OvGetReal(QueryStyleAt(index), mMember.cls)) {
        // The special value is tested on the stored number, before scaling. Otherwise, with scale
        // 100, a stored 0.85 is written as 85.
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
        // The "C" locale keeps the decimal point independent of the user's settings.
        const double read = ParseDoubleInLocale(GetLastValue().c_str(), "C");
        // Reverses Write: 85 / 100 gives 0.85 again. A negated member ignores the scale in both
        // directions.
        value = mMember.negated ? 0.0 - read : read / mMember.scale;
    }
    OvAddAttr(*list, mMember.cls, OvValueKind::kReal, value);
    return IsPending();
}
