// Function objects (kind 4): colour, stage and class of the object's type, schema,
// contents sequence, styles document and change tracking; with observations.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyRealFunctionObject : public TernObjectProperty {
public:
    TernObjectPropertyRealFunctionObject();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
    bool HasObservations() const override { return true; }
};
