// The attribute report of the data-tag attribute: its description, and the tag-mark
// adornment for text tagged with a node (node id above 0).
#pragma once
#include "model/AttrReport.h"

class COvLxTxtAttrReport : public host::CPMUnknown<host::IAttrReport> {
public:
    explicit COvLxTxtAttrReport(host::HostObject* boss) : CPMUnknown(boss) {}
    void AppendDescription(std::wstring& text) const override;
    void AddAdornments(host::AdornmentList* list) const override;
};
