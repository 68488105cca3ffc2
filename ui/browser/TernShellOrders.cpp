/*
 * Keeps the one pointer through which the browser reaches the shell, null until Install sets it,
 * and the default check-in answer, an error without text.
 */
#include "TernShellOrders.h"

namespace {
TernShellOrders* gShellOrders = nullptr;
} // namespace

TernShellOrders* TernShellOrders::Get() { return gShellOrders; }

TernShellOrders* TernShellOrders::Install(TernShellOrders* orders)
{
    TernShellOrders* previous = gShellOrders;
    gShellOrders = orders;
    return previous;
}

TernShellOrders::Result TernShellOrders::CheckInKeepingCheckedOut(const host::UIDRef&, const std::set<int32_t>&)
{
    return {true, std::wstring()};
}
