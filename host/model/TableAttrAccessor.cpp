/*
 * Looks up one attribute at a chosen level of a table. Query wraps the table; the row, column and
 * cell methods check their index first, and all four level methods hand the level's own attributes
 * to Answer. Answer picks the own value or the default, then checks its type.
 */
#include "model/TableAttrAccessor.h"

#include "model/TableStyle.h"
#include "model/TextAttribute.h"

namespace host {

std::optional<TableAttrAccessor> TableAttrAccessor::Query(const UIDRef& table)
{
    const Table* t = table.db ? table.db->Get<Table>(table.uid) : nullptr;
    if (!t) return std::nullopt;
    return TableAttrAccessor(t);
}

const AttrValue* TableAttrAccessor::Answer(TableLevel level, const AttributeSet* own, ClassID cls, InterfaceID iid) const
{
    const AttrValue* value = nullptr;
    if (own) {
        auto it = own->find(cls);
        if (it != own->end()) value = &it->second;
    }
    // An own value wins even when the default was removed; removal only blocks this fallback.
    if (!value && !mTable->IsDefaultRemoved(level, cls)) value = FindTableAttrDefault(level, cls);
    size_t kind = 0;
    // The kind of `iid` must equal the index of the alternative the value holds. Nothing is
    // converted: asking for an integer where a real is stored gives null.
    if (!value || !TextAttrKinds::KindOfInterface(iid, &kind) || kind != value->index()) return nullptr;
    return value;
}

const AttrValue* TableAttrAccessor::QueryTable(ClassID cls, InterfaceID iid) const
{
    return Answer(TableLevel::kTable, &mTable->TableAttributes(), cls, iid);
}

const AttrValue* TableAttrAccessor::QueryRow(int32_t row, ClassID cls, InterfaceID iid) const
{
    if (row < 0 || row >= mTable->Rows()) return nullptr;
    return Answer(TableLevel::kRow, mTable->RowAttributes(row), cls, iid);
}

const AttrValue* TableAttrAccessor::QueryColumn(int32_t col, ClassID cls, InterfaceID iid) const
{
    if (col < 0 || col >= mTable->Cols()) return nullptr;
    return Answer(TableLevel::kColumn, mTable->ColumnAttributes(col), cls, iid);
}

const AttrValue* TableAttrAccessor::QueryCell(GridAddress cell, ClassID cls, InterfaceID iid) const
{
    if (cell.row < 0 || cell.row >= mTable->Rows() || cell.col < 0 || cell.col >= mTable->Cols()) return nullptr;
    return Answer(TableLevel::kCell, mTable->CellAttributes(cell), cls, iid);
}

UID TableAttrAccessor::GetTableStyleUID() const
{
    return mTable->GetTableStyle();
}

} // namespace host
