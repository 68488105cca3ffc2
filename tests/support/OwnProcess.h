// Tests whose state is process-wide by design (a configuration read once per
// process, a connection that a kill ends for the rest of the run) run in a fresh
// process of the test executable, so that they neither see nor leave that state
// whatever order the tests run in.
#pragma once

namespace terntest {

// In the fresh process: returns true, the caller runs the test body. Otherwise
// runs the current test alone in a fresh process of this executable, with a
// bound of two minutes, reports its failures as this test's, and returns false:
//     if (!terntest::InOwnProcess()) return;
[[nodiscard]] bool InOwnProcess();

} // namespace terntest
