/*
 * Sends an open document to the server as a styles document in one command. AddDocumentStyles
 * fills the command and yields the file's path; the file is then opened through the local
 * repository, handed to the command and sent. A failure at either step returns before the server
 * is contacted, and the document is closed only once the call has succeeded.
 */
#include "LxOImportDocStyles.h"

#include "LxDocStylesUpload.h"
#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "SCLibraryCommands.h"
#include "TernErrorCode.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <exception>
#include <memory>
#include <vector>

LxOImportDocStyles::LxOImportDocStyles(const LxDocument& document, bool remote)
    : LxOrden(kType, remote), mDocument(document)
{
}

void LxOImportDocStyles::Ejecutar()
{
    RunContained("Document styles import", [this] { Run(); });
}

void LxOImportDocStyles::Run()
{
    SCImportDocStyles command;
    std::wstring path;
    if (!AddDocumentStyles(*this, mDocument, command, L"LxOImportDocStyles::Ejecutar", path))
        return;
    const LxRepositorioLocal repository(TernUserRepositoryPath());
    std::unique_ptr<OvFile> file = repository.OpenFile(path);
    if (!file) {
        SetResult(kFileDoesNotExist, path);
        return;
    }
    // release() gives up the unique_ptr's ownership, so the file is not deleted here and must not
    // be used through `file` afterwards.
    command.SetFile(file.release(), "");
    command.SetFileName(OvPathToWide(OvWideToPath(path).filename()));
    TernServerCall call;
    // A refusal has been shown by the server call; the document stays open.
    if (call.Execute(command, nullptr, ShowErrors::Yes))
        mDocument.Close();
}
