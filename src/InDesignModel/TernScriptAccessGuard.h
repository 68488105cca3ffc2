// The shared frame of TernCore's script providers: a property access runs its body and
// no exception leaves the provider; one is logged and the access fails with kFailure.
#pragma once

#include "TernLog/TernLog.h"
#include "core/HostIds.h"
#include "OvUTF8Conv.h"

#include <exception>

template <class Body>
host::ErrorCode TernGuardedScriptAccess(const char* provider, Body&& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << provider << ": script property access failed: " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << provider << ": script property access failed";
    }
    return host::kFailure;
}
