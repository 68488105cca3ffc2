// A paragraph attribute carrying a group of host settings as numbers joined by ":", one
// field per row of its table, in row order.
//
// Write reads every row at the position (from the complete style, or over its run through
// the compose scanner) and writes nothing when any row is missing. Apply splits the value
// dropping empty fields and adds one host attribute per row for the fields there, in order;
// missing trailing fields add nothing. A field its reader cannot read throws std::bad_cast
// after the rows before it were added.
#pragma once

#include "attributes/OvAttributes.h"

#include <vector>

class OvNumberFieldsAttr : public OvAttributes {
public:
    enum class Form {
        kInteger,   // decimal; read as an integer, 16-bit interfaces take its low 16 bits
        kReal,      // real; read as a real
        kPercent,   // the host real times 100; read as a real, divided by 100
        kOneIsOn,   // "1" when the host value is exactly 1, else "0"; applied as read
        kNotOneIsOn, // inverted: "1" when the host value is not 1, else "0"; applied inverted
        kNonZeroIsOn, // "1" when the host value is not 0, else "0"; applied as read
    };
    struct Row {
        host::ClassID cls;
        host::InterfaceID iid;
        Form form;
        bool overRun = false; // read over the run through the compose scanner
    };

    OvNumberFieldsAttr(OvStyle* owner, const wchar_t* keyword, std::vector<Row> rows)
        : OvAttributes(owner, keyword), mRows(std::move(rows))
    {
    }

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;

private:
    std::vector<Row> mRows;
};
