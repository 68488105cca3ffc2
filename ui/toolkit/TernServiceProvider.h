// A service provider whose name and services are fixed when it is made, the first service
// the default. An implementation derives from it and passes both from its constructor.
#pragma once
#include "app/Signals.h"

#include <string>
#include <utility>
#include <vector>

class TernServiceProvider : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    TernServiceProvider(host::HostObject* boss, const wchar_t* name, std::vector<host::ServiceID> services)
        : CPMUnknown(boss), mName(name), mServices(std::move(services))
    {
    }
    std::vector<host::ServiceID> GetServiceIDs() const override { return mServices; }
    std::wstring GetName() const override { return mName; }

private:
    const wchar_t* mName;
    std::vector<host::ServiceID> mServices;
};
