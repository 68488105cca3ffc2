// Users (kind 13): the common rows and the login.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyUser : public TernObjectPropertyRows<TernItemUser> {
public:
    TernObjectPropertyUser();
};
