// Limits of a connection a service serves: receive and send time-outs while a
// request is read and its answer written, a bound on the received message, and the
// service's budget of bytes that all its connections' requests may hold at once.
#pragma once
#include "TernServeBudget.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct soap;

class TernServeLimits {
public:
    // Default receive and send time-out of a served connection, in seconds.
    static constexpr int kTimeoutSeconds = 30;
    // Default bound on a received message: the SOAP envelope after any inflating,
    // with its HTTP headers (the largest real request is a few megabytes).
    static constexpr uint64_t kMaxMessageBytes = 64ull << 20;
    // Default number of connections a service serves at once; one more is closed
    // unanswered.
    static constexpr int kMaxConnections = 64;

    struct Settings {
        int timeoutMs = kTimeoutSeconds * 1000;
        // True: the wait for a request counts against the time-out, so an idle
        // connection is closed (a connection the peer opened to us). False: the
        // wait is unbounded and the time-out starts with the request's first bytes
        // (a connection we keep open for the peer's requests).
        bool idleBounded = true;
        uint64_t maxMessageBytes = kMaxMessageBytes;
        // Shared by every connection of the service; null: no service-wide bound.
        std::shared_ptr<TernServeBudget> budget;
    };

    // Serves `ctx`'s socket with these limits: the time-out covers reading one
    // request (from its first received byte, or from the end of the last answer
    // when idle waits are bounded) and, on its own, writing the answer; the time
    // between the two (a queued job running) is not limited. A read or write past
    // its time-out ends the connection as the peer's close would. A message over
    // the bound is refused with a fault. With a budget, a request's announced
    // Content-Length is taken from it whole when its header arrives, and any received
    // byte beyond it (headers, inflated or chunked bodies) as it arrives; all is given
    // back when the next request starts, when the connection closes or when the
    // context is deleted, that is once the request's memory was released; a request
    // that finds the budget spent is refused with a fault ("Service busy") and its
    // connection closed. Copies of `ctx` keep the limits, each with its own clock and
    // its own bytes taken. Installing again replaces the settings. False when the
    // runtime could not take them (out of memory): the context then has no time-outs.
    [[nodiscard]] static bool Install(struct soap* ctx, const Settings& settings);

    // For a service at its bound of connections that takes one more: the connection to
    // close for it, as an index into `served` (contexts with these limits, each serving
    // one connection; null for one not to close), or -1 when every one is running or
    // answering a request, and the new connection is to be refused. First the one
    // waiting longest for a request of which no byte has come (idle, or opened and never
    // written to), then the one whose request has been arriving longest. So connections
    // that hold a place without a request never keep a caller out. Any thread, while the
    // contexts live.
    [[nodiscard]] static int ChooseToClose(const std::vector<struct soap*>& served);
    // Whether bytes the connection's thread has not read yet wait on `socket`: a request
    // that came before its thread got to it, whose connection is not to be closed.
    [[nodiscard]] static bool BytesWaiting(int socket);
};
