// Feeds arbitrary bytes, as a peer would send them on a connection, to the serve
// loop of the engine's SOAP service with the limits the engine serves with: the HTTP
// layer (request line, headers, chunks, compression), the envelope and the request
// readers. Every request is answered with an error, as for a command no job serves.
#include "FuzzConnection.h"
#include "TernServeLimits.h"
#include "TernSoapHttp.h"
#include "soapLxEngineService.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzEngineService : public LxEngineService {
public:
    FuzzEngineService() : LxEngineService(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING)
    {
        socket_flags = MSG_NOSIGNAL;
        TernSoapSetIdentity(this);
    }
    LxEngineService *copy() override { return nullptr; }
    int EngineExecCommand(ovs__CRequest *command, struct ide__EngineExecCommandResponse &r) override
    {
        r.data = soap_new_ovs__CResponseData(this);
        r.data->mCommandType = command ? command->mCommandType : 0;
        r.data->SetError(1, L"Unknown engine command");
        return SOAP_OK;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ServeFuzzInput(data, size, [](int fd) {
        FuzzEngineService service;
        TernServeLimits::Settings limits;
        limits.timeoutMs = 2000;
        limits.maxMessageBytes = 8 << 20;
        if (TernServeLimits::Install(&service, limits)) {
            service.socket = fd;
            service.serve();
            service.destroy();
        }
        service.socket = SOAP_INVALID_SOCKET;
    });
    return 0;
}
