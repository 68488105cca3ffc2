// The type and kind of an EI as the server reports them (command 280). The server's
// error is shown to the user; a failed call gives 0.
#pragma once
#include <cstdint>

int32_t TernGetEiType(int32_t eiId);
int32_t TernGetEiKind(int32_t eiId);
