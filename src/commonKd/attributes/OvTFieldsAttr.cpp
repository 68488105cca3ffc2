/*
 * Writes and applies table-wide attributes described by a layout of class and field type.
 * RenderFields queries the table for each entry and joins the texts, and Write keeps the result if
 * at least one attribute was found. ApplyOne walks the same layout, fills one list through the
 * taker for each type and applies it to the whole table in one call. A new field type needs a case
 * in InterfaceOf, FieldText and ApplyOne alike.
 */
#include "attributes/OvTFieldsAttr.h"

#include "OvNumberFormat.h"
#include "attributes/OvTableValues.h"
#include "document/TernStoryLookup.h"

#include "model/TableAttrModifier.h"
#include "model/TextWorkspace.h"

namespace {

// The interface decides which type the queried value holds, so it must agree with what FieldText
// extracts. Colours share the UID interface because a swatch UID is what is stored.
host::InterfaceID InterfaceOf(OvTFieldsAttr::FieldType type)
{
    switch (type) {
    case OvTFieldsAttr::FieldType::kInt: return ovtable::kInt;
    case OvTFieldsAttr::FieldType::kCode: return ovtable::kCode;
    case OvTFieldsAttr::FieldType::kUid:
    case OvTFieldsAttr::FieldType::kColor: return ovtable::kUid;
    case OvTFieldsAttr::FieldType::kBool: return ovtable::kBool;
    case OvTFieldsAttr::FieldType::kReal: return ovtable::kReal;
    case OvTFieldsAttr::FieldType::kPair: return ovtable::kPair;
    }
    return ovtable::kInt;
}

// The field's text; empty tokens (one, or two for a pair or colour) when `value` is null.
std::wstring FieldText(OvTFieldsAttr::FieldType type, const host::AttrValue* value, const host::UIDRef& workspace)
{
    using T = OvTFieldsAttr::FieldType;
    // Keeps the token count fixed. An integer 3, a missing pair and a true boolean join to
    // "3:::1", which still splits into four tokens.
    if (!value) return type == T::kPair || type == T::kColor ? L":" : L"";
    switch (type) {
    case T::kInt:
    case T::kCode: return FormatInteger(std::get<int32_t>(*value));
    case T::kUid: return FormatInteger(static_cast<int32_t>(std::get<host::UIDValue>(*value).uid));
    case T::kBool: return std::get<bool>(*value) ? L"1" : L"0";
    case T::kReal: return FormatReal(std::get<double>(*value));
    case T::kPair: {
        const host::IntPair& p = std::get<host::IntPair>(*value);
        return FormatInteger(p.first) + L":" + FormatInteger(p.second);
    }
    case T::kColor: return OvColorFieldText(std::get<host::UIDValue>(*value).uid, workspace);
    }
    return L"";
}

} // namespace

std::wstring OvTFieldsAttr::RenderFields(const host::TableAttrAccessor& accessor, bool trailingSeparator,
                                         int* given) const
{
    host::TextWorkspace* workspace = GetWorkspace();
    // Without a workspace the colour text is requested with a default reference.
    const host::UIDRef ref = workspace ? workspace->GetRef() : host::UIDRef();
    std::wstring out;
    *given = 0;
    for (size_t i = 0; i < mLayout.size(); ++i) {
        const host::AttrValue* value = accessor.QueryTable(mLayout[i].cls, InterfaceOf(mLayout[i].type));
        // Counts attributes, not tokens, so a pair or colour adds one.
        if (value) ++*given;
        // Added even when the entry's text is empty, which keeps later fields in their places.
        if (i) out += L':';
        out += FieldText(mLayout[i].type, value, ref);
    }
    if (trailingSeparator) out += L':';
    return out;
}

bool OvTFieldsAttr::Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (const std::optional<host::TableAttrAccessor> accessor = host::TableAttrAccessor::Query(table)) {
        int given = 0;
        std::wstring text = RenderFields(*accessor, false, &given);
        // If no attribute was found the text is nothing but separators, so the value stays empty.
        if (given) SetValueText(text);
    }
    return OvAttributes::Write(0, document, parent);
}

bool OvTFieldsAttr::ApplyOne(const host::UIDRef& table, const std::wstring& value)
{
    // Tested before parsing, so a table without a modifier gives false even for a malformed value.
    if (!host::TableAttrModifier::Query(table)) return false;
    OvTableTokens tokens;
    // Empty tokens stand for attributes missing at writing; dropping them would turn "3:::1" into
    // "3:1" and give the 1 to the wrong field.
    SplitTableValueKeepEmpty(value, tokens);
    host::AttributeBossList list;
    // The takers must run in layout order, since each one starts at the token after those of the
    // field before.
    for (const Field& field : mLayout) {
        switch (field.type) {
        case FieldType::kInt: TakeIntField(list, tokens, field.cls); break;
        case FieldType::kCode: TakeCodeField(list, tokens, field.cls); break;
        case FieldType::kUid: TakeUidField(list, tokens, field.cls, table.db); break;
        case FieldType::kBool: TakeBoolField(list, tokens, field.cls); break;
        case FieldType::kReal: TakeRealField(list, tokens, field.cls); break;
        case FieldType::kPair: TakeIntPairField(list, tokens, field.cls); break;
        case FieldType::kColor: TakeColorField(list, tokens, field.cls, *this); break;
        }
    }
    return ApplyToTable(table, list);
}
