// Publication instances (kind 3): stage, schema, name generators, flat plan, closing,
// price, numbering and dummy layout; with observations.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyPublicationInstance : public TernObjectProperty {
public:
    TernObjectPropertyPublicationInstance();
    ~TernObjectPropertyPublicationInstance() override;

    int32_t GetObjectKind() const override { return 3; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool CanImport() const override { return false; }
    void Import() override {}
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
    bool HasObservations() const override { return true; }
};
