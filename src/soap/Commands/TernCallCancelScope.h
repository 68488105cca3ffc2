// Giving up server calls of the current thread from outside the call.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>

struct soap;

// Server calls made on this thread while a scope lives give up, as on a broken
// connection, once `cancelled` answers true: waits for the server are cut into short
// slices, and a connect is limited to a few seconds. Scopes nest; the innermost holds.
// Only contexts made cancellable (MakeCancellable) are affected.
class TernCallCancelScope {
public:
    explicit TernCallCancelScope(std::function<bool()> cancelled);
    // Gives up once `limit` has passed from now.
    static std::function<bool()> TimeLimit(std::chrono::milliseconds limit);
    ~TernCallCancelScope();
    TernCallCancelScope(const TernCallCancelScope&) = delete;
    TernCallCancelScope& operator=(const TernCallCancelScope&) = delete;

    // Replaces the receive and connect of `ctx` (and of its later copies) by ones
    // that honour the thread's innermost scope.
    static void MakeCancellable(struct soap* ctx);
    // The receive MakeCancellable installs: outside a scope the runtime's own. Valid
    // for any context once KeepRuntimeHooks has seen a fresh one.
    static size_t Receive(struct soap* ctx, char* buffer, size_t length);
    // Remembers the runtime's own receive and connect from a context whose hooks are
    // still the runtime's; only the first call counts.
    static void KeepRuntimeHooks(const struct soap* fresh);

private:
    std::function<bool()> mCancelled;
    TernCallCancelScope* mOuter;
};
