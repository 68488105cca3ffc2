// Command interceptors: objects a plug-in installs to be asked before each command runs.
// Interceptors are asked newest first; the first that handles a command ends the asking,
// and the command is then not run (it keeps its "not done" state). Main thread only.
#pragma once

#include "model/Change.h"

namespace host {

constexpr InterfaceID IID_ICOMMANDINTERCEPTOR{0x7108};

class ICommandInterceptor : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICOMMANDINTERCEPTOR;
    enum InterceptResult : int32_t {
        kCmdNotHandled = 0, // the command runs as usual
        kCmdHandled = 1,    // the interceptor took the command: it does not run
    };
    // Asked before `cmd` runs. An interceptor that refuses a command returns kCmdHandled
    // after setting the global error code; ProcessCommand then returns that code.
    virtual InterceptResult InterceptProcessCommand(ICommand* cmd) = 0;
    // Called when installed into and removed from the command processor.
    virtual void InstallSelf() = 0;
    virtual void DeinstallSelf() = 0;
};

namespace CmdUtils {
// Installs `interceptor` (not owned; it must stay alive until deinstalled), calling its
// InstallSelf; one already installed is not installed twice.
void InstallInterceptor(ICommandInterceptor* interceptor);
// Removes it, calling its DeinstallSelf; nothing for one not installed.
void DeinstallInterceptor(ICommandInterceptor* interceptor);
// Asks the installed interceptors, newest first, about `cmd`.
[[nodiscard]] ICommandInterceptor::InterceptResult AskInterceptors(ICommand* cmd);
} // namespace CmdUtils

} // namespace host
