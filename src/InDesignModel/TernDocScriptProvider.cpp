/*
 * Lets scripts read and replace one black-box entry of a document through a single property.
 * AccessProperty passes other properties to the base class and runs its own work inside the
 * guarded call, where a get returns the entry's bytes and a put writes the stream it was given.
 */
#include "TernDocScriptProvider.h"

#include "OvBlackBoxXferBytes.h"
#include "OvWriteBlackBox.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernScriptAccessGuard.h"

namespace {
constexpr host::ScriptID kDocPropOvat = host::ScriptCode("Ovat");
} // namespace

std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> TernDocScriptProvider::GetProperties() const
{
    return {{host::ScriptObjectKind::kDocument, kDocPropOvat}};
}

host::ErrorCode TernDocScriptProvider::AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                                      const host::ScriptObject& object)
{
    if (property != kDocPropOvat) return CScriptProvider::AccessProperty(property, request, object);
    return TernGuardedScriptAccess("TernDocScriptProvider", [&]() -> host::ErrorCode {
        if (request.IsPropertyGet()) {
            OvDocBlackBoxXferBytes bytes(object.ref, tern::kOvKdDocDataBlackBoxKey);
            host::ScriptStream stream(bytes.Size());
            // The buffer is first made as large as the entry and then cut to the count Read
            // returns, so a shorter read leaves no filler bytes in the result.
            stream.resize(bytes.Read(stream.data(), bytes.Size()));
            request.AppendReturnData(property, std::move(stream));
            return host::kSuccess;
        }
        if (!request.IsPropertyPut()) return host::kFailure;
        host::ScriptStream stream;
        // Leaves before the write, so a stream that cannot be extracted does not touch the stored
        // entry.
        if (host::ErrorCode err = request.ExtractStream(property, stream); err != host::kSuccess) return err;
        host::HostStream in(stream.data(), stream.size());
        WriteDocBlackBox(object.ref, tern::kOvKdDocDataBlackBoxKey, in);
        return host::kSuccess;
    });
}

TERN_REGISTER_IMPLEMENTATION(TernDocScriptProvider, host::IScriptProvider, tern::kTernDocScriptProviderImpl);
