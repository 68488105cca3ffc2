// Instance groups (kind 2): dates, stage, template, numbering and styles document.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyGroupInstance : public TernObjectProperty {
public:
    TernObjectPropertyGroupInstance();
    ~TernObjectPropertyGroupInstance() override;

    int32_t GetObjectKind() const override { return 2; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool CanImport() const override { return false; }
    void Import() override {}
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
