// TernCore's start-up and shut-down service.
#pragma once
#include "ITernLoginData.h"
#include "app/Session.h"

class TernMStartupShutdown : public host::CPMUnknown<host::IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override;
    void Shutdown() override;

private:
    void StartEngineMode();
    void StartCompanionMode();
    bool mEngineMode = false;
    bool mConnectionUsed = false;
    host::InterfacePtr<ITernLoginData> mLoginData; // bound for the server connection
};
