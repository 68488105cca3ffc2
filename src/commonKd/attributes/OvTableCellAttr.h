// The base of the table-cell attributes: one keyword of a cell's formatting (edge strokes,
// diagonal line, fill, insets, alignment, further settings, gradients), read from one cell
// of a host table and applied to one cell as cell overrides.
//
// Writing (cell Write): the value text is rendered from the cell's attributes, all or
// nothing: a cell that lacks any attribute of the keyword writes nothing. A covered address
// of a merged cell reads its anchor cell. Fields are joined by ":": reals as FormatReal,
// integers and codes decimal, booleans "1"/"0", pairs two integers, swatches their UID and
// colour text ("#RRGGBB", of the workspace's document), object UIDs bare.
// Reading (cell Apply): nothing unless pending; else the pending value is applied to the
// cell at (row, column), through its anchor, as one undoable step of the host, and the
// pending flag is returned. The parsing keywords read every field first (the value split at
// ":" with empty tokens dropped): a value with fewer tokens than fields applies nothing
// (logged), a number that cannot be read throws std::bad_cast before anything is applied,
// booleans are true only for "1", colours are resolved in the target document
// (OvResolveTableColor) and a colour without a swatch is left out (logged); an attribute the
// host cannot make cancels the keyword for that cell. A cell outside the table is skipped
// (logged).
// Owned by OvTableCellStyle; host main thread only.
#pragma once

#include "attributes/OvAttributes.h"

#include "model/Tables.h"

#include <cstddef>
#include <string>

class OvTableCellAttr : public OvAttributes {
public:
    OvTableCellAttr(OvStyle* owner, const wchar_t* keyword) : OvAttributes(owner, keyword) {}

    using OvAttributes::Apply;
    using OvAttributes::Write;
    // Renders the value text from the cell of `table` and appends the instruction under the
    // change rule; true when one was appended. The base writes the current value text.
    virtual bool Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                       xercesc::DOMNode* parent);
    // Applies the pending value to the cell at (row, column) of `table`; the pending flag.
    // The base applies nothing and returns false.
    virtual bool Apply(const host::UIDRef& table, int32_t row, int32_t column);

    // The kinds of field a cell attribute reads and writes.
    // kCode is an integer through the code interface, kUid an object UID written bare.
    enum class FieldKind { kReal, kInt, kBool, kPair, kColor, kCode, kUid };
    struct Field {
        host::ClassID cls;
        FieldKind kind;
    };

protected:
    // The all-or-nothing cell Write over a field table.
    bool WriteFields(const host::UIDRef& table, const host::GridAddress& cell, const Field* fields, size_t count,
                     xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // The parsing cell Apply of `value` over a field table (see above); true.
    bool ApplyFields(const host::UIDRef& table, int32_t row, int32_t column, const std::wstring& value,
                     const Field* fields, size_t count);
    // Applies `list` to the cell at (row, column) through its anchor, as one undoable step
    // (also when the list is empty). False (logged) when `table` is no table or the cell
    // lies outside it.
    [[nodiscard]] bool ApplyToCell(const host::UIDRef& table, int32_t row, int32_t column,
                                   const host::AttributeBossList& list) const;
};
