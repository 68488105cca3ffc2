/*
 * Holds one provider and one requester, each in a function-local static built on first use, so
 * they can be installed even during static initialization. Installing another replaces the former.
 */
#include "TernLocalLoginHook.h"

#include <utility>

namespace {

std::function<bool(TernLocalLogin&)>& Provider()
{
    static std::function<bool(TernLocalLogin&)> provider;
    return provider;
}

std::function<void()>& Requester()
{
    static std::function<void()> requester;
    return requester;
}

} // namespace

void TernSetLocalLoginProvider(std::function<bool(TernLocalLogin&)> provider) { Provider() = std::move(provider); }

bool TernCurrentLocalLogin(TernLocalLogin& login)
{
    // Filled in place of the caller's login, so a provider that fails half way changes nothing
    // there.
    TernLocalLogin current;
    if (!Provider() || !Provider()(current))
        return false;
    login = std::move(current);
    return true;
}

void TernSetLocalLoginRequester(std::function<void()> requester) { Requester() = std::move(requester); }

void TernRequestLocalLogin()
{
    if (Requester())
        Requester()();
}
