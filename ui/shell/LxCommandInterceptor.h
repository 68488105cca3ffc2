// TernDesk's command interceptor: lets every host command through. Installing and
// removing it do nothing.
#pragma once
#include "model/CommandInterceptor.h"

class LxCommandInterceptor : public host::CPMUnknown<host::ICommandInterceptor> {
public:
    explicit LxCommandInterceptor(host::HostObject* boss) : host::CPMUnknown<host::ICommandInterceptor>(boss) {}

    InterceptResult InterceptProcessCommand(host::ICommand*) override { return kCmdNotHandled; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    bool IsEnabled() const { return mEnabled; }

private:
    bool mEnabled = true; // set at creation, never cleared
};
