// Opening and closing a host command sequence (one undo step for the commands processed
// inside it), for callers that group several commands. Host main thread only.
#pragma once

#include "core/HostIds.h"

namespace host {
class CommandSequence;
}

// A new, unnamed command sequence; close it with CloseCommandSequence.
host::CommandSequence* OpenCommandSequence();

// Ends the sequence; its error (0 = success; a failed sequence has been undone).
[[nodiscard]] host::ErrorCode CloseCommandSequence(host::CommandSequence* sequence);
