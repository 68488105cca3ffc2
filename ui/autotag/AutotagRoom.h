// The autotag room's registration at TernDesk's load: the documents' autotag data, the
// autotag tools, the "Autotag" palette (250 x 225, a JucePanelView panel with one view of
// its own class, listed in the Window menu and not shown at start) and the class of the
// autotag layout action, with the palette's title and the tools' names. A selection change
// hands the layout selection to the autotag palette when it is open.
#pragma once
#include "TernRoomRegistration.h"

TernRoomRefusals RegisterAutotag(host::PlugInRegistrar& registrar);
