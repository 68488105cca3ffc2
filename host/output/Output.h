// Registration of the output side of the host: graphic attributes, placed files and
// links, PDF export presets.
#pragma once

#include "core/ObjectModel.h"

namespace host {
void RegisterOutputClasses(ObjectModel& om);
} // namespace host
