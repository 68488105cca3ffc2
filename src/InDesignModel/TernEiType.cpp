#include "TernEiType.h"

#include "SCCoreCommands.h"
#include "TernServerCall.h"

namespace {

// Integer result `slot` of the EI's type request; 0 when the call fails.
int32_t EiTypeResult(int32_t eiId, int slot)
{
    SCGetEiType command;
    command.SetEiId(eiId);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return 0;
    return slot == 0 ? command.GetValue0() : command.GetValue1();
}

} // namespace

int32_t TernGetEiType(int32_t eiId)
{
    return EiTypeResult(eiId, 0);
}

int32_t TernGetEiKind(int32_t eiId)
{
    return EiTypeResult(eiId, 1);
}
