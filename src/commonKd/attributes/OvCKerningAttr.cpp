/*
 * Turns a run's kerning value and kerning method into one text and back. Write needs both host
 * values and otherwise leaves the text empty; either way it ends in the base class's Write. Apply
 * takes the pending text apart and adds both values to the list. The host amount is a thousandth
 * of the written one, so -0.04 becomes -40 in the text and -0.04 again when applied.
 */
#include "attributes/OvCKerningAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"

#include <boost/tokenizer.hpp>

#include <cmath>
#include <vector>

namespace {
// Write turns this value and the one below into "auto", but Apply sets only this one, so a host
// value of -9999 comes back as 100000000.
constexpr double kAutoKerning = 100000000;
constexpr double kAutoKerningOther = -9999;
constexpr double kKerningTolerance = 1e-8;
} // namespace

bool OvCKerningAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const std::optional<host::AttrValue> methodValue = QueryRunAttribute(index, ovattr::kKerningMethod);
    const std::optional<host::AttrValue> kerningValue = QueryRunAttribute(index, ovattr::kKerningValue);
    const host::ClassID* method = methodValue ? std::get_if<host::ClassID>(&*methodValue) : nullptr;
    const std::optional<double> value = OvRealOf(kerningValue ? &*kerningValue : nullptr);
    if (method && value) {
        std::wstring text;
        if (std::fabs(*value - kAutoKerningOther) < kKerningTolerance ||
            std::fabs(*value - kAutoKerning) < kKerningTolerance)
            text = L"auto:";
        else
            text = FormatReal(*value * 1000) + L":";
        text += *method == ovattr::kOpticalKerning ? L"optical" : L"metrics";
        SetValueText(text);
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvCKerningAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    using Tokens = boost::tokenizer<boost::char_separator<wchar_t>, std::wstring::const_iterator, std::wstring>;
    const std::wstring& pending = GetLastValue();
    const Tokens tokens(pending, boost::char_separator<wchar_t>(L":"));
    const std::vector<std::wstring> fields(tokens.begin(), tokens.end());
    const std::wstring amount = fields.empty() ? std::wstring() : fields[0];
    // The number is parsed before anything is added, so a text that cannot be read leaves the list
    // as it was.
    const double value = amount == L"auto" ? kAutoKerning : ParseDoubleInLocale(amount.c_str(), "C") / 1000;
    const host::ClassID method =
        fields.size() > 1 && fields[1] == L"optical" ? ovattr::kOpticalKerning : ovattr::kMetricsKerning;
    OvAddAttr(*list, ovattr::kKerningValue, host::IID_ITEXTATTRREALNUMBER, value);
    OvAddAttr(*list, ovattr::kKerningMethod, host::IID_ITEXTATTRCLASSID, method);
    return IsPending();
}
