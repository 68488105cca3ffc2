// Instance groups (kind 2): dates, stage, template, numbering and styles document.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyGroupInstance : public TernObjectProperty {
public:
    TernObjectPropertyGroupInstance();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
