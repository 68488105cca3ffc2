/*
 * Hands checked-out EIs back to the server and then removes the local document that held them.
 * Ejecutar runs Run, which first widens the EI set from the requested pages, uses the lowest id to
 * find the document and sends one command for all the EIs. The content cache and the local files
 * are touched only after the server has accepted, with the document's folder going last.
 */
#include "LxODeshacerRetirarPagina.h"

#include "annotations/IOvAnnotDoc.h"

#include "ITernContentManager.h"
#include "document/LxPage.h"
#include "OvFile.h"
#include "OvTranslate.h"
#include "SCCheckOutCommands.h"
#include "TernErrorCode.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernServerCall.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <boost/filesystem.hpp>

#include <string>

namespace undocheckout {

// The annotations sidecar beside the document's file, as the document's annotation
// service names it; empty without the service or a file.
std::wstring AnnotationsSidecar(const LxDocument& document)
{
    host::InterfacePtr<IOvAnnotDoc> annotations(document.GetUIDRef());
    return annotations ? annotations->GetFilePath() : std::wstring();
}

} // namespace undocheckout

LxODeshacerRetirarPagina::LxODeshacerRetirarPagina(bool remote) : LxOrden(kType, remote) {}

void LxODeshacerRetirarPagina::Ejecutar()
{
    RunContained("Undo check-out", [this] { Run(); }, Translate(L"Internal error"));
}

// A page that is not found in an open document is skipped without an error, so if no page yields
// an EI and none was added directly, Run ends with id 0 in its result text.
void LxODeshacerRetirarPagina::CollectEis()
{
    for (int32_t pageId : mPageIds) {
        LxPage page;
        LxDocument document;
        LxDocument::FindPageInOpenDocuments(page, pageId, mKind, document);
        if (!page.IsValid())
            continue;
        const int32_t eiId = page.GetExtraEiId();
        if (eiId != 0 && document.IsEiInUse(eiId))
            mEiIds.insert(eiId);
    }
}

void LxODeshacerRetirarPagina::Run()
{
    TernServerCall call;
    SCUndoCheckOut command;
    command.SetSlot3(1);
    command.SetClientKind(TernLoginData::Instance().GetClientKind());

    CollectEis();
    const int32_t firstEi = mEiIds.empty() ? 0 : *mEiIds.begin();
    if (!mEiIds.empty())
        mDocument = LxDocument::ByEiId(firstEi, mKind);
    if (!mDocument.IsValid()) {
        SetResult(kEntityDoesNotExist, L"Id EI: " + std::to_wstring(firstEi));
        return;
    }

    // Slots 4 and 5 hold one value each: the content and the layout check-out, in the
    // order's document, of the last (highest) EI sent.
    for (int32_t eiId : mEiIds)
        command.AddEiId(eiId);
    // The set cannot be empty here, because without an EI no document was looked up and Run has
    // already returned. With EIs 12, 40 and 75, 12 chose the document and 75 supplies both flags.
    const int32_t lastEi = *mEiIds.rbegin();
    bool content = false, layout = false;
    mDocument.GetEiCheckedOut(lastEi, content);
    mDocument.GetEiLayoutCheckedOut(lastEi, layout);
    command.SetContentCheckedOut(content);
    command.SetLayoutCheckedOut(layout);

    // Returning on failure leaves the document, its sidecar and the cache as they were, so a
    // refused undo loses no local work.
    if (!call.Execute(command, nullptr, ShowErrors::Yes)) {
        if (IsRemote()) {
            if (command.HasError())
                SetResult(command.GetErrorCode(), command.GetErrorText());
            else
                SetResult(kInternalError, L"No response from the server");
        }
        return;
    }

    const int32_t documentId = mDocument.GetDocumentId();
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    if (contents) {
        (void)contents->DocumentClosed(documentId);
        if (!contents->SaveContext())
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Undo check-out: the content cache was not saved";
    }
    // Asked for while the document is still open, since the annotation service is reached through
    // its UIDRef.
    const std::wstring sidecar = undocheckout::AnnotationsSidecar(mDocument);
    if (!sidecar.empty())
        DeleteFileIfExists(sidecar); // a missing sidecar is no error
    mDocument.CloseAndDeleteFolder();
}
