#include "LxMiniSSvrOrders.h"

#include "LxMiniSSvrHandlers.h"
#include "LxODepositarPagina.h"
#include "LxORetirarPagina.h"
#include "LxOrden.h"
#include "LxOrdenManager.h"
#include "TernLoginData.h"
#include "soapH.h"

namespace {

// The order of a kind that this build does not run: answers 36 "Not available" through
// the queue like every other order.
class LxONotAvailable : public LxOrden {
public:
    LxONotAvailable() : LxOrden(0, true) {}
    void Ejecutar() override
    {
        SetResult(36, L"Not available");
        if (IsRemote()) Signal();
    }
};

void NotAvailable(mlx__Command_Response& response)
{
    LxMiniSSvrQueueAndWait(std::make_unique<LxONotAvailable>(), response);
}

} // namespace

void LxMiniSSvrInstallOrders(int mainWindow)
{
    LxMiniSSvrHandlers handlers;
    handlers.order = &LxMiniSSvrRunOrder;
    handlers.userId = [] { return TernLoginData::Instance().GetUserId(); };
    handlers.mainWindow = [mainWindow] { return mainWindow; };
    LxMiniSSvrSetHandlers(std::move(handlers));
}

void LxMiniSSvrQueueAndWait(std::unique_ptr<LxOrden> newOrder, mlx__Command_Response& response)
{
    LxOrden* order = newOrder.get();
    LxOrdenManager::Instance().Add(order);
    order->Wait(); // no time limit: an order may wait for the user
    order->CopyResultTo(response);
}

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
    for (int i = 0; i < request.__sizem_Paginas; ++i) order->AddPage(request.m_Paginas[i]);
    for (int i = 0; i < request.__sizem_Eis; ++i) order->AddEi(request.m_Eis[i]);
    LxMiniSSvrQueueAndWait(std::move(order), response);
}

void LxMiniSSvrDepositarPagina(mlx__DepositarPagina_Request& request, mlx__Command_Response& response)
{
    auto order = std::make_unique<LxODepositarPagina>(true, request.m_Revision, request.m_CheckoutLayout,
                                                      request.m_CheckoutContent);
    if (request.m_IDPag != -1) order->AddRequestedPage(request.m_IDPag);
    for (int i = 0; i < request.__sizem_Paginas; ++i) order->AddRequestedPage(request.m_Paginas[i]);
    LxMiniSSvrQueueAndWait(std::move(order), response);
}

void LxMiniSSvrBookInDesign(mlx__BookInDesign_Request&, mlx__Command_Response& response) { NotAvailable(response); }

void LxMiniSSvrCheckoutDocStyles(mlx__CheckoutDocStyles_Request&, mlx__Command_Response& response)
{
    NotAvailable(response);
}

void LxMiniSSvrClientCloseSession(mlx__ClientCloseSession_Request&, mlx__Command_Response& response)
{
    NotAvailable(response);
}

void LxMiniSSvrGetInfoCurDoc(mlx__GetInfoCurDoc_Request&, mlx__GetInfoCurDoc_Response& response)
{
    NotAvailable(response);
}

void LxMiniSSvrImportDocument(mlx__ImportDocument_Request&, mlx__Command_Response& response)
{
    NotAvailable(response);
}

void LxMiniSSvrShowDocumentVersion(mlx__ShowDocumentVersion_Request&, mlx__Command_Response& response)
{
    NotAvailable(response);
}
