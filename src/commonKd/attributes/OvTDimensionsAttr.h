// Table attributes with one value per column or row, each beginning with its index:
// "TCDIMENSIONS" (column : real : real : real), "TRDIMENSIONS" (row : integer : real : real :
// real) and "TRKEEPS" (row : integer : integer).
//
// Writing: one instruction per column or row from index 0 on, all or nothing per value; the
// first column or row the table lacks an attribute of ends the loop (the later ones write
// nothing). Write is true when every column or row was written (or there is none).
// Reading: split at ":" dropping empty tokens; a value with fewer tokens than its fields,
// or whose index lies outside the table, is skipped (logged); a number that cannot be read
// throws std::bad_cast. Each value is applied to its own column or row as one step.
#pragma once

#include "attributes/OvTableAttr.h"

class OvTCDimenionsAttr : public OvTableAttr {
public:
    explicit OvTCDimenionsAttr(OvStyle* owner) : OvTableAttr(owner, L"TCDIMENSIONS") {}

    bool Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    // True when the value was applied.
    bool ApplyOne(const host::UIDRef& table, const std::wstring& value) override;
    // The value of one column, appended under the change rule; true when appended.
    virtual bool WriteColumn(const host::UIDRef& table, int32_t column, xercesc::DOMDocument* document,
                             xercesc::DOMNode* parent);
};

// The shared row loop of "TRDIMENSIONS" and "TRKEEPS".
class OvTRowAttr : public OvTableAttr {
public:
    using OvTableAttr::OvTableAttr;

    bool Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    // The value of one row, appended under the change rule; true when appended.
    virtual bool WriteRow(const host::UIDRef& table, int32_t row, xercesc::DOMDocument* document,
                          xercesc::DOMNode* parent) = 0;
};

class OvTRDimenionsAttr : public OvTRowAttr {
public:
    explicit OvTRDimenionsAttr(OvStyle* owner) : OvTRowAttr(owner, L"TRDIMENSIONS") {}

    bool ApplyOne(const host::UIDRef& table, const std::wstring& value) override;
    bool WriteRow(const host::UIDRef& table, int32_t row, xercesc::DOMDocument* document,
                  xercesc::DOMNode* parent) override;
};

class OvTRKeepsAttr : public OvTRowAttr {
public:
    explicit OvTRKeepsAttr(OvStyle* owner) : OvTRowAttr(owner, L"TRKEEPS") {}

    bool ApplyOne(const host::UIDRef& table, const std::wstring& value) override;
    bool WriteRow(const host::UIDRef& table, int32_t row, xercesc::DOMDocument* document,
                  xercesc::DOMNode* parent) override;
};
