/*
 * Writes cell settings as one value and applies them by taking tokens field by field. The priority
 * and property values are written by WriteFields from a fixed table, the gradient by
 * AppendGradientField. Each Apply checks the pending flag and the modifier, splits the last value,
 * lets the takers fill one list and hands that to ApplyToCell. Each taker continues where the one
 * before it stopped, so the order of the calls has to match the order of writing.
 */
#include "attributes/OvTESettingsAttrs.h"

#include "attributes/OvTableValues.h"

#include "model/TableAttrAccessor.h"
#include "model/TableAttrModifier.h"

#include <array>

namespace {
using Kind = OvTableCellAttr::FieldKind;
using Field = OvTableCellAttr::Field;
constexpr host::ClassID SettingsClass(uint32_t id) { return host::ClassID{id}; }

// The kinds here serve WriteFields alone. Apply uses just the class of an entry and names its
// taker by hand, so changing a kind means changing the taker too.
const std::array<Field, 6> kPriorityFields = {{{SettingsClass(0xB6FB), Kind::kInt},
                                              {SettingsClass(0xB6FC), Kind::kInt},
                                              {SettingsClass(0xB6F9), Kind::kInt},
                                              {SettingsClass(0xB6FA), Kind::kInt},
                                              {SettingsClass(0xB6D5), Kind::kBool},
                                              {SettingsClass(0xB6D6), Kind::kBool}}};
const std::array<Field, 5> kPropertyFields = {{{SettingsClass(0xB675), Kind::kReal},
                                              {SettingsClass(0xB6E1), Kind::kInt},
                                              {SettingsClass(0xB630), Kind::kCode},
                                              {SettingsClass(0xB6DE), Kind::kBool},
                                              {SettingsClass(0x10463), Kind::kUid}}};
} // namespace

bool OvTEPrioriyAttr::Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                            xercesc::DOMNode* parent)
{
    return WriteFields(table, cell, kPriorityFields.data(), kPriorityFields.size(), document, parent);
}

bool OvTEPrioriyAttr::Apply(const host::UIDRef& table, int32_t row, int32_t column)
{
    if (!IsPending()) return false;
    // The modifier serves only as a test here; without one the value is not even parsed.
    if (!host::TableAttrModifier::Query(table)) return IsPending();
    OvTableTokens tokens;
    SplitTableValue(GetLastValue(), tokens);
    host::AttributeBossList list;
    // From "1:2:3:4:0:1" the loop takes 1 to 4, and the two boolean takers get 0 and 1.
    for (int i = 0; i < 4; ++i) TakeIntField(list, tokens, kPriorityFields[i].cls);
    TakeBoolField(list, tokens, kPriorityFields[4].cls);
    TakeBoolField(list, tokens, kPriorityFields[5].cls);
    (void)ApplyToCell(table, row, column, list);
    return IsPending();
}

bool OvTEPropertyAttr::Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                             xercesc::DOMNode* parent)
{
    return WriteFields(table, cell, kPropertyFields.data(), kPropertyFields.size(), document, parent);
}

bool OvTEPropertyAttr::Apply(const host::UIDRef& table, int32_t row, int32_t column)
{
    if (!IsPending()) return false;
    if (!host::TableAttrModifier::Query(table)) return IsPending();
    OvTableTokens tokens;
    SplitTableValue(GetLastValue(), tokens);
    // The list is local and is applied only after the last taker returns, so a throw on a bad
    // token leaves the cell unchanged.
    host::AttributeBossList list;
    TakeRealField(list, tokens, kPropertyFields[0].cls);
    TakeIntField(list, tokens, kPropertyFields[1].cls);
    TakeCodeField(list, tokens, kPropertyFields[2].cls);
    TakeBoolField(list, tokens, kPropertyFields[3].cls);
    // A UID has meaning only within one database, so the taker is given the table's own to check
    // it against.
    TakeUidField(list, tokens, kPropertyFields[4].cls, table.db);
    (void)ApplyToCell(table, row, column, list);
    return IsPending();
}

bool OvTEGradientAttr::Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                             xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (const std::optional<host::TableAttrAccessor> accessor = host::TableAttrAccessor::Query(table)) {
        // Starts empty because the gradient text is appended to it; whatever it then holds becomes
        // the value.
        std::wstring text;
        AppendGradientField(*accessor, cell, mClass, text, false);
        SetValueText(text);
    }
    return OvAttributes::Write(0, document, parent);
}

bool OvTEGradientAttr::Apply(const host::UIDRef& table, int32_t row, int32_t column)
{
    if (!IsPending()) return false;
    if (!host::TableAttrModifier::Query(table)) return IsPending();
    OvTableTokens tokens;
    SplitTableValue(GetLastValue(), tokens);
    host::AttributeBossList list;
    // One taker covers all the gradient's numbers because they belong to a single attribute, whose
    // class mClass selects fill or stroke.
    TakeGradientField(list, tokens, mClass);
    (void)ApplyToCell(table, row, column, list);
    return IsPending();
}
