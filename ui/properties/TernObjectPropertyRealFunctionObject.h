// Function objects (kind 4): colour, stage and class of the object's type, schema,
// contents sequence, styles document and change tracking; with observations.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyRealFunctionObject : public TernObjectPropertyRows<TernItemObjFunc> {
public:
    TernObjectPropertyRealFunctionObject();
};
