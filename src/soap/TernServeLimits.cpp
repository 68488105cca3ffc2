#include "TernServeLimits.h"

#include "TernRepeatedError.h"
#include "TernSoapPlugin.h"
#include "stdsoap2.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

using Clock = std::chrono::steady_clock;

enum class Phase { Waiting, Reading, Writing };

// What a connection is doing, as another thread sees it: waiting for a request of which
// no byte has come, reading one, or running or answering one; and since when. Copies
// start waiting (a new connection).
struct Activity {
    enum Kind : int { kAwaiting, kReading, kServing };
    std::atomic<int> kind{kAwaiting};
    std::atomic<int64_t> since{Now()};

    Activity() = default;
    Activity(const Activity &) {}
    Activity &operator=(const Activity &) = delete;
    static int64_t Now() { return Clock::now().time_since_epoch().count(); }
    void Set(Kind k)
    {
        if (kind.load(std::memory_order_relaxed) == k)
            return;
        since.store(Now(), std::memory_order_relaxed);
        kind.store(k, std::memory_order_relaxed);
    }
};

// The limits of one context, kept as a runtime plug-in so that copies of the
// context get their own.
struct Limits {
    static constexpr char kId[] = "TernServeLimits";

    TernServeLimits::Settings settings;
    size_t (*previousRecv)(struct soap *, char *, size_t) = nullptr;
    int (*previousSend)(struct soap *, const char *, size_t) = nullptr;
    int (*previousInitRecv)(struct soap *) = nullptr;
    int (*previousFinalRecv)(struct soap *) = nullptr;
    int (*previousPrepareRecv)(struct soap *, const char *, size_t) = nullptr;
    int (*previousClose)(struct soap *) = nullptr;
    int (*previousParseHeader)(struct soap *, const char *, const char *) = nullptr;
    uint64_t taken = 0;  // from the budget, for the request being read or answered
    uint64_t credit = 0; // of what was taken for the announced length, not yet received
    Phase phase = Phase::Waiting;
    bool started = false; // the deadline below runs
    Clock::time_point deadline;
    Activity activity;

    Limits() = default;
    Limits(const Limits &) = default;
    Limits &operator=(const Limits &) = delete;
    ~Limits() { GiveBack(); }

    // Gives the bytes of the last request back to the service's budget.
    void GiveBack()
    {
        if (settings.budget && taken > 0)
            settings.budget->Give(taken);
        taken = 0;
        credit = 0;
    }
    void Hook(struct soap *ctx);
    void Reset()
    {
        activity.Set(Activity::kAwaiting);
        phase = Phase::Waiting;
        started = false;
        taken = 0;
        credit = 0;
    }
};

Limits *Find(struct soap *ctx) { return TernSoapPlugin<Limits>::Find(ctx); }

void StartClock(Limits &limits)
{
    limits.deadline = Clock::now() + std::chrono::milliseconds(limits.settings.timeoutMs);
    limits.started = true;
}

// Milliseconds left before the deadline; 0 once it passed.
int Remaining(const Limits &limits)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limits.deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events`, up to the deadline (or without bound
// when `bounded` is false). False on the time-out or an error.
bool WaitReady(const Limits &limits, int fd, short events, bool bounded)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int timeout = bounded ? Remaining(limits) : -1;
        if (bounded && timeout == 0)
            return false;
        const int ready = ::poll(&p, 1, timeout);
        if (ready > 0)
            return true; // also on a hang-up or an error: the I/O call reports it
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

int Refuse(struct soap *ctx, const TernServeBudget &budget)
{
    static TernRepeatedError refusals(std::chrono::seconds(10));
    refusals.Report(L"Request refused: the requests being served hold the service's " +
                    std::to_wstring(budget.Bound()) + L" bytes");
    return soap_receiver_fault(ctx, "Service busy: too many bytes of requests at once; try again later", nullptr);
}

// A new message starts: the previous answer (if any) is complete, and the previous
// request's memory released.
int InitRecv(struct soap *ctx)
{
    Limits *limits = Find(ctx);
    if (!limits)
        return SOAP_OK;
    limits->GiveBack();
    limits->phase = Phase::Waiting;
    limits->started = false;
    limits->activity.Set(Activity::kAwaiting);
    return limits->previousInitRecv ? limits->previousInitRecv(ctx) : SOAP_OK;
}

// The request was read whole: from here it runs and is answered.
int FinalRecv(struct soap *ctx)
{
    Limits *limits = Find(ctx);
    if (!limits)
        return SOAP_OK;
    limits->activity.Set(Activity::kServing);
    return limits->previousFinalRecv ? limits->previousFinalRecv(ctx) : SOAP_OK;
}

size_t Recv(struct soap *ctx, char *buffer, size_t length)
{
    Limits *limits = Find(ctx);
    if (!limits || !soap_valid_socket(ctx->socket))
        return limits && limits->previousRecv ? limits->previousRecv(ctx, buffer, length) : 0;
    if (limits->phase == Phase::Writing) {
        // More of the request after an interim answer ("100 Continue").
        limits->phase = Phase::Reading;
        StartClock(*limits);
    }
    if (limits->phase == Phase::Waiting) {
        if (limits->settings.idleBounded) {
            if (!limits->started)
                StartClock(*limits);
        } else if (!WaitReady(*limits, ctx->socket, POLLIN, false)) {
            ctx->errnum = errno;
            return 0;
        } else {
            StartClock(*limits);
        }
        limits->phase = Phase::Reading;
    }
    if (!WaitReady(*limits, ctx->socket, POLLIN, true)) {
        ctx->errnum = ETIMEDOUT;
        return 0;
    }
    const size_t received = limits->previousRecv(ctx, buffer, length);
    if (received > 0)
        limits->activity.Set(Activity::kReading);
    return received;
}

// Bytes of the request as they arrive (after inflating): taken from the budget.
int PrepareRecv(struct soap *ctx, const char *data, size_t length)
{
    Limits *limits = Find(ctx);
    if (!limits)
        return SOAP_OK;
    if (limits->previousPrepareRecv) {
        const int status = limits->previousPrepareRecv(ctx, data, length);
        if (status != SOAP_OK)
            return status;
    }
    TernServeBudget *budget = limits->settings.budget.get();
    if (!budget || length == 0)
        return SOAP_OK;
    const uint64_t fromCredit = std::min<uint64_t>(limits->credit, length);
    limits->credit -= fromCredit;
    const uint64_t more = length - fromCredit; // beyond the announced length (inflated, chunked)
    if (more == 0)
        return SOAP_OK;
    if (!budget->Take(more))
        return Refuse(ctx, *budget);
    limits->taken += more;
    return SOAP_OK;
}

// An announced body length is taken whole at once, so that of several large requests
// arriving together those that fit are served and the others refused before their
// bodies are read (taken piecemeal, each would take a share and all be refused).
int ParseHeader(struct soap *ctx, const char *key, const char *value)
{
    Limits *limits = Find(ctx);
    if (!limits)
        return SOAP_OK;
    const int status = limits->previousParseHeader ? limits->previousParseHeader(ctx, key, value) : SOAP_OK;
    TernServeBudget *budget = limits->settings.budget.get();
    if (status != SOAP_OK || !budget || !key || soap_tag_cmp(key, "Content-Length") != 0 || ctx->length == 0)
        return status;
    const uint64_t length = ctx->length;
    if (!budget->Take(length))
        return Refuse(ctx, *budget);
    limits->taken += length;
    limits->credit += length;
    return SOAP_OK;
}

// The connection closes: what its request took goes back.
int Close(struct soap *ctx)
{
    Limits *limits = Find(ctx);
    if (!limits)
        return SOAP_OK;
    limits->GiveBack();
    return limits->previousClose ? limits->previousClose(ctx) : SOAP_OK;
}

int Send(struct soap *ctx, const char *data, size_t length)
{
    Limits *limits = Find(ctx);
    if (!limits || !soap_valid_socket(ctx->socket))
        return limits && limits->previousSend ? limits->previousSend(ctx, data, length) : SOAP_EOF;
    if (limits->phase != Phase::Writing) {
        limits->phase = Phase::Writing;
        StartClock(*limits);
        limits->activity.Set(Activity::kServing); // also an answer refusing a request
    }
    while (length > 0) {
        if (!WaitReady(*limits, ctx->socket, POLLOUT, true)) {
            ctx->errnum = ETIMEDOUT;
            return SOAP_EOF;
        }
        const ssize_t sent = ::send(ctx->socket, data, length, ctx->socket_flags | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            ctx->errnum = errno;
            return SOAP_EOF;
        }
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return SOAP_OK;
}

void Limits::Hook(struct soap *ctx)
{
    previousRecv = ctx->frecv;
    previousSend = ctx->fsend;
    previousInitRecv = ctx->fprepareinitrecv;
    previousFinalRecv = ctx->fpreparefinalrecv;
    previousPrepareRecv = ctx->fpreparerecv;
    previousClose = ctx->fclose;
    previousParseHeader = ctx->fparsehdr;
    ctx->frecv = Recv;
    ctx->fsend = Send;
    ctx->fprepareinitrecv = InitRecv;
    ctx->fpreparefinalrecv = FinalRecv;
    ctx->fpreparerecv = PrepareRecv;
    ctx->fclose = Close;
    ctx->fparsehdr = ParseHeader;
}

} // namespace

bool TernServeLimits::Install(struct soap *ctx, const Settings &settings)
{
    ctx->recv_maxlength = settings.maxMessageBytes;
    if (Limits *limits = Find(ctx)) {
        limits->GiveBack();
        limits->settings = settings;
        return true;
    }
    Limits limits;
    limits.settings = settings;
    return TernSoapPlugin<Limits>::Install(ctx, std::move(limits));
}

int TernServeLimits::ChooseToClose(const std::vector<struct soap *> &served)
{
    int chosen = -1;
    int chosenKind = Activity::kServing;
    int64_t chosenSince = 0;
    for (size_t i = 0; i < served.size(); ++i) {
        const Limits *limits = served[i] ? Find(served[i]) : nullptr;
        if (!limits)
            continue;
        const int kind = limits->activity.kind.load(std::memory_order_relaxed);
        const int64_t since = limits->activity.since.load(std::memory_order_relaxed);
        if (kind == Activity::kServing)
            continue;
        if (chosen < 0 || kind < chosenKind || (kind == chosenKind && since < chosenSince)) {
            chosen = static_cast<int>(i);
            chosenKind = kind;
            chosenSince = since;
        }
    }
    return chosen;
}

bool TernServeLimits::BytesWaiting(int socket)
{
    int waiting = 0;
    return socket >= 0 && ::ioctl(socket, FIONREAD, &waiting) == 0 && waiting > 0;
}
