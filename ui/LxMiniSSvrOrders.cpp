/*
 * Turns SOAP command requests into orders, runs them through the order manager and returns each
 * outcome in the response. The installed handler picks a function by the request's dynamic type;
 * that function copies what the order needs out of the request, then queues the order and blocks
 * until it is done. The calling thread is therefore held for the whole run, and the result is in
 * the response before the handler returns.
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

void LxMiniSSvrInstallOrders(int mainWindow)
{
    LxMiniSSvrHandlers handlers;
    handlers.order = &LxMiniSSvrRunOrder;
    // Evaluated at each call, so a login made after the install is seen; mainWindow below is
    // copied now and stays fixed.
    handlers.userId = [] { return TernLoginData::Instance().GetUserId(); };
    handlers.mainWindow = [mainWindow] { return mainWindow; };
    LxMiniSSvrSetHandlers(std::move(handlers));
}

// Keeps ownership of the order and gives the manager a bare pointer. The order is destroyed when
// this function returns, so its result has to be copied out before that.
void LxMiniSSvrQueueAndWait(std::unique_ptr<LxOrden> newOrder, mlx__Command_Response& response)
{
    LxOrden* order = newOrder.get();
    LxOrdenManager::Instance().Add(order);
    order->Wait(); // no time limit: an order may wait for the user
    order->CopyResultTo(response);
}

// The first cast that succeeds wins, so a request type derived from another one in this chain has
// to be tested before its base.
void LxMiniSSvrRunOrder(mlx__Command_Request& request, mlx__Command_Response& response)
{
    if (auto* r = dynamic_cast<mlx__RetirarPagina_Request*>(&request))
        LxMiniSSvrRetirarPagina(*r, response);
    else if (auto* r = dynamic_cast<mlx__DepositarPagina_Request*>(&request))
        LxMiniSSvrDepositarPagina(*r, response);
    else if (auto* r = dynamic_cast<mlx__BookInDesign_Request*>(&request))
        LxMiniSSvrBookInDesign(*r, response);
    else if (auto* r = dynamic_cast<mlx__CheckoutDocStyles_Request*>(&request))
        LxMiniSSvrCheckoutDocStyles(*r, response);
    else if (auto* r = dynamic_cast<mlx__ClientCloseSession_Request*>(&request))
        LxMiniSSvrClientCloseSession(*r, response);
    else if (auto* r = dynamic_cast<mlx__GetInfoCurDoc_Request*>(&request)) {
        // This order works on the response in its own type. With a response of another type no
        // order runs and the response stays as it was.
        if (auto* info = dynamic_cast<mlx__GetInfoCurDoc_Response*>(&response))
            LxMiniSSvrGetInfoCurDoc(*r, *info);
    } else if (auto* r = dynamic_cast<mlx__ImportDocument_Request*>(&request))
        LxMiniSSvrImportDocument(*r, response);
    else if (auto* r = dynamic_cast<mlx__ShowDocumentVersion_Request*>(&request))
        LxMiniSSvrShowDocumentVersion(*r, response);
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
    // Pages and EIs are independent lists; a count of 0 skips its loop, and the array pointer is
    // then not read.
    for (int i = 0; i < request.__sizem_Paginas; ++i) order->AddPage(request.m_Paginas[i]);
    for (int i = 0; i < request.__sizem_Eis; ++i) order->AddEi(request.m_Eis[i]);
    LxMiniSSvrQueueAndWait(std::move(order), response);
}

void LxMiniSSvrDepositarPagina(mlx__DepositarPagina_Request& request, mlx__Command_Response& response)
{
    // The leading true is the remote flag, which CheckInDocument passes as false. m_Revision goes
    // into the parameter that CheckInDocument fills with keepCheckedOut.
    auto order = std::make_unique<LxODepositarPagina>(true, request.m_Revision, request.m_CheckoutLayout,
                                                      request.m_CheckoutContent);
    // -1 stands for no single page. The list below is added either way, so a request can name one
    // page, several, or both.
    if (request.m_IDPag != -1) order->AddRequestedPage(request.m_IDPag);
    for (int i = 0; i < request.__sizem_Paginas; ++i) order->AddRequestedPage(request.m_Paginas[i]);
    LxMiniSSvrQueueAndWait(std::move(order), response);
}

void LxMiniSSvrBookInDesign(mlx__BookInDesign_Request& request, mlx__Command_Response& response)
{
    auto order = std::make_unique<LxOBookIndesign>(true);
    order->SetFileName(request.m_filename);
    for (int i = 0; i < request.__sizem_InfoBookInDesign; ++i) {
        // A null array is treated like null entries, so a count without an array adds no pages,
        // yet the order is still queued.
        const mlx__InfoBookInDesign* entry = request.m_InfoBookInDesign ? request.m_InfoBookInDesign[i] : nullptr;
        if (!entry)
            continue;
        // Flattens the nested lists into pairs: an entry for document 7 with pages 1 and 2 becomes
        // AddPage(7, 1) and AddPage(7, 2).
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
    // The response is passed twice: to the order itself, and to the wait, which copies an error
    // code and text into it.
    LxMiniSSvrQueueAndWait(std::make_unique<LxOGetInfoDoc>(response, true), response);
}

void LxMiniSSvrImportDocument(mlx__ImportDocument_Request& request, mlx__Command_Response& response)
{
    // The order takes the whole request instead of single fields. The request outlives it, because
    // the order is destroyed before this call returns.
    LxMiniSSvrQueueAndWait(std::make_unique<LxOImportDoc>(request, true), response);
}

void LxMiniSSvrShowDocumentVersion(mlx__ShowDocumentVersion_Request& request, mlx__Command_Response& response)
{
    auto order = std::make_unique<LxOShowVersionDoc>(true);
    for (int i = 0; i < request.__sizem_InfoShowVersionDoc; ++i) {
        const mlx__InfoShowVersionDoc* entry =
            request.m_InfoShowVersionDoc ? request.m_InfoShowVersionDoc[i] : nullptr;
        // Null entries are skipped as in LxMiniSSvrBookInDesign; the order runs even when no
        // version is left.
        if (entry)
            order->AddVersion(entry->m_IdDocumento, entry->m_VersionDocumento, entry->m_LocalDocumento,
                              entry->m_filename);
    }
    LxMiniSSvrQueueAndWait(std::move(order), response);
}
