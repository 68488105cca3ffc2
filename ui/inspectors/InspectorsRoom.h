// The inspectors room's registration at TernDesk's load: the template-box, tool-info and
// import palettes and their titles. A selection change reaches the template box, the tool
// info, the import palette and the math bridge.
#pragma once
#include "TernRoomRegistration.h"

TernRoomRefusals RegisterInspectors(host::PlugInRegistrar& registrar);
