// Users (kind 13): the common rows and the login.
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyUser : public TernObjectProperty {
public:
    TernObjectPropertyUser();

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
};
