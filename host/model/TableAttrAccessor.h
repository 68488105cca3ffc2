// Reads the attributes of a table at its four levels: the table, a row, a column, a cell.
// A class answers the level's own value, else the table's default for that level
// (TableAttrDefaults) unless that default was removed from the table.
#pragma once

#include "model/TableAttrClasses.h"

#include <optional>

namespace host {

class TableAttrAccessor {
public:
    // Empty when `table` is not a table.
    static std::optional<TableAttrAccessor> Query(const UIDRef& table);

    // The value of `cls`, when it is of the kind `iid` sets; null when the level neither sets
    // nor defaults the class, for an index outside the table, or for another kind. The
    // pointer is valid until the table changes.
    const AttrValue* QueryTable(ClassID cls, InterfaceID iid) const;
    const AttrValue* QueryRow(int32_t row, ClassID cls, InterfaceID iid) const;
    const AttrValue* QueryColumn(int32_t col, ClassID cls, InterfaceID iid) const;
    // A covered address of a merged cell answers through its anchor cell.
    const AttrValue* QueryCell(GridAddress cell, ClassID cls, InterfaceID iid) const;

    // The UID of the table's named object (its table style); 0 when it has none.
    UID GetTableStyleUID() const;

    const Table* GetTable() const { return mTable; }

private:
    explicit TableAttrAccessor(const Table* table) : mTable(table) {}
    const AttrValue* Answer(TableLevel level, const AttributeSet* own, ClassID cls, InterfaceID iid) const;

    const Table* mTable;
};

} // namespace host
