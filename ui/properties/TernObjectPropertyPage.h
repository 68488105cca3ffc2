// Pages (kind 5): document, template, stage, folio, numbers, inks, modules and gutters,
// check-out and check-in. No filter form, search or import.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyPage : public TernObjectProperty {
public:
    TernObjectPropertyPage();
    ~TernObjectPropertyPage() override;

    int32_t GetObjectKind() const override { return 5; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool CanImport() const override { return false; }
    void Import() override {}
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
