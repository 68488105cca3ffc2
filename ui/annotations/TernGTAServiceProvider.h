// The provider of the untagged-line band (implementation 0x18623D): the host's global
// text adornment service, 525. The adornment (TernGlobalTextAdornment) is on the same
// class.
#pragma once
#include "TernServiceProvider.h"

class TernGTAServiceProvider : public TernServiceProvider {
public:
    explicit TernGTAServiceProvider(host::HostObject* boss);
};
