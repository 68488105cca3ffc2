// The table level: table attributes, written and applied through a table of the text.
#pragma once

#include "attributes/OvStyle.h"

class OvTableStyle : public OvStyle {
public:
    explicit OvTableStyle(host::TextWorkspace* context);

    // Each table attribute's write for `table` in list order; true.
    virtual bool WriteTable(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // Each table attribute's apply to `table` in list order; true.
    virtual bool ApplyTable(const host::UIDRef& table);
};
