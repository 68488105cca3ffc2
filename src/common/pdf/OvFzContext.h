#pragma once
#include <cstddef>
#include <memory>

extern "C" {
#include <mupdf/fitz.h>
}

struct OvFzContextDrop {
    void operator()(fz_context* ctx) const;
};

// An owned MuPDF context.
using OvFzContextPtr = std::unique_ptr<fz_context, OvFzContextDrop>;

// A new context with the given store limit, its document handlers registered and
// the library's own error and warning output silenced (failures are reported by
// results only); null when none can be made. With locks, contexts cloned from it
// may work on other threads (the locks must outlive every one of them).
OvFzContextPtr OvNewFzContext(std::size_t storeLimit, const fz_locks_context* locks = nullptr);
