#include "TernExactReadScope.h"

#include "TernCallCancelScope.h"
#include "stdsoap2.h"

namespace {

size_t ReceiveOneByte(struct soap* soap, char* buffer, size_t length)
{
    return TernCallCancelScope::Receive(soap, buffer, length < 1 ? length : 1);
}

} // namespace

TernExactReadScope::TernExactReadScope(struct soap* ctx) : mCtx(ctx), mPrevious(ctx->frecv)
{
    // A context that was never made cancellable still has the runtime's own receive.
    if (ctx->frecv != TernCallCancelScope::Receive) TernCallCancelScope::KeepRuntimeHooks(ctx);
    ctx->frecv = ReceiveOneByte;
}

TernExactReadScope::~TernExactReadScope() { mCtx->frecv = mPrevious; }
