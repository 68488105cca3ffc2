/*
 * Turns the edge strokes and the diagonal line of a cell into values and back. The edge classes
 * differ only in keyword and in the eight class ids given by their constructors; StrokeFields
 * pairs those ids with kinds, and the base class's WriteFields and ApplyFields work from the
 * result. The diagonal line has fixed ids and so uses a constant table with a ninth entry.
 * ParseStrokeValue stands apart: it reads a value into a plain struct and touches no table.
 */
#include "attributes/OvTEStrokeAttr.h"

#include "OvLocaleNumbers.h"
#include "attributes/OvTableValues.h"

namespace {

using Kind = OvTableCellAttr::FieldKind;
using Field = OvTableCellAttr::Field;

// The ids must arrive in the order of ClassIDs. The pair and the two colours take two tokens each
// and the other five fields one, which makes 5 + 3 * 2 = 11 tokens.
std::array<Field, 8> StrokeFields(const OvTEStrokeAttr::ClassIDs& c)
{
    return {{{c[0], Kind::kReal},
             {c[1], Kind::kPair},
             {c[2], Kind::kColor},
             {c[3], Kind::kReal},
             {c[4], Kind::kBool},
             {c[5], Kind::kColor},
             {c[6], Kind::kReal},
             {c[7], Kind::kBool}}};
}

// All eight parameters have the same integer type, so the compiler cannot catch two ids given in
// the wrong order.
OvTEStrokeAttr::ClassIDs StrokeIds(uint32_t weight, uint32_t type, uint32_t colour, uint32_t tint, uint32_t overprint,
                             uint32_t gapColour, uint32_t gapTint, uint32_t gapOverprint)
{
    return {host::ClassID{weight},    host::ClassID{type},      host::ClassID{colour},  host::ClassID{tint},
            host::ClassID{overprint}, host::ClassID{gapColour}, host::ClassID{gapTint}, host::ClassID{gapOverprint}};
}

// The diagonal line: the stroke fields, then whether it is on.
const std::array<Field, 9> kDiagonalFields = {{{host::ClassID{0xB6D8}, Kind::kReal},
                                               {host::ClassID{0xB6D9}, Kind::kPair},
                                               {host::ClassID{0xB6DA}, Kind::kColor},
                                               {host::ClassID{0xB6DB}, Kind::kReal},
                                               {host::ClassID{0xB6DC}, Kind::kBool},
                                               {host::ClassID{0x10424}, Kind::kColor},
                                               {host::ClassID{0x10413}, Kind::kReal},
                                               {host::ClassID{0x10435}, Kind::kBool},
                                               {host::ClassID{0xB6D7}, Kind::kBool}}};

} // namespace

std::optional<OvStrokeValue> ParseStrokeValue(const std::wstring& value)
{
    OvTableTokens t;
    SplitTableValue(value, t);
    // Counted after empty tokens are dropped: eleven fields with one empty colour text leave ten
    // tokens and give no result. A twelve-token diagonal value passes, and its last token is not
    // read.
    if (t.size() < 11) return std::nullopt;
    // "1:0:2:15:#FF0000:100:1:16:#000000:50:0" gives weight 1, type 0 and 2, colour 15 with tint
    // 100 and overprint on, then gap colour 16 with tint 50 and overprint off.
    OvStrokeValue v;
    v.weight = ParseDoubleInLocale(t[0].c_str(), "C");
    v.typeFirst = ParseIntStrict(t[1], "C");
    v.typeSecond = ParseIntStrict(t[2], "C");
    v.colorUID = ParseIntStrict(t[3], "C");
    v.colorText = t[4];
    v.tint = ParseDoubleInLocale(t[5].c_str(), "C");
    // An exact comparison: "true" or "01" reads as false without an error, while a bad number
    // throws.
    v.overprint = t[6] == L"1";
    v.gapColorUID = ParseIntStrict(t[7], "C");
    v.gapColorText = t[8];
    v.gapTint = ParseDoubleInLocale(t[9].c_str(), "C");
    v.gapOverprint = t[10] == L"1";
    return v;
}

OvTETStrokeAttr::OvTETStrokeAttr(OvStyle* owner)
    : OvTEStrokeAttr(owner, L"TETSTROKE", StrokeIds(0xB647, 0xB64F, 0xB64A, 0xB6AA, 0xB6BC, 0x10422, 0x10411, 0x10433))
{
}
OvTELStrokeAttr::OvTELStrokeAttr(OvStyle* owner)
    : OvTEStrokeAttr(owner, L"TELSTROKE", StrokeIds(0xB645, 0xB64D, 0xB649, 0xB6A8, 0xB6BA, 0x10420, 0x1040F, 0x10431))
{
}
OvTEBStrokeAttr::OvTEBStrokeAttr(OvStyle* owner)
    : OvTEStrokeAttr(owner, L"TEBSTROKE", StrokeIds(0xB648, 0xB650, 0xB64C, 0xB6AB, 0xB6BD, 0x10423, 0x10412, 0x10434))
{
}
OvTERStrokeAttr::OvTERStrokeAttr(OvStyle* owner)
    : OvTEStrokeAttr(owner, L"TERSTROKE", StrokeIds(0xB646, 0xB64E, 0xB64B, 0xB6A9, 0xB6BB, 0x10421, 0x10410, 0x10432))
{
}

bool OvTEStrokeAttr::Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                           xercesc::DOMNode* parent)
{
    return WriteStroke(mClasses, table, cell, document, parent);
}

bool OvTEStrokeAttr::Apply(const host::UIDRef& table, int32_t row, int32_t column)
{
    // Only a pending value is applied; the return below is the pending flag and not the result of
    // ApplyStroke.
    if (!IsPending()) return false;
    (void)ApplyStroke(table, GetLastValue(), row, column, mClasses);
    return IsPending();
}

bool OvTEStrokeAttr::WriteStroke(const ClassIDs& classes, const host::UIDRef& table, const host::GridAddress& cell,
                                 xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // The field table lives on the stack and is passed by pointer, so it is valid only for the
    // duration of the WriteFields call.
    const std::array<Field, 8> fields = StrokeFields(classes);
    return WriteFields(table, cell, fields.data(), fields.size(), document, parent);
}

bool OvTEStrokeAttr::ApplyStroke(const host::UIDRef& table, const std::wstring& value, int32_t row, int32_t column,
                                 const ClassIDs& classes)
{
    // Built from the classes passed in and not from mClasses, so the caller decides which stroke
    // the value goes to.
    const std::array<Field, 8> fields = StrokeFields(classes);
    return ApplyFields(table, row, column, value, fields.data(), fields.size());
}

bool OvTEDiagnalsLineAttr::Write(const host::UIDRef& table, const host::GridAddress& cell,
                                 xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    return WriteFields(table, cell, kDiagonalFields.data(), kDiagonalFields.size(), document, parent);
}

bool OvTEDiagnalsLineAttr::Apply(const host::UIDRef& table, int32_t row, int32_t column)
{
    // Twelve tokens are expected when a value is pending: the eleven of a stroke, then the on flag
    // from the ninth table entry.
    if (!IsPending()) return false;
    (void)ApplyFields(table, row, column, GetLastValue(), kDiagonalFields.data(), kDiagonalFields.size());
    return IsPending();
}
