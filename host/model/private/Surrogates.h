// UTF-16 surrogate tests. Private to the model library.
#pragma once

#ifndef TERN_HOST_PRIVATE
#error "a private header of the host libraries: plug-ins use the public headers only"
#endif

namespace host {

inline bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace host
