// The service provider of TernDesk's link responder: the link signals it receives
// (CusDtLnkLinkResponder).
#pragma once
#include "app/Signals.h"

#include <vector>

class CusDtLnkRespServiceProvider : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    // Sixteen IDs from 35850 to 35881; the first is the default.
    std::vector<host::ServiceID> GetServiceIDs() const override;
};
