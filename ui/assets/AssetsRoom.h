// The digital-assets room's registration at TernDesk's load: the digital-asset palette
// (TernDAMRegistration.h) and its title's text; from load to unload the binaries' menu
// actions of the browser are this room's (TernDeskBinaryActions).
#pragma once
#include "TernRoomRegistration.h"

TernRoomRefusals RegisterAssets(host::PlugInRegistrar& registrar);
