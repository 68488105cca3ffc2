#include "Output.h"

#include "Graphics.h"
#include "PdfPresets.h"
#include "Place.h"

namespace host {

void RegisterOutputClasses(ObjectModel& om)
{
    RegisterGraphicClasses(om);
    RegisterPlaceClasses(om);
    RegisterPdfPresetClasses(om);
}

} // namespace host
