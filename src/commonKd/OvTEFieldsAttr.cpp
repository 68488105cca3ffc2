/*
 * Describes table cell keywords as tables of fields, each a host attribute class with its value
 * kind. The constructors supply the tables, and the shared Write and Apply pass them to the field
 * routines of the cell attribute base. A keyword of this sort therefore needs a constructor and no
 * conversion code of its own.
 */
#include "OvTEFieldsAttr.h"

namespace {
using Kind = OvTableCellAttr::FieldKind;
constexpr host::ClassID C(uint32_t id) { return host::ClassID{id}; }
} // namespace

OvTEFillColorAttr::OvTEFillColorAttr(OvStyle* owner)
    : OvTEFieldsAttr(owner, L"TEFILLCOLOR", {{C(0xB63D), Kind::kColor}, {C(0xB63E), Kind::kReal}, {C(0xB639), Kind::kBool}})
{
}

OvTEInsetAttr::OvTEInsetAttr(OvStyle* owner)
    : OvTEFieldsAttr(owner, L"TEINSET",
                     {{C(0xB62B), Kind::kReal}, {C(0xB62C), Kind::kReal}, {C(0xB62D), Kind::kReal}, {C(0xB62E), Kind::kReal}})
{
}

OvTEFBaselineAttr::OvTEFBaselineAttr(OvStyle* owner)
    : OvTEFieldsAttr(owner, L"TEFBASELINE", {{C(0xB676), Kind::kInt}, {C(0xB6D2), Kind::kReal}})
{
}

OvTEVJustificationAttr::OvTEVJustificationAttr(OvStyle* owner)
    : OvTEFieldsAttr(owner, L"TEVJUSTIFICATION", {{C(0xB677), Kind::kInt}, {C(0xB678), Kind::kReal}})
{
}

bool OvTEFieldsAttr::Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                           xercesc::DOMNode* parent)
{
    // Write and Apply pass the same array, so changing the order or kind of a field affects both
    // directions.
    return WriteFields(table, cell, mFields.data(), mFields.size(), document, parent);
}

bool OvTEFieldsAttr::Apply(const host::UIDRef& table, int32_t row, int32_t column)
{
    if (!IsPending()) return false;
    (void)ApplyFields(table, row, column, GetLastValue(), mFields.data(), mFields.size());
    return IsPending();
}
