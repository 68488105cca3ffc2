// Bounded waiting for tests: a test that waits for another thread or process
// fails when the wait runs out instead of hanging.
#pragma once
#include <chrono>
#include <functional>

namespace terntest {

// Polls `done` every few milliseconds until it returns true or `timeout` has
// passed; returns its last result. Never waits longer than the timeout (plus one
// poll) and calls `done` at least once.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

} // namespace terntest
