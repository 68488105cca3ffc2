/*
 * Registers the tool-info view as host::IControlView under the palette's viewImpl ID.
 */
#include "TernToolInfoView.h"

#include "OvImplementationFactory.h"
#include "TernToolInfoPalette.h"

OV_REGISTER_IMPLEMENTATION(TernToolInfoView, host::IControlView, tern::kToolInfoPalette.viewImpl);
