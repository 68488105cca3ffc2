// Tasks (kind 12): name extension, generator, assigner, receptor, dates, obsolete flag,
// realization and acceptance.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyTask : public TernObjectProperty {
public:
    TernObjectPropertyTask();
    ~TernObjectPropertyTask() override;

    int32_t GetObjectKind() const override { return 12; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool CanImport() const override { return false; }
    void Import() override {}
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
