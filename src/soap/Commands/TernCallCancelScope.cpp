#include "TernCallCancelScope.h"

#include "stdsoap2.h"

#include <cerrno>
#include <mutex>
#include <poll.h>

namespace {

thread_local const std::function<bool()>* tCancelled = nullptr;
thread_local TernCallCancelScope* tCancelScope = nullptr;

// The runtime's own receive and connect, wrapped by the hooks below.
size_t (*gRuntimeRecv)(struct soap*, char*, size_t) = nullptr;
SOAP_SOCKET (*gRuntimeOpen)(struct soap*, const char*, const char*, int) = nullptr;

constexpr int kCancelSliceMs = 100;
constexpr int kCancelConnectSeconds = 5;

// Inside a cancel scope a connect that gets no answer gives up after a few seconds.
SOAP_SOCKET CancellableOpen(struct soap* soap, const char* endpoint, const char* host, int port)
{
    if (!tCancelled || soap->connect_timeout != 0) return gRuntimeOpen(soap, endpoint, host, port);
    soap->connect_timeout = kCancelConnectSeconds;
    SOAP_SOCKET sock = gRuntimeOpen(soap, endpoint, host, port);
    soap->connect_timeout = 0;
    return sock;
}

} // namespace

// Inside a cancel scope: wait for data in slices and give up, as on a closed
// connection, once the scope says so.
size_t TernCallCancelScope::Receive(struct soap* soap, char* buffer, size_t length)
{
    const std::function<bool()>* cancelled = tCancelled;
    if (cancelled && soap_valid_socket(soap->socket)) {
        for (;;) {
            pollfd p{soap->socket, POLLIN, 0};
            const int ready = ::poll(&p, 1, kCancelSliceMs);
            if (ready > 0 || (ready < 0 && errno != EINTR)) break; // the receive reports it
            if ((*cancelled)()) {
                soap->errnum = 0;
                return 0;
            }
        }
    }
    return gRuntimeRecv(soap, buffer, length);
}

void TernCallCancelScope::KeepRuntimeHooks(const struct soap* fresh)
{
    static std::once_flag kept;
    std::call_once(kept, [fresh] {
        gRuntimeRecv = fresh->frecv;
        gRuntimeOpen = fresh->fopen;
    });
}

void TernCallCancelScope::MakeCancellable(struct soap* ctx)
{
    KeepRuntimeHooks(ctx);
    ctx->frecv = Receive;
    ctx->fopen = CancellableOpen;
}

TernCallCancelScope::TernCallCancelScope(std::function<bool()> cancelled)
    : mCancelled(std::move(cancelled)), mOuter(tCancelScope)
{
    tCancelScope = this;
    tCancelled = &mCancelled;
}

TernCallCancelScope::~TernCallCancelScope()
{
    tCancelScope = mOuter;
    tCancelled = mOuter ? &mOuter->mCancelled : nullptr;
}

std::function<bool()> TernCallCancelScope::TimeLimit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return [deadline] { return std::chrono::steady_clock::now() >= deadline; };
}
