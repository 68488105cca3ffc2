/*
 * Turns a decoded SOAP request into an order and blocks the calling thread until that order has
 * its result. A request enters through the installed handler, which looks up its SOAP type in a
 * table that stays fixed after installation. RunAs casts the request back to its concrete kind,
 * and the function of that kind builds the order. Each of these functions ends in
 * LxMiniSSvrQueueAndWait, which passes the order to LxOrdenManager, waits for it and copies the
 * result into the response.
 */
#include "LxMiniSSvrOrders.h"

#include "LxMiniSSvrHandlers.h"
#include "LxOBookIndesign.h"
#include "LxOCheckoutDocStyles.h"
#include "LxOClientCloseSession.h"
#include "LxODepositarPagina.h"
#include "LxOGetInfoDoc.h"
#include "LxOImportDoc.h"
#include "LxORetirarPagina.h"
#include "LxOShowVersionDoc.h"
#include "LxOrden.h"
#include "LxOrdenManager.h"
#include "TernLoginData.h"
#include "soapH.h"

#include <utility>

namespace {

// Calls `Fn` with the request and response of its kind. The service creates the
// response of the request's own kind, so the casts hold for a request found by kind.
template <class Request, class Response, void (*Fn)(Request&, Response&)>
void RunAs(mlx__Command_Request& request, mlx__Command_Response& response)
{
    // static_cast checks nothing at run time: a Response type that does not match what the service
    // creates for this kind would still compile and then access the wrong object.
    Fn(static_cast<Request&>(request), static_cast<Response&>(response));
}

// The key comes from a temporary Request and the cast from the same template argument, so the two
// cannot drift apart.
template <class Request, class Response, void (*Fn)(Request&, Response&)>
void AddOrder(LxMiniSSvrOrderTable& table)
{
    // emplace keeps the first entry when a key is already present, so registering a kind twice
    // would not replace its function.
    table.emplace(Request().soap_type(), &RunAs<Request, Response, Fn>);
}

} // namespace

LxMiniSSvrOrderTable LxMiniSSvrMakeOrderTable()
{
    LxMiniSSvrOrderTable table;
    AddOrder<mlx__RetirarPagina_Request, mlx__Command_Response, &LxMiniSSvrRetirarPagina>(table);
    AddOrder<mlx__DepositarPagina_Request, mlx__Command_Response, &LxMiniSSvrDepositarPagina>(table);
    AddOrder<mlx__BookInDesign_Request, mlx__Command_Response, &LxMiniSSvrBookInDesign>(table);
    AddOrder<mlx__CheckoutDocStyles_Request, mlx__Command_Response, &LxMiniSSvrCheckoutDocStyles>(table);
    AddOrder<mlx__ClientCloseSession_Request, mlx__Command_Response, &LxMiniSSvrClientCloseSession>(table);
    // The one kind here with a response type of its own; the others answer with the plain
    // mlx__Command_Response.
    AddOrder<mlx__GetInfoCurDoc_Request, mlx__GetInfoCurDoc_Response, &LxMiniSSvrGetInfoCurDoc>(table);
    AddOrder<mlx__ImportDocument_Request, mlx__Command_Response, &LxMiniSSvrImportDocument>(table);
    AddOrder<mlx__ShowDocumentVersion_Request, mlx__Command_Response, &LxMiniSSvrShowDocumentVersion>(table);
    return table;
}

void LxMiniSSvrInstallOrders(int mainWindow)
{
    // Filled once here and never changed after: connection threads only read it.
    auto table = std::make_shared<const LxMiniSSvrOrderTable>(LxMiniSSvrMakeOrderTable());
    LxMiniSSvrHandlers handlers;
    // The lambda holds a shared_ptr copy, so the table lives as long as any copy of the handler.
    // Being const, it can be read by several connection threads without a lock.
    handlers.order = [table](mlx__Command_Request& request, mlx__Command_Response& response) {
        LxMiniSSvrRunOrder(*table, request, response);
    };
    // The user id is read anew on each call, so a login after installation is seen; the window
    // handle below is the value captured at installation.
    handlers.userId = [] { return TernLoginData::Instance().GetUserId(); };
    handlers.mainWindow = [mainWindow] { return mainWindow; };
    LxMiniSSvrSetHandlers(std::move(handlers));
}

// newOrder keeps ownership throughout while the manager gets a raw pointer. Returning before Wait
// ends would delete an order that is still queued or running; the deletion happens on return,
// after the result has been copied.
void LxMiniSSvrQueueAndWait(std::unique_ptr<LxOrden> newOrder, mlx__Command_Response& response)
{
    LxOrden* order = newOrder.get();
    LxOrdenManager::Instance().Add(order);
    order->Wait(); // no time limit: an order may wait for the user
    order->CopyResultTo(response);
}

void LxMiniSSvrRunOrder(const LxMiniSSvrOrderTable& table, mlx__Command_Request& request,
                        mlx__Command_Response& response)
{
    // find does not insert, so an unknown kind leaves the shared table as it was.
    auto found = table.find(request.soap_type());
    if (found != table.end())
        found->second(request, response);
    // Any other kind has no order; its response stays as created.
}

void LxMiniSSvrRetirarPagina(mlx__RetirarPagina_Request& request, mlx__Command_Response& response)
{
    auto order = std::make_unique<LxORetirarPagina>(true);
    order->SetSoloLectura(request.m_SoloLectura);
    order->SetCheckoutLayout(request.m_CheckoutLayout);
    order->SetCheckoutContent(request.m_CheckoutContent);
    order->SetAllEis(request.m_AllEis);
    order->SetStageId(request.m_StageId);
    // Each array is read only up to its count, so with a count of 0 its pointer is not touched.
    for (int i = 0; i < request.__sizem_Paginas; ++i) order->AddPage(request.m_Paginas[i]);
    for (int i = 0; i < request.__sizem_Eis; ++i) order->AddEi(request.m_Eis[i]);
    LxMiniSSvrQueueAndWait(std::move(order), response);
}

void LxMiniSSvrDepositarPagina(mlx__DepositarPagina_Request& request, mlx__Command_Response& response)
{
    auto order = std::make_unique<LxODepositarPagina>(true, request.m_Revision, request.m_CheckoutLayout,
                                                      request.m_CheckoutContent);
    // An m_IDPag of -1 means no single page. For example, 7 with the list 8, 9 requests 7, 8, 9 in
    // that order, while -1 with the same list requests 8, 9.
    if (request.m_IDPag != -1) order->AddRequestedPage(request.m_IDPag);
    for (int i = 0; i < request.__sizem_Paginas; ++i) order->AddRequestedPage(request.m_Paginas[i]);
    LxMiniSSvrQueueAndWait(std::move(order), response);
}

void LxMiniSSvrBookInDesign(mlx__BookInDesign_Request& request, mlx__Command_Response& response)
{
    auto order = std::make_unique<LxOBookIndesign>(true);
    // The name is moved out of the request, so m_filename must not be relied on after this line.
    order->SetFileName(std::move(request.m_filename)); // a long name is never copied
    for (int i = 0; i < request.__sizem_InfoBookInDesign; ++i) {
        // Both the array pointer and a single entry may be null; such entries are skipped and the
        // rest are still added.
        const mlx__InfoBookInDesign* entry = request.m_InfoBookInDesign ? request.m_InfoBookInDesign[i] : nullptr;
        if (!entry)
            continue;
        // Flattens the nested lists into pairs: document 5 with pages 1 and 2 gives AddPage(5, 1)
        // and AddPage(5, 2). An entry without pages adds nothing.
        for (int p = 0; p < entry->__sizem_Pages; ++p) order->AddPage(entry->m_DocumentId, entry->m_Pages[p]);
    }
    LxMiniSSvrQueueAndWait(std::move(order), response);
}

void LxMiniSSvrCheckoutDocStyles(mlx__CheckoutDocStyles_Request& request, mlx__Command_Response& response)
{
    auto order = std::make_unique<LxOCheckoutDocStyles>(true);
    for (int i = 0; i < request.__sizem_Documents; ++i) order->AddDocument(request.m_Documents[i]);
    order->SetSoloLectura(request.m_SoloLectura);
    LxMiniSSvrQueueAndWait(std::move(order), response);
}

void LxMiniSSvrClientCloseSession(mlx__ClientCloseSession_Request&, mlx__Command_Response& response)
{
    LxMiniSSvrQueueAndWait(std::make_unique<LxOClientCloseSession>(true), response);
}

void LxMiniSSvrGetInfoCurDoc(mlx__GetInfoCurDoc_Request&, mlx__GetInfoCurDoc_Response& response)
{
    // The response goes in twice: to the order in its own type, and to the wait as the base type
    // that the common result is copied into.
    LxMiniSSvrQueueAndWait(std::make_unique<LxOGetInfoDoc>(response, true), response);
}

void LxMiniSSvrImportDocument(mlx__ImportDocument_Request& request, mlx__Command_Response& response)
{
    // This thread stays in the wait until the order is done, so the request outlives the order's
    // run.
    LxMiniSSvrQueueAndWait(std::make_unique<LxOImportDoc>(request, true), response);
}

void LxMiniSSvrShowDocumentVersion(mlx__ShowDocumentVersion_Request& request, mlx__Command_Response& response)
{
    auto order = std::make_unique<LxOShowVersionDoc>(true);
    for (int i = 0; i < request.__sizem_InfoShowVersionDoc; ++i) {
        // Null entries are passed over as in LxMiniSSvrBookInDesign; if none remain, the order is
        // still queued, with no versions.
        const mlx__InfoShowVersionDoc* entry =
            request.m_InfoShowVersionDoc ? request.m_InfoShowVersionDoc[i] : nullptr;
        if (entry)
            order->AddVersion(entry->m_IdDocumento, entry->m_VersionDocumento, entry->m_LocalDocumento,
                              entry->m_filename);
    }
    LxMiniSSvrQueueAndWait(std::move(order), response);
}
