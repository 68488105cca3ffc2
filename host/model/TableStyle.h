// The named table style a table refers to. Every table has one; a new table takes the
// document's "[Basic Table]", made on first use.
#pragma once

#include "model/Tables.h"

#include <string>

namespace host {

constexpr ClassID kTableStyleBoss{0x7A49};
constexpr ClassID kNewTableStyleCmdBoss{0x7A4A};
constexpr ClassID kSetTableStyleCmdBoss{0x7A4B};
// The table-wide attribute that keeps a table's style UID (a UIDValue); saved with the table.
constexpr ClassID kTableStyleRefBoss{0x7A4C};

inline constexpr wchar_t kBasicTableStyleName[] = L"[Basic Table]";

class TableStyle : public ModelObject {
public:
    explicit TableStyle(ClassID cls) : ModelObject(cls, ModelKind::kTableStyle) {}
    using KindClass = TableStyle;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kTableStyle); }
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& name);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mName;
};

namespace TableStyles {
// The first table style of `db` named `name` (exact); 0 when none.
UID FindByName(Database* db, const std::wstring& name);
// A new table style named `name` in `db` (one undoable step).
[[nodiscard]] ErrorCode New(Database* db, const std::wstring& name, UID* out = nullptr);
// Makes `style` (a table style of the table's database) the table's style (one undoable step).
[[nodiscard]] ErrorCode SetTableStyle(const UIDRef& table, UID style);
} // namespace TableStyles

void RegisterTableStyleClasses(ObjectModel& om);

} // namespace host
