/*
 * Fetches styles documents from the server and opens them for work. Run sends all the ids in one
 * command, lets the answer's files arrive in the Temp folder, and then moves, opens and marks one
 * document per record. The first record that fails sets the result and ends the loop, so later
 * records are not moved or opened.
 */
#include "LxOCheckoutDocStyles.h"

#include "document/LxDocument.h"
#include "LxORetirarPagina.h"
#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "SCLibraryCommands.h"
#include "SoapUserContext.h"
#include "TernErrorCode.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"

#include <exception>

LxOCheckoutDocStyles::LxOCheckoutDocStyles(bool remote) : LxOrden(kType, remote) {}

void LxOCheckoutDocStyles::Ejecutar()
{
    RunContained("Document styles check-out", [this] { Run(); });
}

void LxOCheckoutDocStyles::Run()
{
    SCCheckoutDocStyles command;
    for (int32_t id : mDocuments)
        command.AddDocumentId(id);

    const LxRepositorioLocal repository(TernUserRepositoryPath());
    const std::wstring temp = repository.GetTempPath();
    SoapUserContext context;
    // The downloads land in this folder, and the loop below looks for them there, so both must use
    // the same path.
    context.SetFolder(temp);

    TernServerCall call;
    if (!call.Execute(command, &context, ShowErrors::Yes)) {
        // An error held by the command is the server's own answer and is passed on; without one,
        // the call failed before any answer could be read.
        if (command.HasError())
            SetResult(command.GetErrorCode(), command.GetErrorText());
        else
            SetResult(kInternalError, L"No response from the server");
        return;
    }

    const int count = command.GetDocStyleCount();
    for (int i = 0; i < count; ++i) {
        SDDocStyle record;
        if (!command.GetDocStyle(i, record)) {
            SetResult(kInternalError, L"");
            return;
        }
        const int32_t id = record.GetDocumentId();
        std::wstring name, source, target;
        // Both paths are built from the same bare name. For document 12 and the name Base.indd,
        // the file goes from Temp to that document's own styles folder, so equal names of
        // different documents do not collide.
        if (!ReduceToBareLocalName(record.GetFileName(), name) || !MakeLocalPathFromServerName(temp, name, source) ||
            !MakeLocalPathFromServerName(repository.GetDocStylesPath(id), name, target)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document styles check-out: document " << id
                                                          << " has an unusable file name";
            SetResult(kInternalError, L"");
            return;
        }
        // A missing download is not reported here: the open that follows fails.
        (void)MoveFileTo(source, target, true);
        LxDocument document;
        if (!document.Open(target, true)) {
            SetResult(kUnableToOpenDocument, target);
            return;
        }
        // Kind and id can be set only once the document is open. A failure to set the id is logged
        // and the loop continues with the document left open.
        document.SetKind(9);
        if (!document.SetDocumentId(id))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document styles check-out: document " << id
                                                          << " has no record";
    }
}
