// The classes of the overlay drawing, registered with the host by the plug-in shell: the
// draw-event service with its handler, the untagged-line band's provider with the band,
// and the implementations of the two run adornments TernCore attaches to text.
#pragma once

namespace host {
class PlugInRegistrar;
}

void RegisterOverlayDrawing(host::PlugInRegistrar& registrar);
