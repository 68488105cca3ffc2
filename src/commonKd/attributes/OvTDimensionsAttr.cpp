/*
 * Converts per-column and per-row table attributes to and from colon-separated values whose first
 * token is the column or row index. On writing, a loop over one axis calls WriteColumn or
 * WriteRow, which queries the accessor, joins the texts through Indexed and leaves the output to
 * OvAttributes::Write. On applying, IndexedTokens checks the value against the table, the numbers
 * are parsed, and AddAll gathers them in one list that goes to a single column or row. The place
 * of a class in its array fixes the place of its token, so the write and apply sides have to
 * change together.
 */
#include "attributes/OvTDimensionsAttr.h"

#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvTableValues.h"

#include "TernLog/TernLog.h"

#include "model/TableAttrAccessor.h"

namespace {

// Entries 0 to 2 are tokens 1 to 3 of a column value. WriteColumn and ApplyOne both go by this
// index, so a new order would change the meaning of values already written.
constexpr host::ClassID kColumnReals[3] = {host::ClassID{0xB60D}, host::ClassID{0xB6DF}, host::ClassID{0xB6E0}};
// In the value the integer is token 1, ahead of the three reals, although ApplyOne adds it to the
// list last.
constexpr host::ClassID kRowKind{0xB69F};
constexpr host::ClassID kRowReals[3] = {host::ClassID{0xB60C}, host::ClassID{0xB66E}, host::ClassID{0xB66F}};
constexpr host::ClassID kRowKeeps[2] = {host::ClassID{0xB6A1}, host::ClassID{0x10407}};

enum class Axis { kRow, kColumn };

// The tokens of one value with its index checked against the table; false (logged) when the
// value is to be skipped: not a table, fewer tokens than `fields`, or an index outside.
// An index that is not a whole number throws std::bad_cast.
bool IndexedTokens(const OvTableAttr& attr, const host::UIDRef& table, const std::wstring& value, size_t fields,
                   Axis axis, OvTableTokens* tokens, int32_t* index)
{
    // The database pointer is tested first because Get is called through it.
    const host::Table* t = table.db ? table.db->Get<host::Table>(table.uid) : nullptr;
    if (!t) return false;
    // Empty tokens vanish here, so a gap moves later fields to the left: "2::5:6" becomes three
    // tokens and fails the four a column needs.
    SplitTableValue(value, *tokens);
    // Only a lower limit. Callers may index up to fields - 1 after success, and surplus tokens are
    // ignored.
    if (tokens->size() < fields) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << attr.GetKeyword() << L" \"" << value << L"\": fewer than " << fields << L" fields; not applied";
        return false;
    }
    *index = ParseIntStrict((*tokens)[0], "C");
    // Indexes count from 0, so a table of 3 columns accepts 0, 1 and 2 and refuses 3.
    const int32_t size = axis == Axis::kRow ? t->RowRange().count : t->ColumnRange().count;
    if (*index < 0 || *index >= size) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << attr.GetKeyword() << L" \"" << value << L"\": index outside the table of " << size << L"; not applied";
        return false;
    }
    return true;
}

// The count of one axis; 0 when `table` is no table.
int32_t CountOf(const host::UIDRef& table, Axis axis)
{
    const host::Table* t = table.db ? table.db->Get<host::Table>(table.uid) : nullptr;
    // With 0 the write loops do not run, and Write then returns true without having written
    // anything.
    if (!t) return 0;
    return axis == Axis::kRow ? t->RowRange().count : t->ColumnRange().count;
}

// "index:" then the values joined by ":"; empty when any is missing.
std::wstring Indexed(int32_t index, std::initializer_list<std::optional<std::wstring>> fields)
{
    std::wstring out = FormatInteger(index);
    for (const std::optional<std::wstring>& f : fields) {
        // One missing field throws away the text built so far. Index 2 with integers 1 and 0 gives
        // "2:1:0"; with the second one missing, "2:1" is dropped and the result is empty.
        if (!f) return L"";
        out += L':' + *f;
    }
    return out;
}

// Null becomes nullopt, which Indexed treats as a missing field. The value must hold a double, so
// callers query with ovtable::kReal.
std::optional<std::wstring> RealText(const host::AttrValue* v)
{
    return v ? std::optional<std::wstring>(FormatReal(std::get<double>(*v))) : std::nullopt;
}

// The integer counterpart of RealText: the value must hold an int32_t, so the query has to use
// ovtable::kInt.
std::optional<std::wstring> IntText(const host::AttrValue* v)
{
    return v ? std::optional<std::wstring>(FormatInteger(std::get<int32_t>(*v))) : std::nullopt;
}

// Adds each (class, value) and applies them together; an attribute the host cannot make
// cancels the value.
bool AddAll(host::AttributeBossList& list, std::initializer_list<std::pair<host::ClassID, host::AttrValue>> attrs,
            host::InterfaceID realOrInt(size_t))
{
    // The counter runs in step with the list, so realOrInt picks the interface by position and not
    // by the type the value holds. The two must agree for each entry.
    size_t i = 0;
    for (const auto& [cls, value] : attrs) OvAddAttr(list, cls, realOrInt(i++), value);
    // An attribute that could not be added shows up as a shortfall: three requested and two in the
    // list gives false. This needs the list to be empty on entry.
    return list.CountBossAttributes() == static_cast<int32_t>(attrs.size());
}

} // namespace

bool OvTCDimenionsAttr::Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const int32_t count = CountOf(table, Axis::kColumn);
    bool result = true;
    // WriteColumn's result is the loop condition, so columns go out in ascending order up to the
    // first one that returns false.
    for (int32_t i = 0; i < count && result; ++i) result = WriteColumn(table, i, document, parent);
    return result;
}

bool OvTCDimenionsAttr::WriteColumn(const host::UIDRef& table, int32_t column, xercesc::DOMDocument* document,
                                    xercesc::DOMNode* parent)
{
    // Cleared for each column, so that a failed accessor query cannot send out the previous
    // column's text again.
    SetValueText(L"");
    if (const std::optional<host::TableAttrAccessor> a = host::TableAttrAccessor::Query(table)) {
        auto real = [&](host::ClassID cls) { return RealText(a->QueryColumn(column, cls, ovtable::kReal)); };
        SetValueText(Indexed(column, {real(kColumnReals[0]), real(kColumnReals[1]), real(kColumnReals[2])}));
    }
    // Reached with an empty text too; the result tells the loop in Write whether to go on.
    return OvAttributes::Write(0, document, parent);
}

bool OvTCDimenionsAttr::ApplyOne(const host::UIDRef& table, const std::wstring& value)
{
    OvTableTokens t;
    int32_t column = 0;
    if (!IndexedTokens(*this, table, value, 4, Axis::kColumn, &t, &column)) return false;
    // All three numbers are parsed before the list exists, so a throw leaves the column unchanged.
    // The "C" locale keeps the decimal point independent of the user's settings.
    const double r1 = ParseDoubleInLocale(t[1].c_str(), "C");
    const double r2 = ParseDoubleInLocale(t[2].c_str(), "C");
    const double r3 = ParseDoubleInLocale(t[3].c_str(), "C");
    host::AttributeBossList list;
    // For "1:50.5:20:200" the three classes receive 50.5, 20 and 200 in array order, and only
    // column 1 is changed.
    if (!AddAll(list, {{kColumnReals[0], r1}, {kColumnReals[1], r2}, {kColumnReals[2], r3}},
                [](size_t) { return ovtable::kReal; }))
        return false;
    return ApplyToColumns(table, column, 1, list);
}

bool OvTRowAttr::Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const int32_t count = CountOf(table, Axis::kRow);
    bool result = true;
    // WriteRow is supplied by the derived class. In a table of five rows where row 2 returns
    // false, rows 3 and 4 are not visited.
    for (int32_t i = 0; i < count && result; ++i) result = WriteRow(table, i, document, parent);
    return result;
}

bool OvTRDimenionsAttr::WriteRow(const host::UIDRef& table, int32_t row, xercesc::DOMDocument* document,
                                 xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (const std::optional<host::TableAttrAccessor> a = host::TableAttrAccessor::Query(table)) {
        auto real = [&](host::ClassID cls) { return RealText(a->QueryRow(row, cls, ovtable::kReal)); };
        // The integer is queried through kInt and the others through kReal, matching what IntText
        // and RealText extract.
        SetValueText(Indexed(row, {IntText(a->QueryRow(row, kRowKind, ovtable::kInt)), real(kRowReals[0]),
                                   real(kRowReals[1]), real(kRowReals[2])}));
    }
    return OvAttributes::Write(0, document, parent);
}

bool OvTRDimenionsAttr::ApplyOne(const host::UIDRef& table, const std::wstring& value)
{
    OvTableTokens t;
    int32_t row = 0;
    // Each normal return here gives the pending flag, not the outcome for this value, unlike the
    // column and keeps versions.
    if (!IndexedTokens(*this, table, value, 5, Axis::kRow, &t, &row)) return IsPending();
    const int32_t kind = ParseIntStrict(t[1], "C");
    const double r1 = ParseDoubleInLocale(t[2].c_str(), "C");
    const double r2 = ParseDoubleInLocale(t[3].c_str(), "C");
    const double r3 = ParseDoubleInLocale(t[4].c_str(), "C");
    host::AttributeBossList list;
    // The integer stands last so that positions 0 to 2 take the real interface and position 3 the
    // integer one. An entry put before it means changing the lambda as well.
    if (AddAll(list, {{kRowReals[0], r1}, {kRowReals[1], r2}, {kRowReals[2], r3}, {kRowKind, kind}},
               [](size_t i) { return i < 3 ? ovtable::kReal : ovtable::kInt; }))
        (void)ApplyToRows(table, row, 1, list);
    return IsPending();
}

bool OvTRKeepsAttr::WriteRow(const host::UIDRef& table, int32_t row, xercesc::DOMDocument* document,
                             xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (const std::optional<host::TableAttrAccessor> a = host::TableAttrAccessor::Query(table))
        SetValueText(Indexed(row, {IntText(a->QueryRow(row, kRowKeeps[0], ovtable::kInt)),
                                   IntText(a->QueryRow(row, kRowKeeps[1], ovtable::kInt))}));
    return OvAttributes::Write(0, document, parent);
}

bool OvTRKeepsAttr::ApplyOne(const host::UIDRef& table, const std::wstring& value)
{
    OvTableTokens t;
    int32_t row = 0;
    // The index and two integers: "4:1:0" is accepted only by a table of at least five rows.
    if (!IndexedTokens(*this, table, value, 3, Axis::kRow, &t, &row)) return false;
    const int32_t k1 = ParseIntStrict(t[1], "C");
    const int32_t k2 = ParseIntStrict(t[2], "C");
    host::AttributeBossList list;
    if (!AddAll(list, {{kRowKeeps[0], k1}, {kRowKeeps[1], k2}}, [](size_t) { return ovtable::kInt; })) return false;
    return ApplyToRows(table, row, 1, list);
}
