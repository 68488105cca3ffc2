/*
 * Keeps one process-wide pointer to the installed operations; Install swaps it and returns the one
 * it replaces.
 */
#include "TernBinaryActions.h"

namespace {
TernBinaryActions* gBinaryActions = nullptr;
} // namespace

TernBinaryActions* TernBinaryActions::Get() { return gBinaryActions; }

TernBinaryActions* TernBinaryActions::Install(TernBinaryActions* actions)
{
    TernBinaryActions* previous = gBinaryActions;
    gBinaryActions = actions;
    return previous;
}
