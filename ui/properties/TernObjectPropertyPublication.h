// Publications (kind 1): the styles document and short name.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyPublication : public TernObjectProperty {
public:
    TernObjectPropertyPublication();
    ~TernObjectPropertyPublication() override;

    int32_t GetObjectKind() const override { return 1; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool CanImport() const override { return false; }
    void Import() override {}
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
