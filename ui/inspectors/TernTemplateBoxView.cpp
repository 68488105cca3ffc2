/*
 * Registers the template-box view as host::IControlView under the palette's viewImpl ID.
 */
#include "TernTemplateBoxView.h"

#include "OvImplementationFactory.h"
#include "TernTemplateBoxPalette.h"

OV_REGISTER_IMPLEMENTATION(TernTemplateBoxView, host::IControlView, tern::kTemplateBoxPalette.viewImpl);
