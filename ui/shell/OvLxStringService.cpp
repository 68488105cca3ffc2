/*
 * Registers the provider under kOvLxStringServiceImpl, the ID that the service's class in
 * OvPlugin.cpp names, and reports the error string service as its only service.
 */
#include "OvLxStringService.h"

#include "OvImplementationFactory.h"
#include "TernIDs.h"

OV_REGISTER_IMPLEMENTATION(OvLxStringService, host::IK2ServiceProvider, tern::kOvLxStringServiceImpl);

OvLxStringService::OvLxStringService(host::HostObject* boss)
    : CPMUnknown(boss), mPluginId(tern::kTernDeskPrefix), mResourceId(kStringResourceID)
{
}

std::vector<host::ServiceID> OvLxStringService::GetServiceIDs() const { return {host::kErrorStringService}; }
