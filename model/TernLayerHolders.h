// The annotation and autotag layer holders on spreads, master spreads and pages.
#pragma once
#include "app/PlugIn.h"

void RegisterLayerHolders(host::PlugInRegistrar& registrar);
