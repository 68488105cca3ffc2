/*
 * Exports one page to a PDF file with the settings of a named preset. The preset's settings are
 * copied, adjusted when a login preference is set, and passed to the export while a
 * KdExportHiddenItems object is in place for the given items. Success needs both the export and
 * the restoring of those items.
 */
#include "document/KdPage.h"
#include "document/KdExportHiddenItems.h"

#include "TernLoginData.h"
#include "TernLog/TernLog.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Graphics.h"
#include "output/Render.h"
#include "OvPathConv.h"

#include <utility>
#include <vector>

using namespace host;

namespace kdpagepdf {

// Settings the login preference changes for page exports: printer's marks of type 1 and
// the document's bleed (2).
constexpr const char* kMarksSetting = "TernMarksType";
constexpr const char* kBleedSetting = "TernBleedType";

} // namespace kdpagepdf

bool KdPage::ExportPdf(const KdPage& page, const std::wstring& pdfPath, const std::wstring& presetName,
                       double* width, double* height, const UIDList* items, const std::wstring& documentText)
{
    using namespace kdpagepdf;
    const UIDRef& ref = page.GetUIDRef();
    Database* db = ref.db;
    Document* doc = db ? GetDocument(db) : nullptr;
    if (!doc) return false;
    // The size is written before the page and preset are checked, so a caller can receive it even
    // when the result is false.
    if (width) *width = doc->Setup().pageWidth;
    if (height) *height = doc->Setup().pageHeight;
    if (!page.IsValid()) return false;

    IPdfExportPresetList* list = PdfPresets::List();
    if (!list) return false;
    const PdfExportPreset* preset = list->At(list->IndexOf(presetName));
    if (!preset) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Preset " << presetName << L" NO encontrado";
        return false;
    }
    PdfExportSettings settings = preset->settings; // the list may change under the export
    if (TernLoginData::Instance().GetPrefBool16()) {
        settings.SetNumber(kMarksSetting, 1);
        settings.SetNumber(kBleedSetting, 2);
    }

    KdExportHiddenItems hidden(db, items);
    const ErrorCode exported = Output::ExportPDF(db, {ref.uid}, OvWideToFsPath(pdfPath), settings, documentText);
    // Called after a failed export as well, before the two results are combined.
    const bool shown = hidden.Restore();
    return exported == kSuccess && shown;
}
