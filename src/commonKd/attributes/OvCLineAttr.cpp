/*
 * Writes and reads the colon-separated text of a line on the text, with the host classes given at
 * construction deciding which line is meant. Write asks IsOn for the switch and, when it is on,
 * OnText for the remaining fields. Apply adds the switch first and goes on to the other fields
 * only for a line that is on. The two agree on field positions, so a change to the order in OnText
 * needs the same change in Apply.
 */
#include "attributes/OvCLineAttr.h"

#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvValueFields.h"
#include "document/TernStoryLookup.h"

#include "model/TextWorkspace.h"

#include <cmath>
#include <vector>

namespace {
constexpr double kAutoLine = -9999;
constexpr double kLineTolerance = 1e-8;
// The range is widened by 1e-8 at both ends, so rounding noise around 0 or 100 still counts as
// inside; a tint of -1 is outside and is written as 100.
constexpr double kLineTintMin = -1e-8;
constexpr double kLineTintMax = 100.00000001;

std::wstring LineAmountText(double v)
{
    return std::fabs(v - kAutoLine) < kLineTolerance ? std::wstring(L"auto") : FormatReal(v);
}

std::wstring LineTintText(double t)
{
    return t < kLineTintMin || t > kLineTintMax ? std::wstring(L"100") : FormatReal(t);
}

} // namespace

bool OvCLineAttr::IsOn(const host::CompleteTextStyle& style) const
{
    const std::optional<int32_t> value = OvGetInt(&style, mOnClass);
    return value && *value == 1;
}

std::wstring OvCLineAttr::OnText(int32_t index) const
{
    auto real = [&](host::ClassID cls) {
        const std::optional<host::AttrValue> v = QueryRunAttribute(index, cls);
        return OvRealOf(v ? &*v : nullptr);
    };
    // Yields nothing both when the attribute is absent and when it holds another type; uidOf below
    // does the same.
    auto flag = [&](host::ClassID cls) -> std::optional<bool> {
        const std::optional<host::AttrValue> v = QueryRunAttribute(index, cls);
        const bool* b = v ? std::get_if<bool>(&*v) : nullptr;
        return b ? std::optional<bool>(*b) : std::nullopt;
    };
    auto uidOf = [&](host::ClassID cls) -> std::optional<host::UID> {
        const std::optional<host::AttrValue> v = QueryRunAttribute(index, cls);
        const host::UIDValue* u = v ? std::get_if<host::UIDValue>(&*v) : nullptr;
        return u ? std::optional<host::UID>(u->uid) : std::nullopt;
    };
    const std::optional<double> weight = real(mClasses.weight), offset = real(mClasses.offset);
    const std::optional<double> tint = real(mClasses.tint), gapTint = real(mClasses.gapTint);
    const std::optional<bool> overprint = flag(mClasses.overprint), gapOverprint = flag(mClasses.gapOverprint);
    std::optional<host::UID> colour = uidOf(mClasses.colour);
    // An invalid UID means the line has no colour of its own, so the text colour takes its place.
    // An absent colour attribute is not replaced and makes the whole result empty.
    if (colour && *colour == host::kInvalidUID) colour = uidOf(ovattr::kTextColor);
    // The type must be present although its value is not used: the text carries a fixed 0 for it.
    if (!weight || !offset || !QueryRunAttribute(index, mClasses.type) || !colour || !tint || !overprint || !gapTint ||
        !gapOverprint)
        return std::wstring();
    std::wstring colourText;
    if (*colour != host::kInvalidUID) {
        host::TextWorkspace* workspace = GetWorkspace();
        colourText = TernSwatchToHex(*colour, workspace ? workspace->GetRef() : host::UIDRef());
    }
    // Apply finds its values by index (1, 2, 5, 6, 8 and 9), so an empty colour must still keep
    // its colons.
    return L"on:" + LineAmountText(*weight) + L":" + LineAmountText(*offset) + L":0:" + colourText + L":" +
           LineTintText(*tint) + L":" + (*overprint ? L"1" : L"0") + L":#000000:" + LineTintText(*gapTint) + L":" +
           (*gapOverprint ? L"1" : L"0");
}

bool OvCLineAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    // Without a scanner or a style the text stays empty, which is not the same as "off".
    const host::CompleteTextStyle* style = QueryComposeScanner() ? QueryStyleAt(index) : nullptr;
    if (style) SetValueText(IsOn(*style) ? OnText(index) : std::wstring(L"off"));
    return OvAttributes::Write(index, document, parent);
}

bool OvCLineAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    // Empty fields have to be kept to hold the later ones in place: in "on:1::0" the type is at
    // index 3, and dropping the gap would move it to the offset's index 2.
    const std::vector<std::wstring> fields = OvSplitKeepingEmpty(GetLastValue(), L':');
    const bool on = fields[0] == L"on";
    // The added value's type goes with the interface: a bool for the boolean one, an int32_t for
    // the underline mode.
    if (mOnInterface == host::IID_ITEXTATTRBOOLEAN)
        OvAddAttr(*list, mOnClass, mOnInterface, on);
    else
        OvAddAttr(*list, mOnClass, mOnInterface, int32_t(on ? 1 : 0));
    if (!on) return IsPending();
    // The field at `i` when present and not empty.
    auto field = [&](size_t i) -> const std::wstring* {
        return i < fields.size() && !fields[i].empty() ? &fields[i] : nullptr;
    };
    // For weight and offset "auto" adds nothing to the list, not even the -9999 it was written
    // from. For a tint the word is not special and goes to the number parser.
    auto addReal = [&](size_t i, host::ClassID cls, bool autoAllowed) {
        const std::wstring* text = field(i);
        if (!text || (autoAllowed && *text == L"auto")) return;
        OvAddAttr(*list, cls, host::IID_ITEXTATTRREALNUMBER, ParseDoubleInLocale(text->c_str(), "C"));
    };
    auto addFlag = [&](size_t i, host::ClassID cls) {
        if (const std::wstring* text = field(i)) OvAddAttr(*list, cls, host::IID_ITEXTATTRBOOLEAN, *text == L"1");
    };
    addReal(1, mClasses.weight, true);
    addReal(2, mClasses.offset, true);
    addReal(5, mClasses.tint, false);
    addFlag(6, mClasses.overprint);
    addReal(8, mClasses.gapTint, false);
    addFlag(9, mClasses.gapOverprint);
    return IsPending();
}
