// Departments (kind 14): the common rows (ID and name).
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyDepartment : public TernObjectProperty {
public:
    TernObjectPropertyDepartment();
    ~TernObjectPropertyDepartment() override;

    int32_t GetObjectKind() const override { return 14; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    bool CanImport() const override { return false; }
    void Import() override {}
};
