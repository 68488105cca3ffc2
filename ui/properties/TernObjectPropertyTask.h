// Tasks (kind 12): name extension, generator, assigner, receptor, dates, obsolete flag,
// realization and acceptance.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyTask : public TernObjectProperty {
public:
    TernObjectPropertyTask();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
