/*
 * Calls the factories in the order of the list; a factory that answers null adds no step.
 */
#include "TernIdleStep.h"

std::vector<std::unique_ptr<TernIdleStep>> TernMakeIdleSteps()
{
    std::vector<std::unique_ptr<TernIdleStep>> steps;
    for (TernIdleStepFactory factory : TernIdleStepList::All())
        if (std::unique_ptr<TernIdleStep> step = factory())
            steps.push_back(std::move(step));
    return steps;
}
