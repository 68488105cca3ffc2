// Sketches (kind 18): the proprietor; the owner may rename the sketch.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertySketch : public TernObjectPropertyRows<TernItemSketch> {
public:
    TernObjectPropertySketch();

    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
