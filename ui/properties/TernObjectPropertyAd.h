// Adverts (kind 9): code, units, sizes, file, folio, colour, odd/even and the values of
// the configuration's advert aux-data definitions. Rows follow the common editability
// rule. A filter form without search.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyAd : public TernObjectProperty {
public:
    TernObjectPropertyAd();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    void BuildFilterFields() override;
};
