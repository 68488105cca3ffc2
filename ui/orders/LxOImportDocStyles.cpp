#include "LxOImportDocStyles.h"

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
    if (!mDocument.Save()) {
        SetResult(kCouldNotSaveDocument, GetResultText());
        return;
    }
    std::wstring path;
    if (!mDocument.GetFilePath(path)) {
        SetResult(kInternalError, L"LxOImportDocStyles::Ejecutar");
        return;
    }
    SCImportDocStyles command;
    std::vector<LxDocument::StylePath> styles;
    mDocument.GetStylePaths(styles);
    for (const LxDocument::StylePath& style : styles) {
        SDCharacterStyleInfo info;
        info.SetString(0, style.first);
        info.SetString(1, style.second);
        command.AddStyle(info);
    }
    const LxRepositorioLocal repository(TernUserRepositoryPath());
    std::unique_ptr<OvFile> file = repository.OpenFile(path);
    if (!file) {
        SetResult(kFileDoesNotExist, path);
        return;
    }
    command.SetFile(file.release(), "");
    command.SetFileName(OvPathToWide(OvWideToPath(path).filename()));
    TernServerCall call;
    // A refusal has been shown by the server call; the document stays open.
    if (call.Execute(command, nullptr, ShowErrors::Yes))
        mDocument.Close();
}
