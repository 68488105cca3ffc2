// Script properties of the application: 'Ovap' and 'Ovaq', two strings of the session's
// login data (preferences 26 and 37). Read only: a write fails with kFailure.
#pragma once

#include "app/Scripting.h"

class TernAppScriptProvider : public host::CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> GetProperties() const override;
    host::ErrorCode AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                   const host::ScriptObject& object) override;
};
