// The filter operators: their ids (shared by the editors, the filter form, the stored
// filters and the server's filter parameters) and the table the operator combo offers,
// in its order, each with the editor type bits it suits.
#pragma once

#include <cstdint>

namespace ternfilter {

enum Operator : int32_t {
    kUnused = 19,
    kEqual = 6,
    kDistinct = 9,
    kContain = 12,
    kStartsWith = 13,
    kEndsWith = 16,
    kBetween = 10,
    kLessOrEqual = 18,
    kLess = 8,
    kGreater = 7,
    kGreaterOrEqual = 17,
};

// Type bits the editors give their operator combo.
enum TypeBits : uint16_t {
    kTextBits = 0x01,    // text, UTF-8 text, several choices
    kNumberBits = 0x04,  // integer, decimal
    kDateBits = 0x08,    // date, colour
    kChoiceBits = 0x10,  // choice
    kPathBits = 0x20,    // path
    kBooleanBits = 0x40, // boolean
};

struct OperatorRow {
    const wchar_t* text; // English; translated when the combo is filled
    uint16_t mask;       // offered when (mask & bits) == bits
    uint16_t id;
};

inline constexpr OperatorRow kFilterOperators[] = {
    {L"Unused", 0x7F, kUnused},         {L"Equal", 0x7F, kEqual},        {L"Distinct", 0x7F, kDistinct},
    {L"Contain", 0x01, kContain},       {L"Starts With", 0x01, kStartsWith}, {L"Ends With", 0x01, kEndsWith},
    {L"Between", 0x0E, kBetween},       {L"<=", 0x0E, kLessOrEqual},     {L"<", 0x0E, kLess},
    {L">", 0x0E, kGreater},             {L">=", 0x0E, kGreaterOrEqual},
};

// Whether the operator is one of the table's.
inline bool IsKnownOperator(int32_t id)
{
    for (const OperatorRow& row : kFilterOperators)
        if (row.id == id)
            return true;
    return false;
}

} // namespace ternfilter
