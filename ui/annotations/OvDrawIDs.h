// The host IDs of the overlay drawing: the draw-event service and its handler, the text
// adornments and the provider of the untagged-line band, and the classes that carry them
// (numbered after their main implementation). The run adornments' classes are TernCore's
// to attach (TernIDs.h).
#pragma once
#include "core/HostIds.h"

namespace tern {

constexpr host::ImplementationID kLxDrawEHSrvcImpl{0x186210};
constexpr host::ImplementationID kLxDrawEvtHandlerImpl{0x186211};
constexpr host::ImplementationID kCOvLxTextAdornmentImpl{0x186219};
constexpr host::ImplementationID kTernInsPointAdornmentImpl{0x186286};
constexpr host::ImplementationID kTernGTAServiceProviderImpl{0x18623D};
constexpr host::ImplementationID kTernGlobalTextAdornmentImpl{0x18623E};

constexpr host::ClassID kLxDrawEHSrvcBoss{0x186210};
constexpr host::ClassID kTernGTAServiceProviderBoss{0x18623D};

} // namespace tern
