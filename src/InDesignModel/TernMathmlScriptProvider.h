// Script properties of page items 'Ovar' (the item is a math box) and 'Ovas' (its math
// data, stored as the given text in UTF-8), through the item's math record.
#pragma once

#include "app/Scripting.h"

class TernMathmlScriptProvider : public host::CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> GetProperties() const override;
    host::ErrorCode AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                   const host::ScriptObject& object) override;
};
