// Setting the global error code of the running operation, for the host's
// commands and output.
#pragma once

#ifndef TERN_HOST_PRIVATE
#error "a private header of the host libraries: plug-ins use the public headers only"
#endif

#include "model/Change.h"

#include <string>

namespace host {

inline void Fail(ErrorCode e, const std::wstring& msg = {})
{
    ErrorUtils::PMSetGlobalErrorCode(e, msg);
}

// Fail, handing the code back: `return FailWith(...)`.
inline ErrorCode FailWith(ErrorCode e, const std::wstring& msg = {})
{
    Fail(e, msg);
    return e;
}

} // namespace host
