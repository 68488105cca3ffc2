// Users (kind 13): the common rows and the login.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyUser : public TernObjectProperty {
public:
    TernObjectPropertyUser();
    ~TernObjectPropertyUser() override;

    int32_t GetObjectKind() const override { return 13; }
    std::wstring GetTitle() const override;
    void Search(const std::vector<TernFilterCondition>&, OvItemsList&) override {}
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool CanImport() const override { return false; }
    void Import() override {}
};
