// EPS files: their bounding box, and rasters of them through the Ghostscript library
// (opened at run time).
#pragma once

#include <filesystem>
#include <string>

namespace host {

struct EPSBounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The "%%BoundingBox" of an EPS file (plain or with a binary header).
[[nodiscard]] bool ReadEPSBounds(const std::filesystem::path& file, EPSBounds& out);
// Renders the EPS at `dpi` into an RGBA PNG file. False with the reason when the
// library is missing or fails.
bool RasterizeEPS(const std::filesystem::path& file, double dpi, const std::filesystem::path& png, std::wstring& error);

} // namespace host
