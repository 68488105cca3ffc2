/*
 * Reads the name and page count of the front document into the caller's response, or sets a result
 * and leaves the response untouched when that document cannot be imported.
 */
#include "LxOGetInfoDoc.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "OvTranslate.h"
#include "TernErrorCode.h"
#include "soapH.h"

LxOGetInfoDoc::LxOGetInfoDoc(mlx__GetInfoCurDoc_Response& response, bool remote)
    : LxOrden(tern::order::kGetInfoDoc, remote), mResponse(response)
{
}

void LxOGetInfoDoc::Ejecutar()
{
    RunContained("Document information", [this] { Run(); }, Translate(L"Internal error"));
}

void LxOGetInfoDoc::Run()
{
    LxDocument document;
    if (!document.AttachToFrontDocument()) {
        SetResult(kImportingDocumentError, Translate(L"There is no active document."));
        return;
    }
    // Both conditions must hold for a refusal: id 7 is refused while writable, but passes as a
    // read-only copy.
    if (document.GetDocumentId() != 0 && !document.IsReadOnly()) {
        SetResult(kImportingDocumentError, Translate(L"This document is already in the system."));
        return;
    }
    mResponse.m_NombreDoc = document.GetName();
    mResponse.m_NumPaginas = document.GetPageCount();
}
