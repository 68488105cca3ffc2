#pragma once
// Makes a smaller copy of a PDF: every image that a page shows above the target
// resolution is scaled down to it and stored again as JPEG 2000, unless that
// stream would not be smaller than the image's own, which then stays as it is.
// Optimize decodes, scales and encodes several images at once on worker threads
// and writes them back in document order, so the result does not depend on the
// thread count. The workers are started by the first Optimize and kept until the
// optimizer goes: a job that optimises many files (a PDF per page) opens and
// optimises each with one optimizer instead of starting threads per file.
#include "OvFzContext.h"

#include <map>
#include <memory>
#include <string>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

// The JPEG 2000 quality of the reduced page copies that a check-in and a put make.
// Their resolution preference is a dpi (72 to 300), outside the quality's range, which
// left the encoder's lossless default: copies many times the size of the usual
// downsampled PDF.
constexpr int kOvReducedCopyQuality = 50;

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

    // Opens a file; a document opened before is dropped. The optimizer may open and
    // optimise any number of files in turn.
    [[nodiscard]] bool Open(const std::wstring& path);
    // JPEG 2000 quality; 2..100 is applied, anything else leaves the encoder's default.
    void SetQuality(int quality);
    // Images that Optimize decodes, scales and encodes at once: 1 does each in turn
    // on the calling thread; 0 (the default) as many as the process may use CPUs,
    // at most 8. The output does not depend on it.
    void SetThreads(int threads);
    // Scans the pages, recompresses, and saves to outputPath with garbage collection
    // and compression. The changes stay in the open document.
    [[nodiscard]] bool Optimize(const std::wstring& outputPath);

    // Records the lowest resolution at which a page shows the image.
    void RecordImageResolution(fz_image* image, const fz_matrix& transform);
    // Both change the document before they return.
    void ProcessImageObject(int objectNumber);
    void RecompressImage(pdf_obj* reference, pdf_obj* dictionary, fz_image* image);

    // For inspection: the recorded resolution of an image, null when no page draws it.
    const ImageResolution* FindResolution(fz_image* image) const;

private:
    struct ContextLocks;
    struct ImageJob;
    class EncodeQueue;

    void ClearResolutions();
    // With a queue, the image's encoding is queued and older ones are written back
    // while the queue is full; without, it is encoded and written back at once.
    void ProcessImage(int objectNumber, EncodeQueue* queue);
    void Recompress(pdf_obj* reference, pdf_obj* dictionary, fz_image* image, EncodeQueue* queue);
    // The job that recompresses the image; null when it keeps its stream.
    ImageJob* NewImageJob(pdf_obj* reference, pdf_obj* dictionary, fz_image* image);
    // Stores the job's stream in place of the image's own when it is smaller; throws
    // when the job failed.
    void WriteBack(const ImageJob& job);
    void WriteBackWhileAbove(EncodeQueue* queue, size_t pending);

    std::unique_ptr<ContextLocks> mLocks; // outlives mContext
    OvFzContextPtr mContext;              // dropped after everything made with it
    std::unique_ptr<EncodeQueue> mQueue;  // the workers, kept from one Optimize to the next
    int mQueueWorkers = 0;
    pdf_document* mDocument = nullptr;
    std::wstring mPath;
    std::map<fz_image*, ImageResolution> mResolutions; // each key holds a reference
    int mTargetDpi = 0;
    int mQuality = 0;
    int mThreads = 0;
};
