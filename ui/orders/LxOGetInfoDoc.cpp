#include "LxOGetInfoDoc.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "OvTranslate.h"
#include "TernErrorCode.h"
#include "TernLog/TernLog.h"
#include "soapH.h"

#include <exception>

LxOGetInfoDoc::LxOGetInfoDoc(mlx__GetInfoCurDoc_Response& response, bool remote)
    : LxOrden(tern::order::kGetInfoDoc, remote), mResponse(response)
{
}

void LxOGetInfoDoc::Ejecutar()
{
    try {
        Run();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document information: " << e.what();
        SetResult(kInternalError, Translate(L"Internal error"));
    } catch (...) {
        SetResult(kInternalError, Translate(L"Internal error"));
    }
    if (IsRemote())
        Signal();
}

void LxOGetInfoDoc::Run()
{
    LxDocument document;
    if (!document.AttachToFrontDocument()) {
        SetResult(kImportingDocumentError, Translate(L"There is no active document."));
        return;
    }
    if (document.GetDocumentId() != 0 && !document.IsReadOnly()) {
        SetResult(kImportingDocumentError, Translate(L"This document is already in the system."));
        return;
    }
    mResponse.m_NombreDoc = document.GetName();
    mResponse.m_NumPaginas = document.GetPageCount();
}
