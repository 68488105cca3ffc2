// Registration of TernCore's data blocks and transient data on the host's document,
// spread, page and story classes, its conversion provider and its data format.
#pragma once
#include "app/PlugIn.h"

void RegisterDocumentDataClasses(host::PlugInRegistrar& registrar);
