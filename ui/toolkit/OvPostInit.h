// Components with work to do once TernDesk's start-up is done (see OvPostInitManager).
#pragma once

class OvPostInit {
public:
    // Forgets the component at the manager when PostInitAfterStartup kept it there.
    virtual ~OvPostInit();
    // Runs once, on the main thread, under the manager's lock: must not call the manager.
    virtual void PostInit() = 0;

protected:
    // Has PostInit run at the end of start-up, or runs it now when start-up is over.
    // Called once, as the last step of the component's constructor.
    void PostInitAfterStartup();
    // No longer waits for the end of start-up (nothing when it does not).
    void StopWaitingForStartup();

private:
    bool mWaiting = false;
};
