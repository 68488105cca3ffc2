/*
 * Builds the field layouts of six table attributes from three shared tables. Each table row names
 * a field type with its column class and its row class, and Pick keeps one of the two, so the
 * column and row attributes of a pair have the same types in the same order. The constructors hand
 * the result and a keyword to the base, which does the reading and writing. Row order is token
 * order: moving a row changes how a value is read.
 */
#include "attributes/OvTPatternAttrs.h"

namespace {

using T = OvTFieldsAttr::FieldType;
using Layout = std::vector<OvTFieldsAttr::Field>;

// The column and row forms of one layout differ only in their classes.
struct Row {
    T type;
    uint32_t column, row;
};

// Turns the shared rows into one layout: {kInt, 0xB698, 0xB696} becomes class 0xB698 when `column`
// is true and 0xB696 when it is false.
Layout Pick(std::initializer_list<Row> rows, bool column)
{
    Layout out;
    for (const Row& r : rows) out.push_back({r.type, host::ClassID{column ? r.column : r.row}});
    return out;
}

// Two integers, then two groups of colour, integer, bool and real. A colour takes two tokens, so
// the groups start at tokens 2 and 7, counted from 0.
Layout FillPattern(bool column)
{
    return Pick({{T::kInt, 0xB698, 0xB696},
                 {T::kInt, 0xB697, 0xB695},
                 {T::kColor, 0xB67F, 0xB67B},
                 {T::kInt, 0xB681, 0xB67D},
                 {T::kBool, 0xB6C4, 0xB6C2},
                 {T::kReal, 0xB6B2, 0xB6B0},
                 {T::kColor, 0xB680, 0xB67C},
                 {T::kInt, 0xB682, 0xB67E},
                 {T::kBool, 0xB6C5, 0xB6C3},
                 {T::kReal, 0xB6B3, 0xB6B1}},
                column);
}

// Two integers, then two groups of nine fields with the same types. Two colours and a pair make
// each group twelve tokens long: 2 + 12 + 12 = 26.
Layout StrokePattern(bool column)
{
    return Pick({{T::kInt, 0xB6E5, 0xB6E3},
                 {T::kInt, 0xB6E4, 0xB6E2},
                 {T::kColor, 0xB68A, 0xB684},
                 {T::kInt, 0xB68C, 0xB686},
                 {T::kColor, 0x1042F, 0x1042D},
                 {T::kBool, 0x10440, 0x1043E},
                 {T::kReal, 0x1041E, 0x1041C},
                 {T::kBool, 0xB6C8, 0xB6C6},
                 {T::kReal, 0xB6B6, 0xB6B4},
                 {T::kPair, 0xB68E, 0xB688},
                 {T::kReal, 0xB692, 0xB690},
                 {T::kColor, 0xB68B, 0xB685},
                 {T::kInt, 0xB68D, 0xB687},
                 {T::kColor, 0x10430, 0x1042E},
                 {T::kBool, 0x10441, 0x1043F},
                 {T::kReal, 0x1041F, 0x1041D},
                 {T::kBool, 0xB6C9, 0xB6C7},
                 {T::kReal, 0xB6B7, 0xB6B5},
                 {T::kPair, 0xB68F, 0xB689},
                 {T::kReal, 0xB693, 0xB691}},
                column);
}

Layout Stroke(bool column)
{
    return Pick({{T::kColor, 0xB638, 0xB635},
                 {T::kColor, 0x10428, 0x10427},
                 {T::kBool, 0x10439, 0x10438},
                 {T::kReal, 0x10417, 0x10416},
                 {T::kBool, 0xB6CB, 0xB6CA},
                 {T::kReal, 0xB6B9, 0xB6B8},
                 {T::kPair, 0xB660, 0xB65F},
                 {T::kReal, 0xB637, 0xB634}},
                column);
}

} // namespace

OvTColFillPatternAttr::OvTColFillPatternAttr(OvStyle* owner) : OvTFieldsAttr(owner, L"TCOLFILLPTN", FillPattern(true)) {}
OvTRowFillPatternAttr::OvTRowFillPatternAttr(OvStyle* owner) : OvTFieldsAttr(owner, L"TROWFILLPTN", FillPattern(false)) {}
OvTColStokePatternAttr::OvTColStokePatternAttr(OvStyle* owner)
    : OvTFieldsAttr(owner, L"TCOLSTROKEPTN", StrokePattern(true))
{
}
OvTRowStrokePatternAttr::OvTRowStrokePatternAttr(OvStyle* owner)
    : OvTFieldsAttr(owner, L"TROWSTROKEPTN", StrokePattern(false))
{
}
OvTColStrokeAttr::OvTColStrokeAttr(OvStyle* owner) : OvTFieldsAttr(owner, L"TCOLSTROKE", Stroke(true)) {}
OvTRowStokeAttr::OvTRowStokeAttr(OvStyle* owner) : OvTFieldsAttr(owner, L"TROWSTROKE", Stroke(false)) {}
