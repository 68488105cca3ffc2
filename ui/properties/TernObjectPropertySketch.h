// Sketches (kind 18): the proprietor; the owner may rename the sketch.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertySketch : public TernObjectProperty {
public:
    TernObjectPropertySketch();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
