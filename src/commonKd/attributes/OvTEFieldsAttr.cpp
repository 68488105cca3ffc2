/*
 * Supplies the ordered field lists of four cell attributes and passes their writing and applying
 * to the shared field code of OvTableCellAttr. The order of a list is the order of the fields in
 * the value.
 */
#include "attributes/OvTEFieldsAttr.h"

namespace {
using Kind = OvTableCellAttr::FieldKind;
constexpr host::ClassID FieldClass(uint32_t id) { return host::ClassID{id}; }
} // namespace

// The colour takes two tokens, UID and text, so these three fields make a value of four tokens.
OvTEFillColorAttr::OvTEFillColorAttr(OvStyle* owner)
    : OvTEFieldsAttr(owner, L"TEFILLCOLOR", {{FieldClass(0xB63D), Kind::kColor}, {FieldClass(0xB63E), Kind::kReal}, {FieldClass(0xB639), Kind::kBool}})
{
}

OvTEInsetAttr::OvTEInsetAttr(OvStyle* owner)
    : OvTEFieldsAttr(owner, L"TEINSET",
                     {{FieldClass(0xB62B), Kind::kReal}, {FieldClass(0xB62C), Kind::kReal}, {FieldClass(0xB62D), Kind::kReal}, {FieldClass(0xB62E), Kind::kReal}})
{
}

OvTEFBaselineAttr::OvTEFBaselineAttr(OvStyle* owner)
    : OvTEFieldsAttr(owner, L"TEFBASELINE", {{FieldClass(0xB676), Kind::kInt}, {FieldClass(0xB6D2), Kind::kReal}})
{
}

OvTEVJustificationAttr::OvTEVJustificationAttr(OvStyle* owner)
    : OvTEFieldsAttr(owner, L"TEVJUSTIFICATION", {{FieldClass(0xB677), Kind::kInt}, {FieldClass(0xB678), Kind::kReal}})
{
}

bool OvTEFieldsAttr::Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                           xercesc::DOMNode* parent)
{
    return WriteFields(table, cell, mFields.data(), mFields.size(), document, parent);
}

bool OvTEFieldsAttr::Apply(const host::UIDRef& table, int32_t row, int32_t column)
{
    // Without a pending value GetLastValue is not consulted and the cell is left alone.
    if (!IsPending()) return false;
    (void)ApplyFields(table, row, column, GetLastValue(), mFields.data(), mFields.size());
    // The result of ApplyFields is discarded; callers get the pending flag as it stands
    // afterwards.
    return IsPending();
}
