// The properties room's registration at TernDesk's load: the object-property palette
// ("Object Properties", 420 x 600, a JucePanelView panel holding its one view, listed in
// the Window menu and not shown at start) and its title's text; a selection change
// refreshes the palette when it is open.
#pragma once
#include "TernRoomRegistration.h"

TernRoomRefusals RegisterProperties(host::PlugInRegistrar& registrar);
