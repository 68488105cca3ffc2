// The annotations room's registration at TernDesk's load: the documents' annotation data,
// the screen drawing of the overlay layers and the text adornments, the annotation tools
// and the "Annotations" palette (390 x 250, a JucePanelView panel with one view of its own
// class, listed in the Window menu and not shown at start), with the palette's title and
// the tools' names.
#pragma once
#include "TernRoomRegistration.h"

TernRoomRefusals RegisterAnnotations(host::PlugInRegistrar& registrar);
