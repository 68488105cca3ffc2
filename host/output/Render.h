// Output of the layout: PDF export with a preset, and PNG snapshots drawn by the same code.
#pragma once

#include "output/PdfPresets.h"

namespace host {

namespace Output {
// Exports the pages (all pages when empty) to a PDF with the named preset (case ignored).
// Hidden layers and non-printing items are left out; page labels follow the numbering
// sections. The output name is the PDF's title (the document's name when empty).
[[nodiscard]] ErrorCode ExportPDF(Database* db, const std::vector<UID>& pages, const std::filesystem::path& file,
                    const std::wstring& presetName, const std::wstring& outputName = {});
[[nodiscard]] ErrorCode ExportPDF(Database* db, const std::vector<UID>& pages, const std::filesystem::path& file,
                    const PdfExportSettings& settings, const std::wstring& outputName = {});

// A PNG of a page item, a table laid in its frame, a page or a spread: width = bounds width in points × scale ×
// resolution / 72 (likewise the height); the resolution is recorded in the file.
[[nodiscard]] ErrorCode SnapshotItem(Database* db, UID item, const std::filesystem::path& png, double xScale, double yScale,
                       double xResolution, double yResolution);
[[nodiscard]] ErrorCode SnapshotPage(Database* db, UID page, const std::filesystem::path& png, double scale, double resolution);
[[nodiscard]] ErrorCode SnapshotSpread(Database* db, UID spread, const std::filesystem::path& png, double scale, double resolution);
// The same for any rectangle of a spread.
[[nodiscard]] ErrorCode SnapshotArea(Database* db, UID spread, const PMRect& spreadArea, const std::vector<UID>& onlyItems,
                       const std::filesystem::path& png, double xScale, double yScale, double xResolution,
                       double yResolution);
// Draws `area` (spread coordinates) of a spread into `width` x `height` RGB pixels (rows top
// down, 3 bytes a pixel, on white), as snapshots draw it.
[[nodiscard]] ErrorCode RenderArea(Database* db, UID spread, const PMRect& area, int width, int height,
                                   std::vector<uint8_t>* rgb);
} // namespace Output

} // namespace host
