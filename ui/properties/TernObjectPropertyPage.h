// Pages (kind 5): document, template, stage, folio, numbers, inks, modules and gutters,
// check-out and check-in. No filter form, search or import.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyPage : public TernObjectProperty {
public:
    TernObjectPropertyPage();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
