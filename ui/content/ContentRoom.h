// The EI content room's registration at TernDesk's load: the content palette
// (OvContentView.h) and its title's text. From load to unload the tag verifier ends with
// the palette's check of nodes without box or text, and a check-out reloads the palette's
// tree and then the property palette's search. A selection change refreshes the palette
// and hands it the selection's tag information.
#pragma once
#include "TernRoomRegistration.h"

TernRoomRefusals RegisterContent(host::PlugInRegistrar& registrar);
