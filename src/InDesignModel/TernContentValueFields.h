// Readers of the colon-separated values of story-markup processing instructions.
//
// A value splits at ':' into fields; empty fields do not count. Integers and reals are
// read in the "C" locale (surrounding white space allowed, nothing else). Each reader
// stops at the first missing or invalid field: what it read before stays written, what
// follows keeps the value the reader started from. The outputs of the table readers start
// at 0 (the area at an empty one) so that a value cut short never leaves garbage; their
// result tells whether every field they use was there and valid.
#pragma once

#include "model/Tables.h"

#include <cstdint>
#include <string>

class TernContentValueFields {
public:
    // "CPI": field 1 "on" (exactly) sets `on`; field 4 is the style name. `on` and `name`
    // start false and empty.
    static void ParseCPI(const std::wstring& value, bool& on, std::wstring& name);

    // "PBN": any field makes `listKind` 2; field 2 is the list number; the bullet marker
    // ("B", case ignored) past the numbering format's fields makes `listKind` 1. The two
    // outputs keep their values until the fields that set them are reached.
    static void ParsePBN(const std::wstring& value, int32_t& listKind, int32_t& listNumber);

    // "TABLE": fields 3 to 6 are body rows, columns, header rows and footer rows.
    [[nodiscard]] static bool ParseTableValue(const std::wstring& value, int32_t& bodyRows, int32_t& columns,
                                              int32_t& headerRows, int32_t& footerRows);

    // "TABLECELL": fields 2 to 5 are row, column, row span and column span; the area is
    // [row, row + row span) x [column, column + column span) with what was read (0 for the
    // rest), also when the value was cut short.
    [[nodiscard]] static bool ParseCellArea(const std::wstring& value, host::GridArea& area);

    // "TEINSET": the four insets, fields 1 to 4.
    [[nodiscard]] static bool ParseCellInsets(const std::wstring& value, double& first, double& second,
                                              double& third, double& fourth);

    // "TCDIMENSIONS": column index, then three reals.
    [[nodiscard]] static bool ParseColumnDimensions(const std::wstring& value, int32_t& column, double& first,
                                                    double& second, double& third);

    // "TRDIMENSIONS": row index, one integer, then three reals.
    [[nodiscard]] static bool ParseRowDimensions(const std::wstring& value, int32_t& row, int32_t& integer,
                                                 double& first, double& second, double& third);

    // "TernINSPOINT": the id of field 2 when field 1 is 1; otherwise (or on a missing or
    // invalid field) 0.
    static int32_t ParseInsPointId(const std::wstring& value);
};
