#include "TernDAMView.h"

#include "DamIDs.h"
#include "TernDAMPanel.h"

#include "OvImplementationFactory.h"

OV_REGISTER_IMPLEMENTATION(TernDAMView, host::IControlView, tern::kTernDAMViewImpl);
