/*
 * Converts between a table of host settings and one ":"-joined text, the table deciding order,
 * number form and host interface. Write walks the rows at one position, builds the text field by
 * field and hands it to the base class's Write; Apply walks the same rows against the split text
 * and adds one typed attribute per pair. Fields are matched to rows by position only, so changing
 * the row order changes what already written values mean.
 */
#include "attributes/OvNumberFieldsAttr.h"

#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvValueFields.h"

namespace {
constexpr double kPercent = 100;

// Keeps the low 16 bits and reads them as signed: 65537 becomes 1 and 40000 becomes -25536.
int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF)); }
} // namespace

bool OvNumberFieldsAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const host::CompleteTextStyle* style = QueryStyleAt(index);
    std::wstring text;
    bool complete = style != nullptr;
    // The first row without a value ends the loop, and the text built so far is then dropped, so a
    // partial value is not set.
    for (size_t i = 0; complete && i < mRows.size(); ++i) {
        const Row& row = mRows[i];
        std::optional<host::AttrValue> run;
        if (row.overRun) run = QueryRunAttribute(index, row.cls);
        const host::AttrValue* value = row.overRun ? (run ? &*run : nullptr) : OvFindAttr(style, row.cls);
        const std::optional<double> real = OvRealOf(value);
        const std::optional<int32_t> integer = OvIntOf(value);
        if (i > 0) text += L":";
        switch (row.form) {
        case Form::kInteger:
            complete = integer.has_value();
            if (complete) text += FormatInteger(*integer);
            break;
        case Form::kReal:
        case Form::kPercent:
            complete = real.has_value();
            if (complete) text += FormatReal(row.form == Form::kPercent ? *real * kPercent : *real);
            break;
        case Form::kOneIsOn:
            complete = integer.has_value();
            if (complete) text += *integer == 1 ? L"1" : L"0";
            break;
        case Form::kNotOneIsOn:
            complete = integer.has_value();
            if (complete) text += *integer != 1 ? L"1" : L"0";
            break;
        case Form::kNonZeroIsOn:
            complete = integer.has_value();
            if (complete) text += *integer != 0 ? L"1" : L"0";
            break;
        }
    }
    if (complete) SetValueText(text);
    return OvAttributes::Write(index, document, parent);
}

bool OvNumberFieldsAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    // Empty fields vanish before the pairing, so later ones move up: "3::5" gives 3 to the first
    // row and 5 to the second.
    const std::vector<std::wstring> fields = OvSplitDroppingEmpty(GetLastValue(), L':');
    for (size_t i = 0; i < mRows.size() && i < fields.size(); ++i) {
        const Row& row = mRows[i];
        if (row.form == Form::kReal || row.form == Form::kPercent) {
            const double read = ParseDoubleInLocale(fields[i].c_str(), "C");
            OvAddAttr(*list, row.cls, row.iid, row.form == Form::kPercent ? read / kPercent : read);
            continue;
        }
        int32_t read = ParseIntStrict(fields[i], "C");
        // Undoes the inversion made by Write: "0" becomes 1 and "1" becomes 0.
        if (row.form == Form::kNotOneIsOn) read = Low16(read) == 0 ? 1 : 0;
        if (row.iid == host::IID_ITEXTATTRBOOLEAN)
            OvAddAttr(*list, row.cls, row.iid, Low16(read) != 0);
        else if (row.iid == host::IID_ITEXTATTRINT16)
            OvAddAttr(*list, row.cls, row.iid, Low16(read));
        else
            OvAddAttr(*list, row.cls, row.iid, read);
    }
    return IsPending();
}
