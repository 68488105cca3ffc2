/*
 * Converts gradient geometry between stored fractions of a reference rectangle and its
 * coordinates, and supplies the zero defaults of the table attribute classes. Build expands groups
 * of class numbers into one list, TableAttrDefaults keeps that list, and FindTableAttrDefault
 * searches it through an index by level and class. The index points into the list, so the list
 * must not change once it is built.
 */
#include "model/TableAttrClasses.h"

#include <algorithm>

namespace host {

PMPoint GradientAccess::GetCenter(const GradientGeometry& g, const PMRect& ref)
{
    // The stored centre is a fraction of the rectangle: x 0.25 with left 10 and width 200 gives 10
    // + 50 = 60.
    return {ref.left + g.center.x * ref.Width(), ref.top + g.center.y * ref.Height()};
}
double GradientAccess::GetAngle(const GradientGeometry& g) { return g.angle; }
// Lengths scale by the width alone, whatever the height: 0.5 at width 200 is 100. SetLength
// divides by the same width, so the two must change together.
double GradientAccess::GetLength(const GradientGeometry& g, const PMRect& ref) { return g.length * ref.Width(); }
double GradientAccess::GetHiliteAngle(const GradientGeometry& g) { return g.hiliteAngle; }
double GradientAccess::GetHiliteLength(const GradientGeometry& g, const PMRect& ref)
{
    return g.hiliteLength * ref.Width();
}

void GradientAccess::SetCenter(GradientGeometry& g, PMPoint center, const PMRect& ref)
{
    // A degenerate rectangle keeps the stored centre's scale.
    const double w = ref.Width() != 0 ? ref.Width() : 1, h = ref.Height() != 0 ? ref.Height() : 1;
    // Reverses GetCenter: x 60 with left 10 and width 200 stores 50 / 200 = 0.25. With a zero
    // width the divisor is 1, so the plain offset from the left edge is stored.
    g.center = {(center.x - ref.left) / w, (center.y - ref.top) / h};
}
void GradientAccess::SetAngle(GradientGeometry& g, double angle) { g.angle = angle; }
void GradientAccess::SetLength(GradientGeometry& g, double length, const PMRect& ref)
{
    // A zero width would mean a division by zero, so the length is then stored unscaled.
    g.length = ref.Width() != 0 ? length / ref.Width() : length;
}
void GradientAccess::SetHilite(GradientGeometry& g, double hiliteLength, double hiliteAngle, const PMRect& ref)
{
    g.hiliteLength = ref.Width() != 0 ? hiliteLength / ref.Width() : hiliteLength;
    g.hiliteAngle = hiliteAngle;
}

namespace {
enum Kind { kInt, kReal, kUid, kBool, kPair, kGrad };

// Gives the zero value of a kind. The exact type returned matters, because it selects the
// alternative of AttrValue that TableAttrAccessor later compares with the requested interface; a
// plain 0 for kReal would make lookups of real attributes fail.
AttrValue Zero(Kind k)
{
    switch (k) {
    case kInt: return int32_t(0);
    case kReal: return 0.0;
    case kUid: return UIDValue{0};
    case kBool: return false;
    case kPair: return IntPair{0, 0};
    case kGrad: return GradientGeometry{};
    }
    // Reached only for a value outside the enumerators; it gives every path a return value.
    return int32_t(0);
}

struct Group {
    TableLevel level;
    Kind kind;
    std::vector<uint32_t> classes;
};

std::vector<TableAttrDefault> Build()
{
    using L = TableLevel;
    // A level and kind may recur in several groups. A new class must go under the kind its readers
    // ask for, and under each level that should default it.
    const Group groups[] = {
        // Cells: edge strokes (left, right, top, bottom; colours left, top, right, bottom),
        // diagonal line, fill, insets, baseline, justification, further settings, gradients.
        {L::kCell, kReal, {0xB645, 0xB646, 0xB647, 0xB648, 0xB6A8, 0xB6A9, 0xB6AA, 0xB6AB, 0x1040F, 0x10410, 0x10411,
                           0x10412, 0xB6D8, 0xB6DB, 0x10413, 0xB63E, 0xB62B, 0xB62C, 0xB62D, 0xB62E, 0xB6D2, 0xB678, 0xB675}},
        {L::kCell, kPair, {0xB64D, 0xB64E, 0xB64F, 0xB650, 0xB6D9}},
        {L::kCell, kUid, {0xB649, 0xB64A, 0xB64B, 0xB64C, 0x10420, 0x10421, 0x10422, 0x10423, 0xB6DA, 0x10424, 0xB63D, 0x10463}},
        {L::kCell, kBool, {0xB6BA, 0xB6BB, 0xB6BC, 0xB6BD, 0x10431, 0x10432, 0x10433, 0x10434, 0xB6DC, 0x10435, 0xB6D7,
                           0xB639, 0xB6D5, 0xB6D6, 0xB6DE}},
        {L::kCell, kInt, {0xB676, 0xB677, 0xB6FB, 0xB6FC, 0xB6F9, 0xB6FA, 0xB6E1, 0xB630}},
        {L::kCell, kGrad, {0xB6CD, 0xB6CE}},
        // Table: borders (left, right, top, bottom).
        {L::kTable, kReal, {0xB653, 0xB6AC, 0x10418, 0xB656, 0xB6AD, 0x10419, 0xB659, 0xB6AE, 0x1041A, 0xB65C, 0xB6AF, 0x1041B}},
        {L::kTable, kPair, {0xB655, 0xB658, 0xB65B, 0xB65E}},
        {L::kTable, kUid, {0xB654, 0x10429, 0xB657, 0x1042A, 0xB65A, 0x1042B, 0xB65D, 0x1042C}},
        {L::kTable, kBool, {0xB6BE, 0x1043A, 0xB6BF, 0x1043B, 0xB6C0, 0x1043C, 0xB6C1, 0x1043D}},
        // Table: fill patterns of columns and rows.
        {L::kTable, kInt, {0xB698, 0xB697, 0xB681, 0xB682, 0xB696, 0xB695, 0xB67D, 0xB67E}},
        {L::kTable, kUid, {0xB67F, 0xB680, 0xB67B, 0xB67C}},
        {L::kTable, kBool, {0xB6C4, 0xB6C5, 0xB6C2, 0xB6C3}},
        {L::kTable, kReal, {0xB6B2, 0xB6B3, 0xB6B0, 0xB6B1}},
        // Table: stroke patterns of columns and rows.
        {L::kTable, kInt, {0xB6E5, 0xB6E4, 0xB68C, 0xB68D, 0xB6E3, 0xB6E2, 0xB686, 0xB687}},
        {L::kTable, kUid, {0xB68A, 0x1042F, 0xB68B, 0x10430, 0xB684, 0x1042D, 0xB685, 0x1042E}},
        {L::kTable, kBool, {0x10440, 0xB6C8, 0x10441, 0xB6C9, 0x1043E, 0xB6C6, 0x1043F, 0xB6C7}},
        {L::kTable, kReal, {0x1041E, 0xB6B6, 0xB692, 0x1041F, 0xB6B7, 0xB693, 0x1041C, 0xB6B4, 0xB690, 0x1041D, 0xB6B5, 0xB691}},
        {L::kTable, kPair, {0xB68E, 0xB68F, 0xB688, 0xB689}},
        // Table: strokes of columns and rows.
        {L::kTable, kUid, {0xB638, 0x10428, 0xB635, 0x10427}},
        {L::kTable, kBool, {0x10439, 0xB6CB, 0x10438, 0xB6CA}},
        {L::kTable, kReal, {0x10417, 0xB6B9, 0xB637, 0x10416, 0xB6B8, 0xB634}},
        {L::kTable, kPair, {0xB660, 0xB65F}},
        // Table: header and footer, properties, spacing.
        {L::kTable, kBool, {0x1040A, 0x1040B, 0x10458, 0x10457, 0x10459, 0x1045A}},
        {L::kTable, kInt, {0x10409, 0x10408, 0xB631, 0xB683, 0x1040E}},
        {L::kTable, kUid, {0x10451, 0x10450, 0x10452, 0x10453, 0x10454}},
        {L::kTable, kReal, {0xB662, 0xB663}},
        // Rows: dimensions and keeps. Columns: dimensions.
        {L::kRow, kInt, {0xB69F, 0xB6A1, 0x10407}},
        {L::kRow, kReal, {0xB60C, 0xB66E, 0xB66F}},
        {L::kColumn, kReal, {0xB60D, 0xB6DF, 0xB6E0}},
    };
    std::vector<TableAttrDefault> out;
    // Flattens the groups in order, one entry per class: the last group becomes three column
    // entries, each holding 0.0.
    for (const Group& g : groups)
        for (uint32_t cls : g.classes) out.push_back({g.level, ClassID(cls), Zero(g.kind)});
    return out;
}
} // namespace

const std::vector<TableAttrDefault>& TableAttrDefaults()
{
    // Built once, on the first call, and const from then on, so references and pointers to its
    // entries stay valid.
    static const std::vector<TableAttrDefault> defaults = Build();
    return defaults;
}

const AttrValue* FindTableAttrDefault(TableLevel level, ClassID cls)
{
    struct Key {
        TableLevel level;
        ClassID cls;
        // std::map needs this ordering, which compares the level first and then the class; the
        // same class can thus have separate entries at two levels.
        auto operator<=>(const Key&) const = default;
    };
    static const std::map<Key, const AttrValue*> index = [] {
        std::map<Key, const AttrValue*> m;
        // Should a class be listed twice at one level, the later entry replaces the earlier one
        // here.
        for (const TableAttrDefault& d : TableAttrDefaults()) m[{d.level, d.cls}] = &d.value;
        return m;
    }();
    auto it = index.find({level, cls});
    // Class 0xB60D is found at the column level as 0.0 but gives null at the row level, where no
    // group lists it.
    return it == index.end() ? nullptr : it->second;
}

} // namespace host
