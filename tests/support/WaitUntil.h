// Bounded waiting for tests: a test that waits for another thread or process
// fails when the wait runs out instead of hanging.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace terntest {

// Polls `done` until it returns true or `timeout` has passed; returns its last result.
// Never waits longer than the timeout (plus one poll) and calls `done` at least once.
// Polls every millisecond at first, then less often as the wait lasts (up to every
// 100 ms), and never more often than `done` itself takes: a check that runs a program or
// asks the X server costs more than the pause.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// The bound of a window test's wait for the state it checks: only a test that is really
// stuck reaches it, also on a busy machine.
inline constexpr std::chrono::seconds kStuckBound{60};

// Waits for `state` (true), at most kStuckBound.
[[nodiscard]] inline bool AwaitState(const std::function<bool()>& state) { return WaitUntil(state, kStuckBound); }

// Real input and the state it brings: sends `input` (which answers empty when it was
// sent, else what went wrong), then waits for `effect`. X can drop or reorder an input
// under load (a focusing click, a grab taken late): when the effect has not come after
// `resendAfter`, the input goes once more, and standard output (the test's log) says so,
// naming `what`. For inputs whose repetition does no harm once the first took effect.
// False when an input failed or the effect had not come after kStuckBound.
[[nodiscard]] bool InputUntil(const std::string& what, const std::function<std::string()>& input,
                              const std::function<bool()>& effect,
                              std::chrono::milliseconds resendAfter = std::chrono::seconds(10));

} // namespace terntest
