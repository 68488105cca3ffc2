// Registers TernCore's document-watch responder for the document signals it handles.
#pragma once

#include "app/Signals.h"

class ModelDocWchServiceProvider : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    using host::CPMUnknown<host::IK2ServiceProvider>::CPMUnknown;
    std::vector<host::ServiceID> GetServiceIDs() const override;
    std::wstring GetName() const override { return L"Ov Model DocWatch Responder Service"; }
};
