// Instance groups (kind 2): dates, stage, template, numbering and styles document.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyGroupInstance : public TernObjectPropertyRows<TernItemInstanceGroup> {
public:
    TernObjectPropertyGroupInstance();
};
