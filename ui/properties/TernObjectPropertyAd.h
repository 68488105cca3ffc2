// Adverts (kind 9): code, units, sizes, file, folio, colour, odd/even and the values of
// the configuration's advert aux-data definitions. Rows follow the common editability
// rule. A filter form without search.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyAd : public TernObjectPropertyRows<TernItemPublicity> {
public:
    TernObjectPropertyAd();

    void BuildFilterFields() override;
};
