// Serving a connection so that a request that runs its thread out of memory ends
// with that request, not with the process.
#pragma once
#include <new>

struct soap;

// What is left to do once a serve threw std::bad_alloc: the request's memory is
// released, the peer is answered with the out-of-memory fault where the connection
// still takes one, and the connection is closed (keep-alive off). Logged. Returns
// SOAP_EOM, which `ctx->error` holds after.
int TernServeOutOfMemory(struct soap* ctx);

// Runs `service.serve()`; a std::bad_alloc from a request (read, run or answered)
// ends that request and its connection through TernServeOutOfMemory instead of the
// thread, and so the process.
template <class Service>
int TernServeGuarded(Service& service)
{
    try {
        return service.serve();
    } catch (const std::bad_alloc&) {
        return TernServeOutOfMemory(&service);
    }
}
