// TernDesk's error string service: the provider through which the host finds the texts
// of the plug-in's error codes (string resource 650 of the plug-in 0x186200).
#pragma once
#include "app/Signals.h"

#include <cstdint>
#include <vector>

class OvLxStringService : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    static constexpr int32_t kStringResourceID = 650;

    explicit OvLxStringService(host::HostObject* boss);
    std::vector<host::ServiceID> GetServiceIDs() const override;
    host::PluginID GetPluginID() const { return mPluginId; }
    int32_t GetStringResourceID() const { return mResourceId; }

private:
    host::PluginID mPluginId;
    int32_t mResourceId;
};
