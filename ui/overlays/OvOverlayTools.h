// The classes of the annotation and autotag tools, their trackers and tracker registers,
// and the tools' registration with the host's tool box. Each tool's class is also its
// slot. Neither tools nor views keep persistent state.
#pragma once
#include "app/PlugIn.h"

#include <string>
#include <vector>

// Registers the classes and tools; the errors of tools the host refused.
std::vector<std::string> RegisterOverlayTools(host::PlugInRegistrar& registrar);
