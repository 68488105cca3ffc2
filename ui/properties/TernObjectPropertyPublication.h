// Publications (kind 1): the styles document and short name.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyPublication : public TernObjectProperty {
public:
    TernObjectPropertyPublication();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
