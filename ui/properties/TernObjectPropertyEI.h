// EIs (kind 6): type, reachable stage, schema, check-out, check-in and creation, contents
// sequence, observations. Its filter form holds ten fixed columns of the server's EI query
// and the filter-flagged aux-data definitions; its search runs SCGetEIs.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyEI : public TernObjectProperty {
public:
    TernObjectPropertyEI();

    void Search(const std::vector<TernFilterCondition>& conditions, OvItemsList& list) override;
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    void BuildFilterFields() override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
