// The table-cell level: cell attributes, written and applied through one cell of a table.
#pragma once

#include "attributes/OvStyle.h"

#include "model/Tables.h"

class OvTableCellStyle : public OvStyle {
public:
    explicit OvTableCellStyle(host::TextWorkspace* context);

    // Each cell attribute's write for the cell in list order; true.
    virtual bool WriteCell(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                           xercesc::DOMNode* parent);
    // Each cell attribute's apply to the cell at (row, column) in list order; true.
    virtual bool ApplyCell(const host::UIDRef& table, int32_t row, int32_t column);
};
