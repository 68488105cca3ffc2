/*
 * Encodes 8-bit interleaved samples as JP2 into a growing memory buffer. OvEncodeJp2 checks the
 * arguments, sets the coding parameters, spreads the samples over OpenJPEG's per-component planes
 * and runs the codec, which writes through WriteFn, SkipFn and SeekFn into one MemoryStream. On
 * success that buffer passes to the caller's blob; on failure it is freed, and the first codec
 * error, if there is one, becomes the error text.
 */
#include "OvJpeg2000.h"

#include <sched.h>

#include <cstdlib>
#include <cstring>

#include <openjpeg.h>

namespace {

// After a seek back pos lies below size, so size marks the furthest byte reached and not the place
// of the next write.
struct MemoryStream {
    unsigned char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    size_t pos = 0;
    bool failed = false;
};

// Grows by doubling from 64 KiB: a need of 200000 gives 262144. When realloc fails, the old block
// stays in data and can still be freed.
bool Reserve(MemoryStream* s, size_t need)
{
    if (need <= s->capacity)
        return true;
    size_t cap = s->capacity ? s->capacity : 65536;
    while (cap < need)
        cap *= 2;
    auto* p = static_cast<unsigned char*>(std::realloc(s->data, cap));
    if (!p)
        return false;
    s->data = p;
    s->capacity = cap;
    return true;
}

OPJ_SIZE_T WriteFn(void* buffer, OPJ_SIZE_T bytes, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (!Reserve(s, s->pos + bytes)) {
        s->failed = true;
        return static_cast<OPJ_SIZE_T>(-1);
    }
    std::memcpy(s->data + s->pos, buffer, bytes);
    s->pos += bytes;
    if (s->pos > s->size)
        s->size = s->pos;
    return bytes;
}

OPJ_OFF_T SkipFn(OPJ_OFF_T bytes, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    const OPJ_OFF_T target = static_cast<OPJ_OFF_T>(s->pos) + bytes;
    if (target < 0 || !Reserve(s, static_cast<size_t>(target)))
        return -1;
    if (static_cast<size_t>(target) > s->size) {
        // The skipped gap may be fresh realloc memory with undefined content, so it is zeroed
        // before it counts as data.
        std::memset(s->data + s->size, 0, static_cast<size_t>(target) - s->size);
        s->size = static_cast<size_t>(target);
    }
    s->pos = static_cast<size_t>(target);
    return bytes;
}

// Seeking stays within the bytes present so far, the end included; extending the data is left to
// SkipFn and WriteFn.
OPJ_BOOL SeekFn(OPJ_OFF_T offset, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (offset < 0 || static_cast<size_t>(offset) > s->size)
        return OPJ_FALSE;
    s->pos = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

void ErrorFn(const char* msg, void* user)
{
    auto* text = static_cast<std::string*>(user);
    if (text && text->empty() && msg)
        *text = msg;
}

void QuietFn(const char*, void*) {}

// Worker threads for the code-block coder: the CPUs this process may run on, unless
// OPJ_NUM_THREADS is set, where the library takes its own count from it (0 here).
int EncoderThreads()
{
    if (!opj_has_thread_support() || std::getenv("OPJ_NUM_THREADS"))
        return 0;
    // The affinity mask honours taskset and CPU sets, which a plain CPU count ignores; that count
    // is the fallback when the mask cannot be read.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return opj_get_num_cpus();
}

} // namespace

// samples must hold width * height * components bytes without row padding. out is written only on
// success, and data it already holds is not freed.
bool OvEncodeJp2(const unsigned char* samples, int width, int height, int components, bool hasAlpha, int quality,
                 int threads, OvJp2Blob* out, std::string* error)
{
    std::string message;
    auto fail = [&](const char* what) {
        if (error)
            *error = message.empty() ? what : message;
        return false;
    };
    if (!samples || !out || width <= 0 || height <= 0 || components < 1 || components > 4)
        return fail("invalid image");

    opj_cparameters_t params;
    // Fills the whole structure, so it has to precede the other settings. Its numresolution of 6
    // is where the loop below starts: a side of 10 pixels ends at 4, because 10 >> 3 is 1.
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.cp_disto_alloc = 1;
    if (quality >= 2 && quality <= 99) {
        const double alpha = 115.0 - quality;
        // Quality 99 gives 16 * 16 / 100 = 2.56, quality 2 gives 113 * 113 / 100 = 127.69.
        params.tcp_rates[0] = static_cast<float>(alpha * alpha / 100.0);
        params.irreversible = 1;
    } else {
        params.tcp_rates[0] = 0; // lossless
        params.irreversible = 0;
    }
    // Each resolution level halves the image; keep at least one pixel.
    while (params.numresolution > 1 &&
           ((width >> (params.numresolution - 1)) == 0 || (height >> (params.numresolution - 1)) == 0))
        --params.numresolution;
    const int colourComponents = hasAlpha ? components - 1 : components;
    // The colour transform works on the first three components, so RGB with alpha (4 - 1 = 3) gets
    // it and gray with alpha (2 - 1 = 1) does not.
    params.tcp_mct = colourComponents >= 3 ? 1 : 0;

    opj_image_cmptparm_t cmpt[4];
    std::memset(cmpt, 0, sizeof cmpt);
    for (int c = 0; c < components; ++c) {
        cmpt[c].dx = 1;
        cmpt[c].dy = 1;
        cmpt[c].w = static_cast<OPJ_UINT32>(width);
        cmpt[c].h = static_cast<OPJ_UINT32>(height);
        cmpt[c].prec = 8;
        cmpt[c].sgnd = 0;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), cmpt,
                                          colourComponents >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (!image)
        return fail("out of memory");
    image->x0 = 0;
    image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (int c = 0; c < components; ++c) {
        OPJ_INT32* dst = image->comps[c].data;
        // Interleaved to planar: in RGB, the green of pixel 1 comes from samples[1 * 3 + 1].
        for (size_t i = 0; i < pixels; ++i)
            dst[i] = samples[i * components + c];
    }
    if (hasAlpha)
        image->comps[components - 1].alpha = 1;

    MemoryStream memory;
    bool ok = false;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_stream_t* stream = nullptr;
    if (codec) {
        opj_set_error_handler(codec, ErrorFn, &message);
        opj_set_warning_handler(codec, QuietFn, nullptr);
        opj_set_info_handler(codec, QuietFn, nullptr);
        stream = opj_stream_default_create(OPJ_FALSE);
    }
    if (codec && stream) {
        // No free function is given, so destroying the stream leaves memory.data alone.
        opj_stream_set_user_data(stream, &memory, nullptr);
        opj_stream_set_write_function(stream, WriteFn);
        opj_stream_set_skip_function(stream, SkipFn);
        opj_stream_set_seek_function(stream, SeekFn);
        ok = opj_setup_encoder(codec, &params, image);
        if (threads == 0)
            threads = EncoderThreads();
        // When the pool cannot be made, the codec falls back to the calling thread alone.
        if (ok && threads > 1)
            static_cast<void>(opj_codec_set_threads(codec, threads));
        ok = ok && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
             opj_end_compress(codec, stream) && !memory.failed;
    }
    if (stream)
        opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
    opj_image_destroy(image);

    if (!ok || memory.size == 0) {
        std::free(memory.data);
        return fail("encoding failed");
    }
    out->data = memory.data;
    out->size = memory.size;
    return true;
}

void OvFreeJp2Blob(OvJp2Blob* blob)
{
    if (!blob)
        return;
    // free accepts null, and clearing the fields lets a second call do nothing.
    std::free(blob->data);
    blob->data = nullptr;
    blob->size = 0;
}
