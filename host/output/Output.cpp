#include "Output.h"

#include "Graphics.h"
#include "Library.h"
#include "PdfPresets.h"
#include "Place.h"
#include "Scrap.h"

namespace host {

void RegisterOutputClasses(ObjectModel& om)
{
    RegisterGraphicClasses(om);
    RegisterPlaceClasses(om);
    RegisterPdfPresetClasses(om);
    RegisterScrapClasses(om);
    RegisterLibraryClasses(om);
}

} // namespace host
