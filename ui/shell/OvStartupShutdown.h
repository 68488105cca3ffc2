// TernDesk's start-up and shut-down service.
//
// Start-up binds the login data, then picks the mode: offline (TernCore not logged in:
// panel states are neither loaded nor saved) or engine mode start nothing of TernDesk's
// own; normal mode reloads TernCore's content cache, empties the user's SoloLectura and
// Temp folders (with a session id), installs the idle task and, with it, takes the main
// window id, sets the workspace user name, attaches the selection observer and starts the
// local service (a failure is shown as a start-up alert and start-up goes on). Every mode then closes the system
// documents still open and runs the post-start-up work (OvPostInitManager); normal mode
// last opens the autoload libraries read-only. Shut-down undoes it.
#pragma once
#include "app/Signals.h"

#include <memory>

class COvLxSelectionObserver;
class LxMiniSSvrImpl;

class OvStartupShutdown : public host::CPMUnknown<host::IStartupShutdownService> {
public:
    explicit OvStartupShutdown(host::HostObject* boss);
    ~OvStartupShutdown() override;

    void Startup() override;
    void Shutdown() override;

    // The running local service; null when none runs.
    LxMiniSSvrImpl* GetLocalService() const { return mLocalService.get(); }
    // The attached selection observer; null when none is.
    COvLxSelectionObserver* GetSelectionObserver() const { return mSelectionObserver.get(); }

private:
    void StartLocalService();

    std::unique_ptr<LxMiniSSvrImpl> mLocalService;
    std::unique_ptr<COvLxSelectionObserver> mSelectionObserver;
};

// The host's main window id taken at start-up (low 32 bits); 0 before.
int32_t GetMainWindowHandleAtStartup();
