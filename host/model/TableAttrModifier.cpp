/*
 * Puts a boss list's attributes on one level of a table by checking the target and handing the
 * list to a TextCmds call. The range is checked before the list is looked at, so an empty list on
 * a bad range is still refused. The object keeps only a reference and looks the table up again in
 * each call, so it holds no pointer to the table between calls.
 */
#include "model/TableAttrModifier.h"

namespace host {

std::optional<TableAttrModifier> TableAttrModifier::Query(const UIDRef& table)
{
    if (!table.db || !table.db->Get<Table>(table.uid)) return std::nullopt;
    return TableAttrModifier(table);
}

namespace {
const Table* TableOf(const UIDRef& ref)
{
    return ref.db ? ref.db->Get<Table>(ref.uid) : nullptr;
}

bool Inside(GridRange r, int32_t size)
{
    // Comparing with size - count avoids the sum start + count, which could overflow. With size 5
    // and count 2 the last start accepted is 3.
    return r.count >= 1 && r.start >= 0 && r.start <= size - r.count;
}
} // namespace

ErrorCode TableAttrModifier::ApplyToTable(const AttributeBossList& list) const
{
    if (!TableOf(mTable)) return kInvalidItemError;
    if (list.CountBossAttributes() == 0) return kSuccess;
    return TextCmds::ApplyTableAttributes(mTable, TableLevel::kTable, {}, list.Attributes());
}

ErrorCode TableAttrModifier::ApplyToRows(GridRange range, const AttributeBossList& list) const
{
    const Table* t = TableOf(mTable);
    if (!t || !Inside(range, t->Rows())) return kInvalidItemError;
    if (list.CountBossAttributes() == 0) return kSuccess;
    return TextCmds::ApplyTableAttributesTo(mTable, TableLevel::kRow, range.start, range.count, list.Attributes());
}

ErrorCode TableAttrModifier::ApplyToColumns(GridRange range, const AttributeBossList& list) const
{
    const Table* t = TableOf(mTable);
    if (!t || !Inside(range, t->Cols())) return kInvalidItemError;
    if (list.CountBossAttributes() == 0) return kSuccess;
    return TextCmds::ApplyTableAttributesTo(mTable, TableLevel::kColumn, range.start, range.count, list.Attributes());
}

ErrorCode TableAttrModifier::ApplyToCells(const GridArea& area, const AttributeBossList& list) const
{
    const Table* t = TableOf(mTable);
    if (!t || !Inside({area.topLeft.row, area.span.rows}, t->Rows()) || !Inside({area.topLeft.col, area.span.cols}, t->Cols()))
        return kInvalidItemError;
    if (list.CountBossAttributes() == 0) return kSuccess;
    // One command covers the whole area, so a single undo takes it back.
    return TextCmds::ApplyCellAttributes(mTable, area, list.Attributes());
}

} // namespace host
