// Registers the model and tag utilities on the session workspace, the command data store
// on documents and the new-EI-from-library command.
#pragma once

#include "app/PlugIn.h"

void RegisterUtilityClasses(host::PlugInRegistrar& registrar);
