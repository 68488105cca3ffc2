/*
 * Opens the item's math record for one access, reads or sets a single field, and lets the end of
 * the record's scope finish the edit. GetProperties announces the two codes and AccessProperty
 * answers for the same two, so a new property needs a change in both. The access body runs inside
 * TernGuardedScriptAccess, which turns an exception into kFailure.
 */
#include "TernMathmlScriptProvider.h"

#include "document/OvKdMathData.h"
#include "OvUTF8Conv.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernScriptAccessGuard.h"

namespace {
constexpr host::ScriptID kMathPropOvar = host::ScriptCode("Ovar");
constexpr host::ScriptID kMathPropOvas = host::ScriptCode("Ovas");
} // namespace

std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> TernMathmlScriptProvider::GetProperties() const
{
    return {{host::ScriptObjectKind::kPageItem, kMathPropOvar}, {host::ScriptObjectKind::kPageItem, kMathPropOvas}};
}

host::ErrorCode TernMathmlScriptProvider::AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                                         const host::ScriptObject& object)
{
    // Other codes go to the base class before the guard is entered; past this line the property is
    // one of the two.
    if (property != kMathPropOvar && property != kMathPropOvas)
        return CScriptProvider::AccessProperty(property, request, object);
    return TernGuardedScriptAccess("TernMathmlScriptProvider", [&]() -> host::ErrorCode {
        if (!request.IsPropertyGet() && !request.IsPropertyPut()) return host::kFailure;
        if (!object.ref.db) return host::kFailure;
        OvKdMathData record(object.ref); // written back on leaving when a field changed
        if (property == kMathPropOvar) {
            if (request.IsPropertyGet()) {
                request.AppendReturnData(property, record.IsMath());
                return host::kSuccess;
            }
            bool on = false;
            host::ErrorCode err = request.ExtractBool(property, on);
            // A value that cannot be extracted leaves the record untouched, and the caller gets
            // the extraction error.
            if (err == host::kSuccess) record.SetIsMath(on);
            return err;
        }
        // Only 'Ovas' is left here: the 'Ovar' branch returns on both of its paths.
        if (request.IsPropertyGet()) {
            request.AppendReturnData(property, Utf8ToWide(record.GetMathData()));
            return host::kSuccess;
        }
        std::wstring text;
        host::ErrorCode err = request.ExtractString(property, text);
        if (err == host::kSuccess) record.SetMathData(WideToUtf8(text));
        return err;
    });
}

TERN_REGISTER_IMPLEMENTATION(TernMathmlScriptProvider, host::IScriptProvider, tern::kTernMathmlScriptProviderImpl);
