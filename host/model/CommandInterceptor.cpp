/*
 * Keeps one process-wide list of interceptors in order of installation and walks it backwards to
 * ask about a command. Installing and removing change the list first and call the interceptor's
 * own hook afterwards, so the hook already sees the new state.
 */
#include "model/CommandInterceptor.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {
std::vector<ICommandInterceptor*>& Interceptors()
{
    static std::vector<ICommandInterceptor*> list;
    return list;
}
} // namespace

void CmdUtils::InstallInterceptor(ICommandInterceptor* interceptor)
{
    AssertMainThread();
    auto& list = Interceptors();
    if (!interceptor || std::find(list.begin(), list.end(), interceptor) != list.end()) return;
    list.push_back(interceptor);
    interceptor->InstallSelf();
}

void CmdUtils::DeinstallInterceptor(ICommandInterceptor* interceptor)
{
    AssertMainThread();
    auto& list = Interceptors();
    auto at = std::find(list.begin(), list.end(), interceptor);
    if (at == list.end()) return;
    list.erase(at);
    interceptor->DeinstallSelf();
}

ICommandInterceptor::InterceptResult CmdUtils::AskInterceptors(ICommand* cmd)
{
    // A copy: an interceptor may install or remove interceptors while asked.
    const std::vector<ICommandInterceptor*> list = Interceptors();
    // With A, B and C installed, C is asked first; if C removes B, the check below skips B before
    // its pointer is used. One installed during the walk is first asked about the next command.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto& now = Interceptors();
        if (std::find(now.begin(), now.end(), *it) == now.end()) continue; // removed meanwhile
        if ((*it)->InterceptProcessCommand(cmd) == ICommandInterceptor::kCmdHandled)
            return ICommandInterceptor::kCmdHandled;
    }
    return ICommandInterceptor::kCmdNotHandled;
}

} // namespace host
