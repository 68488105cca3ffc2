// The attribute report of the insertion-point attribute: no description, and the
// insertion-point adornment for a numbered insertion point (above 0).
#pragma once
#include "model/AttrReport.h"

class TernInsPointAttrReport : public host::CPMUnknown<host::IAttrReport> {
public:
    explicit TernInsPointAttrReport(host::HostObject* boss) : CPMUnknown(boss) {}
    void AppendDescription(std::wstring&) const override {}
    void AddAdornments(host::AdornmentList* list) const override;
};
