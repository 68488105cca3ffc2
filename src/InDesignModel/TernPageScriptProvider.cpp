/*
 * Moves a page's data block between scripts and the page as raw bytes, without interpreting them
 * here. A get copies the block through OvPageBlackBoxXferBytes into a script stream; a put takes
 * the script's stream and hands it to WritePageData. Both run inside TernGuardedScriptAccess, so
 * an exception comes back as kFailure.
 */
#include "TernPageScriptProvider.h"

#include "OvBlackBoxXferBytes.h"
#include "OvWriteBlackBox.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernScriptAccessGuard.h"

namespace {
constexpr host::ScriptID kPagePropOvau = host::ScriptCode("Ovau");
} // namespace

std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> TernPageScriptProvider::GetProperties() const
{
    return {{host::ScriptObjectKind::kPage, kPagePropOvau}};
}

host::ErrorCode TernPageScriptProvider::AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                                       const host::ScriptObject& object)
{
    if (property != kPagePropOvau) return CScriptProvider::AccessProperty(property, request, object);
    return TernGuardedScriptAccess("TernPageScriptProvider", [&]() -> host::ErrorCode {
        if (request.IsPropertyGet()) {
            OvPageBlackBoxXferBytes bytes(object.ref);
            host::ScriptStream stream(bytes.Size());
            // The stream is cut to the count Read returns, so unfilled bytes at the end do not
            // reach the script.
            stream.resize(bytes.Read(stream.data(), bytes.Size()));
            request.AppendReturnData(property, std::move(stream));
            return host::kSuccess;
        }
        if (!request.IsPropertyPut()) return host::kFailure;
        host::ScriptStream stream;
        // Extraction comes before the write: on an error the page keeps its block.
        if (host::ErrorCode err = request.ExtractStream(property, stream); err != host::kSuccess) return err;
        host::HostStream in(stream.data(), stream.size());
        WritePageData(object.ref, in);
        return host::kSuccess;
    });
}

TERN_REGISTER_IMPLEMENTATION(TernPageScriptProvider, host::IScriptProvider, tern::kTernPageScriptProviderImpl);
