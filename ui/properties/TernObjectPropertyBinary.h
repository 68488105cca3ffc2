// Binaries (kind 16): check-out, file name, file type and stage. A filter form without
// search.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyBinary : public TernObjectProperty {
public:
    TernObjectPropertyBinary();
    ~TernObjectPropertyBinary() override;

    int32_t GetObjectKind() const override { return 16; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    void BuildFilterFields() override;
    bool CanImport() const override { return false; }
    void Import() override {}
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
