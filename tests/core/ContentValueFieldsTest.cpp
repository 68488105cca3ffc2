// The readers of colon-separated values in story-markup processing instructions.
#include "TernContentValueFields.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentValueFields, CharacterStyleAndListValues)
{
    // The name is the fourth field and is read whatever the first one says: ON is not the exact
    // lower-case on, so the flag is false, yet Heads Bold still comes back.
    const struct {
        std::wstring value;
        bool on;
        std::wstring name;
    } cpi[] = {
        {L"on::Heads Bold", true, L""}, // three fields: the name is never reached
        {L"on:7:x:Heads Bold", true, L"Heads Bold"},
        {L"ON:7:x:Heads Bold", false, L"Heads Bold"},
        {L"", false, L""},
    };
    for (const auto& c : cpi) {
        // Both start at the opposite of what the empty value expects, so that case passes only if
        // the parser writes both outputs.
        bool on = true;
        std::wstring name = L"stale";
        TernContentValueFields::ParseCPI(c.value, on, name);
        EXPECT_EQ(on, c.on) << c.value;
        EXPECT_EQ(name, c.name) << c.value;
    }

    // Kind 1 needs a readable number in the second field and a closing B or b; the other non-empty
    // values give 2. So n:3 closing with b gives 1 and 3, while n:x closing with B stays at 2.
    const struct {
        std::wstring value;
        int32_t kind, number;
    } pbn[] = {
        {L"n", 2, 99},                                          // one field: number unchanged
        {L"n:x:107634:abc:^#.:L:-1:1:2:3:B", 2, 99},            // second field a letter: stop
        {L"n:3:107634:abc:^#.:L:-1:1:2:3:b", 1, 3},             // letters code, no char style
        {L"n:4:107000:^#.:L:12:Emph:1:2:3:B", 1, 4},            // no letters code, char style
        {L"n:5:107000:^#.:L:12:Emph:1:2:3:N", 2, 5},
        {L"n:6:107671:abc:^#.:L:-1:1:2", 2, 6},                 // cut before the marker
        {L"", 0, 99},
    };
    for (const auto& c : pbn) {
        // Unlike the style parser, this one leaves its outputs alone for an empty value: the last
        // case expects these very start values back.
        int32_t kind = 0, number = 99;
        TernContentValueFields::ParsePBN(c.value, kind, number);
        EXPECT_EQ(kind, c.kind) << c.value;
        EXPECT_EQ(number, c.number) << c.value;
    }
}

TEST(ContentValueFields, TableValuesAreZeroWhereCutShortAndReportIt)
{
    // Reading ends at the first bad field and the rest become zero: 4.5 as the row count gives
    // four zeros although 2, 1 and 0 follow it. 99999999999 does not fit int32_t and counts as bad
    // instead of wrapping.
    const struct {
        std::wstring value;
        bool ok;
        int32_t rows, cols, header, footer;
    } tables[] = {
        {L"on:0:3:2:1:0", true, 3, 2, 1, 0},
        {L"on:0: 4 :2:1:0", true, 4, 2, 1, 0},
        {L"on:0:3:2", false, 3, 2, 0, 0},
        {L"on:0:4.5:2:1:0", false, 0, 0, 0, 0},
        {L"on:0:3:x:1:0", false, 3, 0, 0, 0},
        {L"on:0:99999999999:2:1:0", false, 0, 0, 0, 0},
    };
    for (const auto& c : tables) {
        int32_t rows = -7, cols = -7, header = -7, footer = -7;
        EXPECT_EQ(TernContentValueFields::ParseTableValue(c.value, rows, cols, header, footer), c.ok) << c.value;
        EXPECT_EQ(rows, c.rows) << c.value;
        EXPECT_EQ(cols, c.cols) << c.value;
        EXPECT_EQ(header, c.header) << c.value;
        EXPECT_EQ(footer, c.footer) << c.value;
    }

    // Fields two to five are top row, left column, row span and column span. The first case ends
    // at row 2 + 1 = 3 and column 1 + 2 = 3; without spans the ends equal the start.
    const struct {
        std::wstring value;
        bool ok;
        int32_t top, left, bottom, right;
    } cells[] = {
        {L"w:2:1:1:2", true, 2, 1, 3, 3},
        {L"w:2:1", false, 2, 1, 2, 1},
        {L"w:2:1:x:2", false, 2, 1, 2, 1},
        {L"w", false, 0, 0, 0, 0},
    };
    for (const auto& c : cells) {
        host::GridArea area{{9, 9}, {9, 9}};
        EXPECT_EQ(TernContentValueFields::ParseCellArea(c.value, area), c.ok) << c.value;
        EXPECT_EQ(area.topLeft.row, c.top) << c.value;
        EXPECT_EQ(area.topLeft.col, c.left) << c.value;
        EXPECT_EQ(area.topLeft.row + area.span.rows, c.bottom) << c.value;
        EXPECT_EQ(area.topLeft.col + area.span.cols, c.right) << c.value;
    }
}

TEST(ContentValueFields, RealsNeedThePointAndWholeFields)
{
    double a = 9, b = 9, c = 9, d = 9;
    EXPECT_TRUE(TernContentValueFields::ParseCellInsets(L"1.5:2: 3.25 :4", a, b, c, d));
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(c, 3.25);
    EXPECT_EQ(d, 4);
    // The decimal comma spoils the second field: the 1.5 before it is kept, and the well-formed 4
    // after it still becomes zero.
    EXPECT_FALSE(TernContentValueFields::ParseCellInsets(L"1.5:4,5:3:4", a, b, c, d));
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(TernContentValueFields::ParseCellInsets(L"1:2:3", a, b, c, d));

    int32_t column = 9;
    // Reals may use an exponent, so 1e3 is 1000, but the column must be a plain integer: 2.0 is
    // refused below.
    EXPECT_TRUE(TernContentValueFields::ParseColumnDimensions(L"2:100:0:1e3", column, a, b, c));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(c, 1000);
    EXPECT_FALSE(TernContentValueFields::ParseColumnDimensions(L"2.0:100:0:0", column, a, b, c));
    EXPECT_EQ(column, 0);

    int32_t row = 9, integer = 9;
    EXPECT_TRUE(TernContentValueFields::ParseRowDimensions(L"1:3:12.5:4:6", row, integer, a, b, c));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(integer, 3);
    EXPECT_EQ(a, 12.5);
    EXPECT_FALSE(TernContentValueFields::ParseRowDimensions(L"1:3.5:12:4:6", row, integer, a, b, c));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(integer, 0);
}

TEST(ContentValueFields, InsertionPointIdOnlyForKindOne)
{
    // Empty fields are skipped, so ::1::57: reads as kind 1 and id 57.
    const struct {
        std::wstring value;
        int32_t id;
    } cases[] = {{L"1:57", 57}, {L"2:57", 0}, {L"1", 0}, {L"1:5x", 0}, {L"x:57", 0}, {L"::1::57:", 57}};
    for (const auto& c : cases)
        EXPECT_EQ(TernContentValueFields::ParseInsPointId(c.value), c.id) << c.value;
}

} // namespace
