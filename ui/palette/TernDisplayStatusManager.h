// Where the panels' stored states are loaded and saved: one user preference of type 39
// per status key, of the logged-in user, through 95 and 96 with error display on. While
// disabled (offline, or once the server has disconnected this user) nothing is loaded
// or saved; the shell only ever disables it. Message thread only; the
// server calls block it.
#pragma once

#include <atomic>
#include <set>

class TernComponentStatus;

class TernDisplayStatusManager {
public:
    static constexpr int kPanelStatePref = 39;

    static TernDisplayStatusManager& GetInstance();
    TernDisplayStatusManager(const TernDisplayStatusManager&) = delete;
    TernDisplayStatusManager& operator=(const TernDisplayStatusManager&) = delete;

    // The record of the panels whose state is managed; loading and saving do not
    // depend on it. Adding twice or removing an absent panel does nothing.
    void Register(TernComponentStatus* status);
    void Unregister(TernComponentStatus* status);
    bool IsRegistered(const TernComponentStatus* status) const;

    // Applies the stored state: RestoreStatus with the stored text, empty when none is
    // stored. A failed call (reported by the server call) applies nothing.
    void LoadStatus(TernComponentStatus& status);
    // Stores the panel's SaveStatus text under its key; a failure has been reported
    // and stores nothing.
    void SaveStatus(TernComponentStatus& status);

    void SetDisabled(bool disabled) { mDisabled = disabled; }
    bool IsDisabled() const { return mDisabled; }

private:
    TernDisplayStatusManager() = default;
    std::set<const TernComponentStatus*> mRegistered;
    std::atomic<bool> mDisabled{false};
};
