/*
 * Returns a styles document to the server, or drops its check-out, and closes it locally once the
 * server has agreed. Run takes one of two paths by mUndo. The check-in path gathers the style list
 * and the file path, keeps a local copy, sends file and list in one command and then tidies up; a
 * refusal leaves the document open.
 */
#include "LxOCheckinDocStyles.h"

#include "LxDocStylesUpload.h"
#include "LxRepositorioLocal.h"
#include "OvControlVersionUtil.h"
#include "OvFile.h"
#include "SCLibraryCommands.h"
#include "TernErrorCode.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <cwchar>
#include <exception>
#include <memory>
#include <vector>

LxOCheckinDocStyles::LxOCheckinDocStyles(bool remote) : LxOrden(kType, remote) {}

void LxOCheckinDocStyles::Ejecutar()
{
    RunContained("Document styles check-in", [this] { Run(); });
}

void LxOCheckinDocStyles::Run()
{
    namespace fs = boost::filesystem;
    LxDocument document = LxDocument::ByDocumentId(mDocumentId, 9);
    if (!document.IsValid()) {
        wchar_t text[64];
        std::swprintf(text, 64, L"Document Id %d", static_cast<int>(mDocumentId));
        SetResult(kDocumentDoesNotExist, text);
        return;
    }

    TernServerCall call;
    SCCheckinDocStyles command;
    SDDocStyle record;
    record.SetDocumentId(mDocumentId);

    if (mUndo) {
        // The undo record carries the document id alone: neither file nor styles are gathered, and
        // nothing is saved first.
        command.AddDocStyle(record);
        command.SetUndoCheckOut(true);
        // A refusal has been shown by the server call.
        if (call.Execute(command, nullptr, ShowErrors::Yes))
            document.CloseAndDeleteFolder();
        return;
    }

    std::wstring path;
    // Fills both the command and the path. Run adds no result when this fails, which is why the
    // order itself is passed in.
    if (!AddDocumentStyles(*this, document, command, L"LxOCheckinDocStyles::Ejecutar", path))
        return;

    const LxRepositorioLocal repository(TernUserRepositoryPath());
    // The local copy is kept whatever the upload does.
    bool copied = false;
    // A copy that throws and one that returns false end alike, in the warning below, and the
    // upload goes on.
    try {
        const fs::path copy =
            OvWideToPath(repository.GetDocStylesCopyPath(mDocumentId)) / OvWideToPath(path).filename();
        copied = CopyFileTo(path, OvPathToWide(copy), true);
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Document styles check-in: " << Utf8ToWide(e.what());
    }
    if (!copied)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Document styles check-in: no local copy of document "
                                                        << mDocumentId;

    std::unique_ptr<OvFile> file = repository.OpenFile(path);
    if (!file) {
        SetResult(kFileDoesNotExist, path);
        return;
    }
    // The unique_ptr gives the file up here, so it must not be used through that pointer
    // afterwards.
    record.SetFile(file.release(), "");
    command.AddDocStyle(record);
    command.SetKeepCheckedOut(mKeepCheckedOut);
    // With the check-out kept, the user goes on working in the document, so neither the pruning
    // nor the closing below may run.
    if (!call.Execute(command, nullptr, ShowErrors::Yes) || mKeepCheckedOut)
        return;
    // Pruned before the folder goes, so that pruning does not make it again.
    PruneDocStylesVersions(mDocumentId);
    document.CloseAndDeleteFolder();
}
