// Feeds arbitrary bytes, as the desktop client would send them on a connection, to the
// serve loop of the local service with the limits and the U+0000 check it serves with:
// the HTTP layer, the envelope, the command read whatever its element's name, the
// dispatch to the handler of its kind and the answer. The handler reads every list of
// the request the way the orders built from it do, checks its names as they do (the
// bare local name, the name quoted in an error), and answers with an error, as an order
// that fails; the orders themselves run on the host's main thread and are not part of
// this target.
#include "LxMiniSSvrHandlers.h"
#include "FuzzConnection.h"
#include "TernLocalName.h"
#include "TernNulReferenceGuard.h"
#include "TernServeLimits.h"
#include "TernSoapHttp.h"
#include "soapH.h"
#include "soapLxMiniSSvrService.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

volatile long gSink; // keeps the reads below from being dropped

void ReadInts(const int *items, int count)
{
    long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += items[i];
    gSink = sum;
}

// What an order checks of a name from the request.
void ReadName(const std::wstring &name)
{
    std::wstring bare;
    gSink = ReduceToBareLocalName(name, bare) ? static_cast<long>(bare.size()) : 0;
    if (ShownLocalName(name).size() > kMaxShownNameCharacters + 3)
        __builtin_trap(); // an error text never quotes more of a name
}

// What the order of each kind reads from its request.
void ReadRequest(mlx__Command_Request &request)
{
    if (auto *r = dynamic_cast<mlx__RetirarPagina_Request *>(&request)) {
        ReadInts(r->m_Paginas, r->__sizem_Paginas);
        ReadInts(r->m_Eis, r->__sizem_Eis);
    } else if (auto *r = dynamic_cast<mlx__DepositarPagina_Request *>(&request)) {
        ReadInts(r->m_Paginas, r->__sizem_Paginas);
    } else if (auto *r = dynamic_cast<mlx__CheckoutDocStyles_Request *>(&request)) {
        ReadInts(r->m_Documents, r->__sizem_Documents);
    } else if (auto *r = dynamic_cast<mlx__BookInDesign_Request *>(&request)) {
        ReadName(r->m_filename);
        for (int i = 0; i < r->__sizem_InfoBookInDesign && r->m_InfoBookInDesign; ++i)
            if (const mlx__InfoBookInDesign *entry = r->m_InfoBookInDesign[i])
                ReadInts(entry->m_Pages, entry->__sizem_Pages);
    } else if (auto *r = dynamic_cast<mlx__ImportDocument_Request *>(&request)) {
        ReadName(r->m_NombreDoc);
        for (int i = 0; i < r->__sizem_InfoImportDoc && r->m_InfoImportDoc; ++i)
            if (const mlx__InfoImportDoc *entry = r->m_InfoImportDoc[i])
                gSink = entry->m_idPagina + entry->m_nNumFolio;
    } else if (auto *r = dynamic_cast<mlx__ShowDocumentVersion_Request *>(&request)) {
        for (int i = 0; i < r->__sizem_InfoShowVersionDoc && r->m_InfoShowVersionDoc; ++i)
            if (const mlx__InfoShowVersionDoc *entry = r->m_InfoShowVersionDoc[i])
                ReadName(entry->m_filename);
    }
}

void InstallHandlers()
{
    LxMiniSSvrHandlers handlers;
    handlers.order = [](mlx__Command_Request &request, mlx__Command_Response &response) {
        ReadRequest(request);
        response.SetError(1, L"No order runs here");
    };
    handlers.userId = [] { return 17; };
    handlers.mainWindow = [] { return 4242; };
    LxMiniSSvrSetHandlers(std::move(handlers));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (InstallHandlers(), true);
    static_cast<void>(installed);
    ServeFuzzInput(data, size, [](int fd) {
        // Set up as the service's listener and connection threads set up theirs.
        LxMiniSSvrService service;
        TernSoapSetIdentity(&service);
        soap_set_mode(&service, SOAP_IO_KEEPALIVE);
        service.socket_flags = MSG_NOSIGNAL;
        TernServeLimits::Settings limits;
        limits.timeoutMs = 2000;
        if (TernServeLimits::Install(&service, limits) && TernNulReferenceGuard::Install(&service)) {
            service.socket = fd;
            service.keep_alive = ((service.imode | service.omode) & SOAP_IO_KEEPALIVE) != 0;
            service.serve();
            service.destroy();
        }
        service.socket = SOAP_INVALID_SOCKET;
    });
    return 0;
}
