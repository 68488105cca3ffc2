#pragma once
#include <cstddef>
#include <memory>

typedef struct fz_context fz_context;

struct OvFzContextDrop {
    void operator()(fz_context* ctx) const;
};

// An owned MuPDF context.
using OvFzContextPtr = std::unique_ptr<fz_context, OvFzContextDrop>;

// A new context with the given store limit, its document handlers registered and
// the library's own error and warning output silenced (failures are reported by
// results only); null when none can be made.
OvFzContextPtr OvNewFzContext(std::size_t storeLimit);
