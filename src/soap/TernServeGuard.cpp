#include "TernServeGuard.h"

#include "TernLog/TernLog.h"

#include "stdsoap2.h"

int TernServeOutOfMemory(struct soap* ctx)
{
    // The request's objects and blocks hold what ran out: they go before the fault,
    // which needs little (soap_end would close the connection too).
    soap_destroy(ctx);
    soap_dealloc(ctx, nullptr);
    soap_free_temp(ctx);
    ctx->keep_alive = 0;
    ctx->error = SOAP_EOM;
    try {
        if (soap_valid_socket(ctx->socket)) static_cast<void>(soap_send_fault(ctx));
    } catch (const std::bad_alloc&) {
        // Still no memory: the connection closes unanswered.
    }
    soap_destroy(ctx);
    soap_end(ctx);
    soap_closesock(ctx);
    ctx->keep_alive = 0;
    ctx->error = SOAP_EOM;
    try {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Out of memory serving a request: its connection closed";
    } catch (...) {
        // Logging needs memory too.
    }
    return SOAP_EOM;
}
