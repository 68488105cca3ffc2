// Folders (kind 10): no properties at all.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyFolder : public TernObjectProperty {
public:
    TernObjectPropertyFolder();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
};
