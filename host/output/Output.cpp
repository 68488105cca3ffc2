/*
 * Passes one object model through the registration functions of graphics, placed files, PDF
 * presets, scrap, duplicated items and pages, libraries and books, so that one call sets up the
 * output side.
 */
#include "output/Output.h"

#include "output/Book.h"
#include "output/DuplicateItems.h"
#include "output/DuplicatePages.h"
#include "output/Graphics.h"
#include "output/Library.h"
#include "output/PdfPresets.h"
#include "output/Place.h"
#include "output/Scrap.h"

namespace host {

void RegisterOutputClasses(ObjectModel& om)
{
    RegisterGraphicClasses(om);
    RegisterPlaceClasses(om);
    RegisterPdfPresetClasses(om);
    RegisterScrapClasses(om);
    RegisterDuplicateItemsClasses(om);
    RegisterDuplicatePagesClasses(om);
    RegisterLibraryClasses(om);
    RegisterBookClasses(om);
}

} // namespace host
