#include "LxDrawEHSrvc.h"

#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "ui/DrawEvents.h"

OV_REGISTER_IMPLEMENTATION(LxDrawEHSrvc, host::IK2ServiceProvider, tern::kLxDrawEHSrvcImpl);

std::vector<host::ServiceID> LxDrawEHSrvc::GetServiceIDs() const { return {host::kDrawEventService}; }
