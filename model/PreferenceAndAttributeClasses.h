// Registers the session preferences, the preference commands and the two text attributes
// (data tag, insertion point) with their attribute reports.
#pragma once
#include "app/PlugIn.h"

void RegisterPreferenceAndAttributeClasses(host::PlugInRegistrar& registrar);
