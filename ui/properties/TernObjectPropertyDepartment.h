// Departments (kind 14): the common rows (ID and name).
#pragma once

#include "TernObjectProperty.h"

class TernObjectPropertyDepartment : public TernObjectProperty {
public:
    TernObjectPropertyDepartment();

};
