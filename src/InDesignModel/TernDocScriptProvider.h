// Script property 'Ovat' of documents: the document record's black-box entry as a byte
// stream, header included. A write replaces the entry with the given stream as it is.
#pragma once

#include "app/Scripting.h"

class TernDocScriptProvider : public host::CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> GetProperties() const override;
    host::ErrorCode AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                   const host::ScriptObject& object) override;
};
