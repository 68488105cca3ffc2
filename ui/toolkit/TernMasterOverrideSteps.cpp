/*
 * Calls the steps one by one in the list's order.
 */
#include "TernMasterOverrideSteps.h"

void TernRunMasterOverrideSteps(const host::UIDList& pages)
{
    for (TernMasterOverrideStep step : TernMasterOverrideStepList::All())
        step(pages);
}
