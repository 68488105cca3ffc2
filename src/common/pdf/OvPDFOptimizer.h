#pragma once
// Makes a smaller copy of a PDF: every image that a page shows above the target
// resolution is scaled down to it and stored again as JPEG 2000, unless that
// stream would not be smaller than the image's own, which then stays as it is.
#include "OvFzContext.h"

#include <map>
#include <string>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

struct ImageResolution {
    fz_image* image = nullptr;
    int xres = 0; // pixels per inch
    int yres = 0;
};

class OvPDFOptimizer {
public:
    OvPDFOptimizer(int targetDpi, int quality);
    virtual ~OvPDFOptimizer();
    OvPDFOptimizer(const OvPDFOptimizer&) = delete;
    OvPDFOptimizer& operator=(const OvPDFOptimizer&) = delete;

    [[nodiscard]] bool Open(const std::wstring& path);
    // JPEG 2000 quality; 2..100 is applied, anything else leaves the encoder's default.
    void SetQuality(int quality);
    // Scans the pages, recompresses, and saves to outputPath with garbage collection
    // and compression. The changes stay in the open document.
    [[nodiscard]] bool Optimize(const std::wstring& outputPath);

    // Records the lowest resolution at which a page shows the image.
    void RecordImageResolution(fz_image* image, const fz_matrix& transform);
    void ProcessImageObject(int objectNumber);
    void RecompressImage(pdf_obj* reference, pdf_obj* dictionary, fz_image* image);

    // For inspection: the recorded resolution of an image, null when no page draws it.
    const ImageResolution* FindResolution(fz_image* image) const;

private:
    void ClearResolutions();

    OvFzContextPtr mContext;  // declared first: dropped after everything made with it
    pdf_document* mDocument = nullptr;
    std::wstring mPath;
    std::map<fz_image*, ImageResolution> mResolutions; // each key holds a reference
    int mTargetDpi = 0;
    int mQuality = 0;
};
