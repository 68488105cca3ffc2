// Script properties of page items 'Ovaa' to 'Ovao' (no 'Ovak'): the fields of the item
// record, the item's EI id as its document knows it, and 'Ovaj', whose write triggers the
// placement of a library EI. The record is read when a request starts and written back
// when it ends, only when a field changed.
#pragma once

#include "app/Scripting.h"

class OvLxImgTagScriptProvider : public host::CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> GetProperties() const override;
    host::ErrorCode AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                   const host::ScriptObject& object) override;

private:
    // 'Ovaj' write: with 'Ovag' (EI id, not 0) and 'Ovah' (EI type above 100) in the same
    // request, records the item as placed for the EI and, when the EI was not pending yet,
    // runs the new-EI-from-library command on it. Returns the code of reading 'Ovaj'.
    host::ErrorCode PlaceFromLibrary(host::ScriptRequest& request, const host::UIDRef& item);
};
