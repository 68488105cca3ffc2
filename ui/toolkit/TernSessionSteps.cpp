/*
 * Runs the listed session steps in rank order, forwards to start and backwards to stop. Both
 * directions sort a fresh copy from ByRank.
 */
#include "TernSessionSteps.h"

#include <algorithm>

namespace {

std::vector<TernSessionStep> ByRank()
{
    std::vector<TernSessionStep> steps = TernSessionStepList::All();
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TernSessionStep& a, const TernSessionStep& b) { return a.rank < b.rank; });
    return steps;
}

} // namespace

void TernStartSessionSteps()
{
    for (const TernSessionStep& step : ByRank())
        if (step.start)
            step.start();
}

void TernStopSessionSteps()
{
    const std::vector<TernSessionStep> steps = ByRank();
    // Walking the same sorted order in reverse also reverses steps of equal rank.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        if (step->stop)
            step->stop();
}
