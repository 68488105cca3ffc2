// TernCore's push mailboxes (ITernMessages.h) as the desk tests fill them. TernCore's own
// are filled only by the server's pushes over the connection TernCore opens at start-up,
// which the desk tests never open; these take their implementation IDs, registered before
// TernCore's (whose two are then refused), so the workspace hands them to TernDesk. One
// check-in queue and one kill state for the process; pausing is per mailbox, as in
// TernCore. Main thread only.
#pragma once

#include "ITernMessages.h"

#include <deque>
#include <optional>

namespace terntest {

class DeskMailboxes {
public:
    static DeskMailboxes& Get();
    // Registers both mailboxes under TernCore's implementation IDs, once per process.
    static void Register();

    // A check-in notice of the document, as a push leaves it.
    void QueueCheckin(int documentId) { checkins.push_back({documentId}); }
    // The server ended the connection for good with a kill notice; the message names the
    // user logged in at that moment.
    void EndByKill(int loggedInUserId)
    {
        killed = true;
        kill = TernKillUserMessageData{loggedInUserId};
    }
    // No message and a live connection, for the next test.
    void Reset()
    {
        checkins.clear();
        kill.reset();
        killed = false;
    }

    std::deque<TernCheckinMessageData> checkins;
    std::optional<TernKillUserMessageData> kill;
    bool killed = false;
};

} // namespace terntest
