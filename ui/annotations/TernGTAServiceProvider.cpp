/*
 * Gives the base class the one service ID that this provider offers; the rest of its behaviour is
 * inherited.
 */
#include "TernGTAServiceProvider.h"

#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "ui/TextAdornments.h"

OV_REGISTER_IMPLEMENTATION(TernGTAServiceProvider, host::IK2ServiceProvider, tern::kTernGTAServiceProviderImpl);

TernGTAServiceProvider::TernGTAServiceProvider(host::HostObject* boss)
    : TernServiceProvider(boss, L"TernGTAServiceProvider", {host::kGlobalTextAdornmentService})
{
}
