/*
 * Creates MuPDF contexts owned by a smart pointer whose deleter is fz_drop_context.
 */
#include "OvFzContext.h"

extern "C" {
#include <mupdf/fitz.h>
}

void OvFzContextDrop::operator()(fz_context* ctx) const
{
    fz_drop_context(ctx);
}

OvFzContextPtr OvNewFzContext(std::size_t storeLimit, const fz_locks_context* locks)
{
    OvFzContextPtr ctx(fz_new_context(nullptr, locks, storeLimit));
    if (ctx) {
        // Null callbacks replace the library's defaults, which print to stderr.
        fz_set_error_callback(ctx.get(), nullptr, nullptr);
        fz_set_warning_callback(ctx.get(), nullptr, nullptr);
        fz_register_document_handlers(ctx.get());
    }
    return ctx;
}
