// The overlays room's registration at TernDesk's load: the documents' annotation and
// autotag data, the screen drawing of the layers, the overlay tools and the annotation
// and autotag palettes, with the palettes' titles and the tools' names. A selection
// change hands the layout selection to the autotag palette when it is open.
#pragma once
#include "TernRoomRegistration.h"

TernRoomRefusals RegisterOverlays(host::PlugInRegistrar& registrar);
