#pragma once
// JPEG 2000 (JP2) encoding of 8-bit interleaved samples through OpenJPEG.
#include <cstddef>
#include <string>

struct OvJp2Blob {
    unsigned char* data = nullptr; // malloc'ed; release with OvFreeJp2Blob
    size_t size = 0;
};

// components: 1 (gray), 2 (gray + alpha), 3 (RGB) or 4 (RGB + alpha); alpha last.
// quality 2..99 asks for a compression ratio of (115 - quality)^2 / 100 (75 gives
// 16:1); any other value encodes losslessly. threads: the code blocks are coded on
// that many threads; 0 takes as many as the process may use CPUs (OPJ_NUM_THREADS,
// when set, decides instead). The stream does not depend on the thread count.
// Safe to call from several threads at once. False with error text on failure.
[[nodiscard]] bool OvEncodeJp2(const unsigned char* samples, int width, int height, int components, bool hasAlpha, int quality,
                 int threads, OvJp2Blob* out, std::string* error);
void OvFreeJp2Blob(OvJp2Blob* blob);
