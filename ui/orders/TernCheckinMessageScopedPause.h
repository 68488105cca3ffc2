// Pauses TernCore's check-in messages for its lifetime: while paused the session's
// mailbox yields nothing, so the idle task finds no message while an order runs. Pauses
// do not nest: the first one to end resumes delivery. Main thread only.
#pragma once

class TernCheckinMessageScopedPause {
public:
    TernCheckinMessageScopedPause();
    ~TernCheckinMessageScopedPause();
    TernCheckinMessageScopedPause(const TernCheckinMessageScopedPause&) = delete;
    TernCheckinMessageScopedPause& operator=(const TernCheckinMessageScopedPause&) = delete;
};
