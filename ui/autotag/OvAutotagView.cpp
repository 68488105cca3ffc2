/*
 * Registers the autotag palette's host view under the palette's view implementation id.
 */
#include "OvAutotagView.h"

#include "OvImplementationFactory.h"
#include "OverlayPaletteIDs.h"
#include "TernAutotagPalette.h"

OV_REGISTER_IMPLEMENTATION(OvAutotagView, host::IControlView, tern::kAutotagPalette.viewImpl);
