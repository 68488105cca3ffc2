/*
 * Compresses raw samples to a JPEG returned in a string. libjpeg writes to a memory buffer that it
 * allocates itself, rows are handed over one at a time, and the finished buffer is copied out and
 * freed.
 */
#pragma once
// Baseline JPEG (DCTDecode) data from 8-bit interleaved samples, for test documents.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

namespace terntest {

// components: 1 (gray) or 3 (RGB); empty on failure.
inline std::string EncodeJpeg(const std::string& samples, int width, int height, int components, int quality)
{
    // The samples must fill the image exactly, without row padding: 4 x 2 in RGB takes 4 * 2 * 3 =
    // 24 bytes.
    if ((components != 1 && components != 3) ||
        samples.size() != static_cast<size_t>(width) * height * components)
        return {};
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &data, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * components;
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which ends the loop; with 12-byte rows, row
        // 1 starts at byte 12.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(samples.data()) + cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // data and size are final only after jpeg_finish_compress, and destroying cinfo does not free
    // the buffer.
    std::string out(reinterpret_cast<const char*>(data), size);
    std::free(data);
    return out;
}

} // namespace terntest
