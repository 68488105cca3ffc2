// Script property 'Ovau' of pages: the page's IOvPageData block as a byte stream, header
// included. A write replaces the block with the given stream as it is.
#pragma once

#include "app/Scripting.h"

class TernPageScriptProvider : public host::CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> GetProperties() const override;
    host::ErrorCode AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                   const host::ScriptObject& object) override;
};
