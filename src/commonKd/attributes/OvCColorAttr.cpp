/*
 * Writes a run's colour and tint as one text and turns such a text back into two host attributes.
 * Write needs both values from the run; if either is missing the value text stays empty and the
 * base Write appends nothing. Apply splits the pending text, resolves the swatch against the
 * target document and adds colour and tint separately, so a tint can arrive without a colour.
 */
#include "attributes/OvCColorAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "document/TernStoryLookup.h"

#include "model/TextWorkspace.h"

#include <boost/tokenizer.hpp>

#include <cmath>
#include <vector>

namespace {
constexpr double kAutoTint = -9999;
constexpr double kTintTolerance = 1e-8;
// The bounds lie slightly outside 0 to 100, so a rounding error such as 100.000000001 still counts
// as in range.
constexpr double kTintMin = -1e-8;
constexpr double kTintMax = 100.00000001;

double ReadTint(const std::wstring& text)
{
    // The "C" locale fixes the decimal point whatever the user's locale; "auto" must match in
    // exact case.
    return text == L"auto" ? kAutoTint : ParseDoubleInLocale(text.c_str(), "C");
}
} // namespace

bool OvCColorAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const std::optional<host::AttrValue> colour = QueryRunAttribute(index, ovattr::kTextColor);
    const std::optional<host::AttrValue> tintValue = QueryRunAttribute(index, ovattr::kTint);
    const host::UIDValue* uid = colour ? std::get_if<host::UIDValue>(&*colour) : nullptr;
    const std::optional<double> tint = OvRealOf(tintValue ? &*tintValue : nullptr);
    if (uid && tint) {
        std::wstring text;
        if (uid->uid != host::kInvalidUID) {
            host::TextWorkspace* workspace = GetWorkspace();
            text = TernSwatchToHex(uid->uid, workspace ? workspace->GetRef() : host::UIDRef()) + L":" +
                   FormatInteger(static_cast<int32_t>(uid->uid)) + L":";
        }
        // Tested before the range, because -9999 lies below the minimum and would otherwise be
        // written as 100.
        if (std::fabs(*tint - kAutoTint) < kTintTolerance)
            text += L"auto";
        else if (*tint < kTintMin || *tint > kTintMax)
            text += L"100";
        else
            text += FormatReal(*tint);
        SetValueText(text);
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvCColorAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    using Tokens = boost::tokenizer<boost::char_separator<wchar_t>, std::wstring::const_iterator, std::wstring>;
    // Bound by reference because the tokenizer keeps iterators into this string, which must stay
    // alive and unchanged until the fields are copied.
    const std::wstring& pending = GetLastValue();
    // This separator drops empty fields, so positions shift: "#FF0000::50" gives two fields and 50
    // is read as the UID, not the tint.
    const Tokens tokens(pending, boost::char_separator<wchar_t>(L":"));
    const std::vector<std::wstring> fields(tokens.begin(), tokens.end());
    if (fields.size() == 1 && !fields[0].starts_with(L"#")) {
        // A tint alone, as written for text without a colour swatch.
        OvAddAttr(*list, ovattr::kTint, host::IID_ITEXTATTRREALNUMBER, ReadTint(fields[0]));
        return IsPending();
    }
    const std::wstring colour = fields.empty() ? std::wstring() : fields[0];
    const std::wstring uidText = fields.size() > 1 ? fields[1] : colour;
    const host::UID uid = ResolveSwatch(uidText, colour);
    if (uid != host::kInvalidUID) OvAddAttr(*list, ovattr::kTextColor, host::IID_ITEXTATTRUID, host::UIDValue{uid});
    const double tint = fields.size() > 2 ? ReadTint(fields[2]) : 0.0;
    OvAddAttr(*list, ovattr::kTint, host::IID_ITEXTATTRREALNUMBER, tint);
    return IsPending();
}
