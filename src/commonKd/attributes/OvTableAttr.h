// The base of the table attributes: one keyword of table-wide formatting (borders,
// spacing, header and footer, properties, row and column patterns) or of per-row and
// per-column formatting (dimensions, keeps), read from and applied to a host table.
//
// Reading: one table may bring several values of one keyword (one per row or column), so
// every accepted value is kept, in arrival order, in the pending list; ApplyAll applies
// them one by one through ApplyOne, so a later value wins where two set the same
// attributes. ApplyAll keeps the list and the pending flag: only Reset ends them.
// A value that cannot be read throws std::bad_cast out of ApplyOne and ApplyAll; nothing of
// that value is applied, later values are not applied in that call, and the pending state
// stays as it was.
// Writing: a derived table Write renders the value text from the table's attributes and
// returns the base Write under the change rule.
// Owned by OvTableStyle; host main thread only.
#pragma once

#include "attributes/OvAttributes.h"

#include "model/AttributeBossList.h"

#include <string>
#include <vector>

class OvTableAttr : public OvAttributes {
public:
    OvTableAttr(OvStyle* owner, const wchar_t* keyword) : OvAttributes(owner, keyword) {}

    // The reset of the base; the pending list is emptied too.
    void Reset() override;
    // On an exact keyword match: last value := value, the value is appended to the pending
    // list (also when empty or a duplicate), pending; true. Otherwise false.
    bool SetValue(const std::wstring& keyword, const std::wstring& value) override;

    using OvAttributes::Write;
    // Renders the value text from `table` and appends the instruction under the change rule;
    // true when an instruction was appended. The base writes the current value text.
    virtual bool Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // Applies one value to `table`. The base applies nothing and returns false.
    virtual bool ApplyOne(const host::UIDRef& table, const std::wstring& value);
    // False when not pending; otherwise ApplyOne of every pending value in arrival order
    // (results ignored) and true.
    bool ApplyAll(const host::UIDRef& table);

    const std::vector<std::wstring>& GetPendingValues() const { return mPendingValues; }

protected:
    // The modifier: applies `list` to the whole table, or to the rows or columns
    // [first, first + count), as one undoable step of the host. False (logged) when `table`
    // is no table or the range lies outside it; nothing is applied then.
    [[nodiscard]] bool ApplyToTable(const host::UIDRef& table, const host::AttributeBossList& list) const;
    [[nodiscard]] bool ApplyToRows(const host::UIDRef& table, int32_t first, int32_t count,
                                   const host::AttributeBossList& list) const;
    [[nodiscard]] bool ApplyToColumns(const host::UIDRef& table, int32_t first, int32_t count,
                                      const host::AttributeBossList& list) const;

private:
    std::vector<std::wstring> mPendingValues;
};
