// Where the panels' stored states are loaded and saved. While disabled (offline, or once
// the server has disconnected this user) no panel state is loaded or saved. Main thread.
#pragma once

class TernDisplayStatusManager {
public:
    static TernDisplayStatusManager& GetInstance();
    TernDisplayStatusManager(const TernDisplayStatusManager&) = delete;
    TernDisplayStatusManager& operator=(const TernDisplayStatusManager&) = delete;

    void SetDisabled(bool disabled) { mDisabled = disabled; }
    bool IsDisabled() const { return mDisabled; }

private:
    TernDisplayStatusManager() = default;
    bool mDisabled = false;
};
