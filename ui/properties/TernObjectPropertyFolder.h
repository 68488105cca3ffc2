// Folders (kind 10): no properties at all.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyFolder : public TernObjectProperty {
public:
    TernObjectPropertyFolder();
    ~TernObjectPropertyFolder() override;

    int32_t GetObjectKind() const override { return 10; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool CanImport() const override { return false; }
    void Import() override {}
};
