// "0x..." text of an ID for error messages. Private to the host libraries.
#pragma once

#ifndef TERN_HOST_PRIVATE
#error "a private header of the host libraries: plug-ins use the public headers only"
#endif

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

inline std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

} // namespace host
