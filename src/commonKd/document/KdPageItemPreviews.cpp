// Previews of a page item: a snapshot as the layout draws it, and the placed image of a
// graphic frame at its own pixel size.
#include "document/KdPageItem.h"

#include "OvUTF8Conv.h"

#include "model/Change.h"
#include "model/Layout.h"
#include "output/Place.h"
#include "output/Render.h"

#include <Magick++.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace {

// Removes what a failed write may have left at `file`.
void DropPreviewFile(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

// Colour samples per pixel of an image by its attributes: 1 for a palette image, else by
// colour space (gray 1, RGB 3, CMYK 4, L*a*b* 3); 0 for an unknown space.
int32_t ColourSamplesOf(const std::map<int32_t, int32_t>& attrs)
{
    if (attrs.count(host::kImageAttrPalette)) return 1;
    auto it = attrs.find(host::kImageAttrColorSpace);
    switch (it == attrs.end() ? 0 : it->second) {
    case host::kImageGray: return 1;
    case host::kImageRGB: return 3;
    case host::kImageCMYK: return 4;
    case host::kImageLab: return 3;
    default: return 0;
    }
}

int32_t AttributeOr0(const std::map<int32_t, int32_t>& attrs, int32_t tag)
{
    auto it = attrs.find(tag);
    return it == attrs.end() ? 0 : it->second;
}

} // namespace

bool KdPageItem::WriteSnapshotPng(const std::wstring& path, double xScale, double yScale, double xResolution,
                                  double yResolution) const
{
    if (mItem.IsNull() || path.empty()) return false;
    const std::filesystem::path png(WideToUtf8(path));
    const host::ErrorCode pending = host::ErrorUtils::PMGetGlobalErrorCode();
    const std::wstring pendingText = host::ErrorUtils::PMGetGlobalErrorString();
    if (host::Output::SnapshotItem(mItem.db, mItem.uid, png, xScale, yScale, xResolution, yResolution) ==
        host::kSuccess)
        return true;
    // A failed snapshot is only this call's answer: no file, and the global error as it was.
    DropPreviewFile(png);
    host::ErrorUtils::PMSetGlobalErrorCode(pending, pendingText);
    return false;
}

bool KdPageItem::RenderImagePreview(const std::wstring& path, int32_t* width, int32_t* height, double* xResolution,
                                    double* yResolution) const
{
    if (mItem.IsNull() || path.empty()) return false;
    host::Database* db = mItem.db;
    auto* frame = db->Get<host::PageItem>(mItem.uid);
    if (!frame || frame->Children().empty()) return false;
    const host::UID image = frame->Children().front();
    const std::map<int32_t, int32_t> attrs = host::Place::ImageAttributes(db, image);
    if (attrs.empty()) return false;

    const int32_t w = AttributeOr0(attrs, host::kImageAttrWidth);
    const int32_t h = AttributeOr0(attrs, host::kImageAttrHeight);
    const int32_t xFixed = AttributeOr0(attrs, host::kImageAttrXResolution);
    const int32_t yFixed = AttributeOr0(attrs, host::kImageAttrYResolution);
    if (w <= 0 || h <= 0) return false;
    const bool alpha = AttributeOr0(attrs, host::kImageAttrSamplesPerPixel) > ColourSamplesOf(attrs);
    const int32_t channels = alpha ? 4 : 3;
    const double xres = xFixed / 65536.0, yres = yFixed / 65536.0;

    const std::filesystem::path file(WideToUtf8(path));
    // The format follows the extension; PNG keeps the channels asked (the coder would
    // otherwise store gray pixels as gray).
    std::string format = file.extension().string();
    if (format.size() < 2) return false;
    format.erase(0, 1);
    for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (format == "PNG") format = alpha ? "PNG32" : "PNG24";
    try {
        // height × width × channels bytes, rows from the top, samples interleaved.
        host::PixelBuffer pixels;
        if (!host::Place::ReadPixels(db, image, channels, pixels)) return false;
        if (pixels.width != w || pixels.height != h || pixels.channels != channels ||
            pixels.data.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channels))
            return false;
        Magick::Image out(static_cast<unsigned int>(w), static_cast<unsigned int>(h), alpha ? "RGBA" : "RGB",
                          Magick::CharPixel, pixels.data.data());
        // Warnings of the library are no failure.
        out.quiet(true);
        out.depth(8);
        out.resolutionUnits(Magick::PixelsPerInchResolution);
        out.density(Magick::Geometry(static_cast<unsigned int>(xres > 0 ? xres : 0),
                                     static_cast<unsigned int>(yres > 0 ? yres : 0)));
        // Encoded in memory and written here: the path is never read as a coder prefix,
        // a pipe or a scene pattern.
        out.magick(format);
        Magick::Blob encoded;
        out.write(&encoded);
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(static_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.length()));
        stream.close();
        if (!stream) {
            DropPreviewFile(file);
            return false;
        }
    } catch (const std::exception&) {
        // Image-library errors and a failed allocation (std::bad_alloc) end here.
        DropPreviewFile(file);
        return false;
    }
    if (width) *width = w;
    if (height) *height = h;
    if (xResolution) *xResolution = xres;
    if (yResolution) *yResolution = yres;
    return true;
}
