// The service provider of TernDesk's draw-event handler (implementation 0x186210): the
// host's draw-event service, 5634. The handler (LxDrawEvtHandler) is on the same class.
#pragma once
#include "app/Signals.h"

#include <string>
#include <vector>

class LxDrawEHSrvc : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<host::ServiceID> GetServiceIDs() const override;
    std::wstring GetName() const override { return L"LxDrawEHSrvc"; }
};
