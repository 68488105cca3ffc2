// Publication instances (kind 3): stage, schema, name generators, flat plan, closing,
// price, numbering and dummy layout; with observations.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyPublicationInstance : public TernObjectProperty {
public:
    TernObjectPropertyPublicationInstance();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
    bool HasObservations() const override { return true; }
};
