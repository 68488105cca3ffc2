// The provider of the untagged-line band (implementation 0x18623D): the host's global
// text adornment service, 525. The adornment (TernGlobalTextAdornment) is on the same
// class.
#pragma once
#include "app/Signals.h"

#include <string>
#include <vector>

class TernGTAServiceProvider : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<host::ServiceID> GetServiceIDs() const override;
    std::wstring GetName() const override { return L"TernGTAServiceProvider"; }
};
