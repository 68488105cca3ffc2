// Sends one ide:EngineExecCommand to an engine, as the editorial server does:
// --port N (on 127.0.0.1) --command TYPE; prints the answer's fields.
#include "TernSoapHttp.h"
#include "soapLxEngineProxy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    int port = 0, command = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port"))
            port = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--command"))
            command = std::atoi(argv[i + 1]);
    }
    if (port <= 0) {
        std::fprintf(stderr, "usage: engine-call --port N --command TYPE\n");
        return 2;
    }
    std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    LxEngineProxy proxy(endpoint.c_str(), SOAP_C_UTFSTRING);
    TernSoapSetIdentity(&proxy);
    proxy.connect_timeout = 5;
    ovs__CRequest request;
    request.mCommandType = command;
    ide__EngineExecCommandResponse response;
    if (proxy.EngineExecCommand(&request, response) != SOAP_OK) {
        proxy.soap_print_fault(stderr);
        return 1;
    }
    ovs__CResponseData *d = response.data;
    if (!d) {
        std::printf("engine answer: no data\n");
        return 0;
    }
    std::printf("engine answer: command type %d, run status %d", d->mCommandType, d->mRunStatus);
    if (d->mError) {
        std::wstring text = d->mError->GetStringAt(1);
        std::printf(", error (%d, \"%ls\")", d->mError->GetIntAt(0), text.c_str());
    }
    std::printf("\n");
    proxy.destroy();
    return 0;
}
