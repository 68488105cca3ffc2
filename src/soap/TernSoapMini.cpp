// Hand-written operations of the local service messages and its handlers.
#include "LxMiniSSvrHandlers.h"
#include "soapH.h"
#include "soapLxMiniSSvrService.h"

#include <cstdlib>
#include <mutex>

void TernSoapResizeMlxInfo(struct soap *ctx, int &count, mlx__Info **&items, int n);
void TernSoapResizeInfoImportDoc(struct soap *ctx, int &count, mlx__InfoImportDoc **&items, int n);
void TernSoapResizeInfoShowVersionDoc(struct soap *ctx, int &count, mlx__InfoShowVersionDoc **&items, int n);
void TernSoapResizeInfoBookInDesign(struct soap *ctx, int &count, mlx__InfoBookInDesign **&items, int n);

namespace {

// Guards gHandlers. It is held only while the set is replaced or copied, not while a handler runs.
std::mutex gHandlersMutex;
LxMiniSSvrHandlers gHandlers;

// The list must come from malloc when there is no context, since it is released with free. Inside
// a context the block belongs to the context, so only the pointer and the count are cleared. A
// null list is fine in both cases.
void FreeInts(struct soap *ctx, int *&items, int &count)
{
    if (!ctx)
        std::free(items);
    items = nullptr;
    count = 0;
}

// Creates the response of a kind in the request's context and runs its order.
template <typename Response>
mlx__Command_Response *Run(mlx__Command_Request &request, struct soap *ctx, Response *(*create)(struct soap *, int))
{
    // The -1 asks the runtime for one object rather than an array. With a context the response
    // belongs to that context; without one, whoever called Execute has to delete it.
    Response *response = ctx ? create(ctx, -1) : new Response();
    if (!response)
        return nullptr;
    // Working on a copy means the order runs without the mutex, so a slow order does not block
    // other commands and an order may itself replace the handlers without a deadlock.
    LxMiniSSvrHandlers handlers = LxMiniSSvrGetHandlers();
    // Without an order the response goes back as its constructor left it, for example with
    // m_nSuccess at -1.
    if (handlers.order)
        handlers.order(request, *response);
    return response;
}

} // namespace

// Replaces the whole set at once, so a handler left empty in the new set is dropped, not kept from
// the old one. Commands that already took their copy finish with the previous handlers.
void LxMiniSSvrSetHandlers(LxMiniSSvrHandlers handlers)
{
    std::lock_guard<std::mutex> lock(gHandlersMutex);
    gHandlers = std::move(handlers);
}

LxMiniSSvrHandlers LxMiniSSvrGetHandlers()
{
    // The returned copy is made before the lock is released, so a caller cannot see a set that is
    // half replaced.
    std::lock_guard<std::mutex> lock(gHandlersMutex);
    return gHandlers;
}

// ---------------------------------------------------------------- records

mlx__Info::mlx__Info() : m_Codigo(0) {}
mlx__Info::~mlx__Info() = default;

mlx__InfoBookInDesign::mlx__InfoBookInDesign() : m_DocumentId(0), __sizem_Pages(0), m_Pages(nullptr), soap(nullptr) {}
mlx__InfoBookInDesign::~mlx__InfoBookInDesign() { FreeInts(soap, m_Pages, __sizem_Pages); }

mlx__InfoImportDoc::mlx__InfoImportDoc()
    : m_NumPagDoc(0), m_idPagina(0), m_idDocument(0), m_PosInsert(0), m_nNumFolio(0), m_nNumTintas(0), m_nModulosH(0),
      m_nModulosV(0), m_nMedianilH(0), m_nMedianilV(0), soap(nullptr)
{
}
mlx__InfoImportDoc::~mlx__InfoImportDoc() = default;

mlx__InfoShowVersionDoc::mlx__InfoShowVersionDoc()
    : m_IdDocumento(0), m_VersionDocumento(0), m_LocalDocumento(false), soap(nullptr)
{
}
mlx__InfoShowVersionDoc::~mlx__InfoShowVersionDoc() = default;

// ---------------------------------------------------------------- responses

mlx__Command_Response::mlx__Command_Response()
    : m_Error(nullptr), __sizem_Warnings(0), m_Warnings(nullptr), __sizem_Informacion(0), m_Informacion(nullptr),
      soap(nullptr)
{
}

mlx__Command_Response::~mlx__Command_Response()
{
    // In a context the error and both lists belong to the context and go when it is cleaned;
    // releasing them here as well would free them twice.
    if (soap)
        return;
    ResizeWarnings(0);
    ResizeInformacion(0);
    delete m_Error;
}

// Builds the new record completely before giving up the old one. If the context cannot supply a
// record, the earlier error therefore stays in place, and text may even refer to the description
// of the error being replaced.
void mlx__Command_Response::SetError(int code, const std::wstring &text)
{
    mlx__Info *info = soap ? soap_new_mlx__Info(soap, -1) : new mlx__Info();
    if (!info)
        return;
    info->m_Codigo = code;
    info->m_Descripcion = text;
    // The old record has to go back the way it was made: to the context when there is one, with
    // delete otherwise.
    if (m_Error) {
        if (soap)
            soap_dealloc(soap, m_Error);
        else
            delete m_Error;
    }
    m_Error = info;
}

// The count and the list pointer are passed by reference, so the helper updates both members
// together. The destructor relies on a count of 0 to release the list.
void mlx__Command_Response::ResizeWarnings(int count)
{
    TernSoapResizeMlxInfo(soap, __sizem_Warnings, m_Warnings, count);
}

void mlx__Command_Response::ResizeInformacion(int count)
{
    TernSoapResizeMlxInfo(soap, __sizem_Informacion, m_Informacion, count);
}

mlx__AreYouReady_Response::mlx__AreYouReady_Response() : m_bReady(false), m_Hwnd(0) {}
mlx__AreYouReady_Response::~mlx__AreYouReady_Response() = default;
// m_nSuccess starts at -1, so a command that no order handled does not look like one that returned
// 0.
mlx__BookInDesign_Response::mlx__BookInDesign_Response() : m_nSuccess(-1), m_Hwnd(0) {}
mlx__BookInDesign_Response::~mlx__BookInDesign_Response() = default;
mlx__CheckoutDocStyles_Response::mlx__CheckoutDocStyles_Response() : m_nSuccess(-1), m_Hwnd(0) {}
mlx__CheckoutDocStyles_Response::~mlx__CheckoutDocStyles_Response() = default;
mlx__ClientCloseSession_Response::mlx__ClientCloseSession_Response() = default;
mlx__ClientCloseSession_Response::~mlx__ClientCloseSession_Response() = default;
mlx__DepositarPagina_Response::mlx__DepositarPagina_Response() : m_nSuccess(-1), m_Hwnd(0) {}
mlx__DepositarPagina_Response::~mlx__DepositarPagina_Response() = default;
mlx__GetInfoCurDoc_Response::mlx__GetInfoCurDoc_Response() : m_NumPaginas(0) {}
mlx__GetInfoCurDoc_Response::~mlx__GetInfoCurDoc_Response() = default;
mlx__ImportDocument_Response::mlx__ImportDocument_Response() = default;
mlx__ImportDocument_Response::~mlx__ImportDocument_Response() = default;
mlx__LoginInDesignUserID_Response::mlx__LoginInDesignUserID_Response() : mUserID(0) {}
mlx__LoginInDesignUserID_Response::~mlx__LoginInDesignUserID_Response() = default;
mlx__RetirarPagina_Response::mlx__RetirarPagina_Response() : m_nSuccess(-1), m_Hwnd(0) {}
mlx__RetirarPagina_Response::~mlx__RetirarPagina_Response() = default;
mlx__ShowDocumentVersion_Response::mlx__ShowDocumentVersion_Response() = default;
mlx__ShowDocumentVersion_Response::~mlx__ShowDocumentVersion_Response() = default;

// ---------------------------------------------------------------- requests

mlx__Command_Request::mlx__Command_Request() : soap(nullptr) {}
mlx__Command_Request::~mlx__Command_Request() = default;
// The base command has no response of its own. A null result here ends up in r.response, and the
// service call still returns SOAP_OK.
mlx__Command_Response *mlx__Command_Request::Execute() { return nullptr; }

mlx__AreYouReady_Request::mlx__AreYouReady_Request() = default;
mlx__AreYouReady_Request::~mlx__AreYouReady_Request() = default;

// Answers by itself instead of going through Run: no order is called, and being executed at all is
// what makes it ready. Only the window value comes from a handler, and it is 0 when none is
// installed.
mlx__Command_Response *mlx__AreYouReady_Request::Execute()
{
    auto *response = soap ? soap_new_mlx__AreYouReady_Response(soap, -1) : new mlx__AreYouReady_Response();
    if (!response)
        return nullptr;
    response->m_bReady = true;
    LxMiniSSvrHandlers handlers = LxMiniSSvrGetHandlers();
    int hwnd = handlers.mainWindow ? handlers.mainWindow() : 0;
    // Widening from int keeps the sign, so a handler value of -2 is sent as -2 and not as a large
    // positive number.
    response->m_Hwnd = static_cast<LONG64>(hwnd);
    return response;
}

mlx__BookInDesign_Request::mlx__BookInDesign_Request() : __sizem_InfoBookInDesign(0), m_InfoBookInDesign(nullptr) {}
mlx__BookInDesign_Request::~mlx__BookInDesign_Request()
{
    // The literal nullptr is the same as soap here, since this branch runs only for a request
    // outside a context. In a context the records are left to it.
    if (!soap)
        TernSoapResizeInfoBookInDesign(nullptr, __sizem_InfoBookInDesign, m_InfoBookInDesign, 0);
}
mlx__Command_Response *mlx__BookInDesign_Request::Execute()
{
    // The creating function alone selects the response type: Run deduces Response from it, and
    // uses that same type with plain new when there is no context.
    return Run(*this, soap, &soap_new_mlx__BookInDesign_Response);
}

mlx__CheckoutDocStyles_Request::mlx__CheckoutDocStyles_Request()
    : m_SoloLectura(false), __sizem_Documents(0), m_Documents(nullptr)
{
}
mlx__CheckoutDocStyles_Request::~mlx__CheckoutDocStyles_Request() { FreeInts(soap, m_Documents, __sizem_Documents); }
mlx__Command_Response *mlx__CheckoutDocStyles_Request::Execute()
{
    return Run(*this, soap, &soap_new_mlx__CheckoutDocStyles_Response);
}

mlx__ClientCloseSession_Request::mlx__ClientCloseSession_Request() = default;
mlx__ClientCloseSession_Request::~mlx__ClientCloseSession_Request() = default;
mlx__Command_Response *mlx__ClientCloseSession_Request::Execute()
{
    return Run(*this, soap, &soap_new_mlx__ClientCloseSession_Response);
}

// Both checkout flags start true and the page id at -1, whereas mlx__RetirarPagina_Request starts
// the same flags false. Making the two constructors alike would change requests that leave these
// fields unset.
mlx__DepositarPagina_Request::mlx__DepositarPagina_Request()
    : m_IDPag(-1), m_CheckoutLayout(true), m_CheckoutContent(true), m_Revision(false), __sizem_Paginas(0),
      m_Paginas(nullptr)
{
}
mlx__DepositarPagina_Request::~mlx__DepositarPagina_Request() { FreeInts(soap, m_Paginas, __sizem_Paginas); }
mlx__Command_Response *mlx__DepositarPagina_Request::Execute()
{
    return Run(*this, soap, &soap_new_mlx__DepositarPagina_Response);
}

mlx__GetInfoCurDoc_Request::mlx__GetInfoCurDoc_Request() = default;
mlx__GetInfoCurDoc_Request::~mlx__GetInfoCurDoc_Request() = default;
mlx__Command_Response *mlx__GetInfoCurDoc_Request::Execute()
{
    return Run(*this, soap, &soap_new_mlx__GetInfoCurDoc_Response);
}

mlx__ImportDocument_Request::mlx__ImportDocument_Request()
    : m_idInstPub(0), mIdObjFunc(0), m_asTemplate(false), m_createTernEditorDocument(false), __sizem_InfoImportDoc(0),
      m_InfoImportDoc(nullptr)
{
}
mlx__ImportDocument_Request::~mlx__ImportDocument_Request()
{
    // ResizeInfoImportDoc passes soap on, which is null here, so the records are released as heap
    // objects.
    if (!soap)
        ResizeInfoImportDoc(0);
}
mlx__Command_Response *mlx__ImportDocument_Request::Execute()
{
    return Run(*this, soap, &soap_new_mlx__ImportDocument_Response);
}
void mlx__ImportDocument_Request::ResizeInfoImportDoc(int count)
{
    TernSoapResizeInfoImportDoc(soap, __sizem_InfoImportDoc, m_InfoImportDoc, count);
}

mlx__RetirarPagina_Request::mlx__RetirarPagina_Request()
    : m_SoloLectura(false), m_CheckoutLayout(false), m_CheckoutContent(false), m_AllEis(false), m_StageId(0),
      __sizem_Paginas(0), m_Paginas(nullptr), __sizem_Eis(0), m_Eis(nullptr)
{
}
mlx__RetirarPagina_Request::~mlx__RetirarPagina_Request()
{
    // No test of soap is needed around these calls, because FreeInts makes it itself. The two
    // lists are separate blocks, each with its own count.
    FreeInts(soap, m_Paginas, __sizem_Paginas);
    FreeInts(soap, m_Eis, __sizem_Eis);
}
mlx__Command_Response *mlx__RetirarPagina_Request::Execute()
{
    return Run(*this, soap, &soap_new_mlx__RetirarPagina_Response);
}

mlx__ShowDocumentVersion_Request::mlx__ShowDocumentVersion_Request()
    : __sizem_InfoShowVersionDoc(0), m_InfoShowVersionDoc(nullptr)
{
}
mlx__ShowDocumentVersion_Request::~mlx__ShowDocumentVersion_Request()
{
    // As with the other record lists, a request inside a context leaves its records to that
    // context.
    if (!soap)
        ResizeInfoShowVersionDoc(0);
}
mlx__Command_Response *mlx__ShowDocumentVersion_Request::Execute()
{
    return Run(*this, soap, &soap_new_mlx__ShowDocumentVersion_Response);
}
void mlx__ShowDocumentVersion_Request::ResizeInfoShowVersionDoc(int count)
{
    TernSoapResizeInfoShowVersionDoc(soap, __sizem_InfoShowVersionDoc, m_InfoShowVersionDoc, count);
}

// ---------------------------------------------------------------- service handlers

int LxMiniSSvrService::Command(mlx__Command_Request *command, struct mlx__Response &r)
{
    // A missing or nil command has nothing to execute.
    if (!command)
        return soap_senderfault("No command in request", nullptr);
    // The command runs to its end on the calling thread, so the reply waits for its order. A null
    // response, as when the context could not create one, is still reported as SOAP_OK.
    r.response = command->Execute();
    return SOAP_OK;
}

// Accepts the call and does nothing; the argument is left unnamed because it is not read.
int LxMiniSSvrService::InicioCliente(struct mlx__dummy &) { return SOAP_OK; }

int LxMiniSSvrService::LoginInDesignUserID(mlx__LoginInDesignUserID_Response &r)
{
    LxMiniSSvrHandlers handlers = LxMiniSSvrGetHandlers();
    // A user id of 0 is also what the caller gets when no userId handler is installed, so the two
    // cases look alike in the response.
    r.mUserID = handlers.userId ? handlers.userId() : 0;
    return SOAP_OK;
}
