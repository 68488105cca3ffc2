// The service provider of TernDesk's document responder: the document signals it
// receives (DocWchResponder).
#pragma once
#include "app/Signals.h"

#include <string>
#include <vector>

class DocWchServiceProvider : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    // 3594 to 3610, then 515, 90369 and the host's quit signal; the first is the default.
    std::vector<host::ServiceID> GetServiceIDs() const override;
    std::wstring GetName() const override { return L"Ov DocWatch Responder Service"; }
};
