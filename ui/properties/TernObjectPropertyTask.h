// Tasks (kind 12): name extension, generator, assigner, receptor, dates, obsolete flag,
// realization and acceptance.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyTask : public TernObjectPropertyRows<TernItemTask> {
public:
    TernObjectPropertyTask();
};
