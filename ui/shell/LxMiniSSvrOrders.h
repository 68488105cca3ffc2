// The local service's requests as orders. Each command kind builds its order from the
// request, queues it for the main thread, waits for it without a time limit, copies its
// result into the response (m-Error only on a failure) and deletes it. Runs on a
// connection thread; the idle task runs the orders.
#pragma once
#include <memory>
#include <unordered_map>

class LxOrden;
class mlx__BookInDesign_Request;
class mlx__CheckoutDocStyles_Request;
class mlx__ClientCloseSession_Request;
class mlx__Command_Request;
class mlx__Command_Response;
class mlx__DepositarPagina_Request;
class mlx__GetInfoCurDoc_Request;
class mlx__GetInfoCurDoc_Response;
class mlx__ImportDocument_Request;
class mlx__RetirarPagina_Request;
class mlx__ShowDocumentVersion_Request;

// Runs the order of one request kind; the request and response are of that kind.
using LxMiniSSvrOrderFn = void (*)(mlx__Command_Request& request, mlx__Command_Response& response);
// The order of each request kind, keyed by the request's SOAP type.
using LxMiniSSvrOrderTable = std::unordered_map<long, LxMiniSSvrOrderFn>;

// The table of every request kind that has an order.
LxMiniSSvrOrderTable LxMiniSSvrMakeOrderTable();

// Installs the dispatch below as the local service's handlers, with the logged-in user's
// id for LoginInDesignUserID and `mainWindow` (the host's main window handle captured at
// start-up) for AreYouReady.
void LxMiniSSvrInstallOrders(int mainWindow);

// Runs the order of `request`'s kind from `table` and fills `response` (of the same
// kind); a kind without an order leaves the response as created.
void LxMiniSSvrRunOrder(const LxMiniSSvrOrderTable& table, mlx__Command_Request& request,
                        mlx__Command_Response& response);

// Queues `newOrder` (remote), waits for it, copies its result and deletes it.
void LxMiniSSvrQueueAndWait(std::unique_ptr<LxOrden> newOrder, mlx__Command_Response& response);

// One function per command kind.
void LxMiniSSvrBookInDesign(mlx__BookInDesign_Request& request, mlx__Command_Response& response);
void LxMiniSSvrCheckoutDocStyles(mlx__CheckoutDocStyles_Request& request, mlx__Command_Response& response);
void LxMiniSSvrClientCloseSession(mlx__ClientCloseSession_Request& request, mlx__Command_Response& response);
void LxMiniSSvrDepositarPagina(mlx__DepositarPagina_Request& request, mlx__Command_Response& response);
void LxMiniSSvrGetInfoCurDoc(mlx__GetInfoCurDoc_Request& request, mlx__GetInfoCurDoc_Response& response);
void LxMiniSSvrImportDocument(mlx__ImportDocument_Request& request, mlx__Command_Response& response);
void LxMiniSSvrRetirarPagina(mlx__RetirarPagina_Request& request, mlx__Command_Response& response);
void LxMiniSSvrShowDocumentVersion(mlx__ShowDocumentVersion_Request& request, mlx__Command_Response& response);
