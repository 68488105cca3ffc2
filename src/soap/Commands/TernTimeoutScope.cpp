/*
 * Saves the context's three time-outs on construction and restores them on destruction; mCtx is
 * null when there is nothing to change, which makes both ends do nothing.
 */
#include "TernTimeoutScope.h"

#include "stdsoap2.h"

TernTimeoutScope::TernTimeoutScope(struct soap* ctx, int seconds) : mCtx(ctx && seconds > 0 ? ctx : nullptr)
{
    if (!mCtx)
        return;
    mConnect = mCtx->connect_timeout;
    mSend = mCtx->send_timeout;
    mRecv = mCtx->recv_timeout;
    mCtx->connect_timeout = seconds;
    mCtx->send_timeout = seconds;
    mCtx->recv_timeout = seconds;
}

TernTimeoutScope::~TernTimeoutScope()
{
    if (!mCtx)
        return;
    mCtx->connect_timeout = mConnect;
    mCtx->send_timeout = mSend;
    mCtx->recv_timeout = mRecv;
}
