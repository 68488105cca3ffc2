/*
 * Announces the class to the host as a provider of the draw-event service.
 */
#include "LxDrawEHSrvc.h"

#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "ui/DrawEvents.h"

OV_REGISTER_IMPLEMENTATION(LxDrawEHSrvc, host::IK2ServiceProvider, tern::kLxDrawEHSrvcImpl);

LxDrawEHSrvc::LxDrawEHSrvc(host::HostObject* boss)
    : TernServiceProvider(boss, L"LxDrawEHSrvc", {host::kDrawEventService})
{
}
