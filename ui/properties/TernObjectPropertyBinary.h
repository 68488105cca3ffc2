// Binaries (kind 16): check-out, file name, file type and stage. A filter form without
// search.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyBinary : public TernObjectProperty {
public:
    TernObjectPropertyBinary();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    void BuildFilterFields() override;
    bool IsPropertyEditable(const std::string& key, const TernItem* item) override;
};
