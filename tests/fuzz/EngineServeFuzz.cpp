// Feeds arbitrary bytes, as a peer would send them on a connection, to the serve
// loop of the engine's SOAP service with the limits the engine serves with: the HTTP
// layer (request line, headers, chunks, compression), the envelope and the request
// readers. Every request is answered with an error, as for a command no job serves.
#include "TernServeLimits.h"
#include "TernSoapHttp.h"
#include "soapLxEngineService.h"

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 0;
    // The peer writes the input and reads (and drops) the answers until the serve ends.
    std::thread peer([&] {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::send(pair[1], data + done, size - done, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::shutdown(pair[1], SHUT_WR);
        char sink[4096];
        while (::recv(pair[1], sink, sizeof sink, 0) > 0) {
        }
    });
    {
        FuzzEngineService service;
        TernServeLimits::Settings limits;
        limits.timeoutMs = 2000;
        limits.maxMessageBytes = 8 << 20;
        if (TernServeLimits::Install(&service, limits)) {
            service.socket = pair[0];
            service.serve();
            service.destroy();
        }
        service.socket = SOAP_INVALID_SOCKET;
    }
    ::shutdown(pair[0], SHUT_RDWR);
    peer.join();
    ::close(pair[0]);
    ::close(pair[1]);
    return 0;
}
