#include "TernGTAServiceProvider.h"

#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "ui/TextAdornments.h"

OV_REGISTER_IMPLEMENTATION(TernGTAServiceProvider, host::IK2ServiceProvider, tern::kTernGTAServiceProviderImpl);

std::vector<host::ServiceID> TernGTAServiceProvider::GetServiceIDs() const
{
    return {host::kGlobalTextAdornmentService};
}
