// Components with work to do once TernDesk's start-up is done (see OvPostInitManager).
#pragma once

class OvPostInit {
public:
    virtual ~OvPostInit() = default;
    // Runs once, on the main thread, under the manager's lock: must not call the manager.
    virtual void PostInit() = 0;
};
