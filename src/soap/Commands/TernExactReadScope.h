// Reading an answer without reading past it.
#pragma once
#include <cstddef>

struct soap;

// While it lives, answers on `ctx` are read byte by byte: a peer that sends a request
// of its own right behind an answer (on a connection kept for that) keeps those bytes
// on the socket for the service that serves it. Reads stay cancellable
// (TernCallCancelScope).
class TernExactReadScope {
public:
    explicit TernExactReadScope(struct soap* ctx);
    ~TernExactReadScope();
    TernExactReadScope(const TernExactReadScope&) = delete;
    TernExactReadScope& operator=(const TernExactReadScope&) = delete;

private:
    struct soap* mCtx;
    size_t (*mPrevious)(struct soap*, char*, size_t);
};
