// Applies an AttributeBossList to a table, a row range, a column range or a cell area as
// overrides of that level. Each call is one command, so one undoable step; a range outside
// the table is refused with nothing changed. An empty list changes nothing.
#pragma once

#include "model/AttributeBossList.h"
#include "model/Tables.h"

#include <optional>

namespace host {

class TableAttrModifier {
public:
    // Empty when `table` is not a table.
    static std::optional<TableAttrModifier> Query(const UIDRef& table);

    [[nodiscard]] ErrorCode ApplyToTable(const AttributeBossList& list) const;
    // Rows [range.start, range.start + range.count); a count below 1 is refused.
    [[nodiscard]] ErrorCode ApplyToRows(GridRange range, const AttributeBossList& list) const;
    [[nodiscard]] ErrorCode ApplyToColumns(GridRange range, const AttributeBossList& list) const;
    // Every cell that covers an address of the area (merged cells through their anchor).
    [[nodiscard]] ErrorCode ApplyToCells(const GridArea& area, const AttributeBossList& list) const;

    const UIDRef& GetTableRef() const { return mTable; }

private:
    explicit TableAttrModifier(const UIDRef& table) : mTable(table) {}
    UIDRef mTable;
};

} // namespace host
