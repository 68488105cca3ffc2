/*
 * Registers the palette's view class under the implementation ID from the palette table.
 */
#include "OvAnnotView.h"

#include "OvImplementationFactory.h"
#include "OverlayPaletteIDs.h"
#include "TernAnnotPanel.h"

OV_REGISTER_IMPLEMENTATION(OvAnnotView, host::IControlView, tern::kAnnotPalette.viewImpl);
