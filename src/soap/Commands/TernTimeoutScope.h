// Time-outs of a SOAP context for the length of a scope.
#pragma once

struct soap;

// Gives `ctx` connect, send and receive time-outs of `seconds` each while it lives, then
// its own settings back. With `seconds` not above 0 it changes nothing.
class TernTimeoutScope {
public:
    TernTimeoutScope(struct soap* ctx, int seconds);
    ~TernTimeoutScope();
    TernTimeoutScope(const TernTimeoutScope&) = delete;
    TernTimeoutScope& operator=(const TernTimeoutScope&) = delete;

private:
    struct soap* mCtx;
    int mConnect = 0, mSend = 0, mRecv = 0;
};
