/*
 * Answers two script properties of the application with strings from the login data on the session
 * workspace, and passes other properties on to the base class.
 */
#include "TernAppScriptProvider.h"

#include "ITernLoginData.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernScriptAccessGuard.h"

#include "core/InterfacePtr.h"
#include "core/SessionServices.h"

namespace {
constexpr host::ScriptID kAppPropOvap = host::ScriptCode("Ovap");
constexpr host::ScriptID kAppPropOvaq = host::ScriptCode("Ovaq");
} // namespace

std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> TernAppScriptProvider::GetProperties() const
{
    return {{host::ScriptObjectKind::kApplication, kAppPropOvap}, {host::ScriptObjectKind::kApplication, kAppPropOvaq}};
}

host::ErrorCode TernAppScriptProvider::AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                                      const host::ScriptObject& object)
{
    if (property != kAppPropOvap && property != kAppPropOvaq)
        return CScriptProvider::AccessProperty(property, request, object);
    return TernGuardedScriptAccess("TernAppScriptProvider", [&]() -> host::ErrorCode {
        // Refused before the login data is looked up, so a write fails the same way whether or not
        // there is a session.
        if (!request.IsPropertyGet()) return host::kFailure;
        host::SessionServices* services = host::SessionServices::Get();
        // Without session services the pointer is null, and the request ends in kFailure with no
        // data appended.
        host::InterfacePtr<ITernLoginData> login(services ? services->Workspace() : nullptr);
        if (!login) return host::kFailure;
        // The check at the top leaves just two possible properties, so anything other than 'Ovap'
        // is 'Ovaq' here.
        request.AppendReturnData(property, property == kAppPropOvap ? login->GetPref26() : login->GetPref37());
        return host::kSuccess;
    });
}

TERN_REGISTER_IMPLEMENTATION(TernAppScriptProvider, host::IScriptProvider, tern::kTernAppScriptProviderImpl);
