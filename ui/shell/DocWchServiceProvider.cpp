/*
 * Gives the base class the service name and the document signals that DocWchResponder is to
 * receive; the list is built once, when the provider is constructed.
 */
#include "DocWchServiceProvider.h"

#include "OvImplementationFactory.h"
#include "TernIDs.h"

#include "core/HostConstants.h"

OV_REGISTER_IMPLEMENTATION(DocWchServiceProvider, host::IK2ServiceProvider, tern::kDocWchServiceProviderImpl);

namespace {

std::vector<host::ServiceID> DocumentSignals()
{
    std::vector<host::ServiceID> ids;
    // Both ends are included: 17 consecutive IDs, 20 with the three added below.
    for (uint32_t id = 3594; id <= 3610; ++id)
        ids.push_back(host::ServiceID(id));
    ids.push_back(host::ServiceID(515));
    ids.push_back(host::ServiceID(90369));
    ids.push_back(host::kBeforeQuitSignal);
    return ids;
}

} // namespace

DocWchServiceProvider::DocWchServiceProvider(host::HostObject* boss)
    : TernServiceProvider(boss, L"Ov DocWatch Responder Service", DocumentSignals())
{
}
