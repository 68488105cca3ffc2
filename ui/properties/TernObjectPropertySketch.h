// Sketches (kind 18): the proprietor; the owner may rename the sketch.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertySketch : public TernObjectProperty {
public:
    TernObjectPropertySketch();
    ~TernObjectPropertySketch() override;

    int32_t GetObjectKind() const override { return 18; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool CanImport() const override { return false; }
    void Import() override {}
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
