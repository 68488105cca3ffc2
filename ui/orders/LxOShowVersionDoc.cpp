/*
 * Each entry ends as a file in its document's VersionControl folder, which OpenVersionFile opens
 * and StripSystemData then strips and saves. Ejecutar wraps Run, and Run sends each entry to
 * FetchVersion or OpenLocalVersion, catching standard exceptions per entry so that the rest still
 * run. Both ways reduce names to bare ones before joining them to a folder, and leave a target
 * that is already open alone. Failures meet in Fail, which keeps the first one as the order's
 * result.
 */
#include "LxOShowVersionDoc.h"
#include "TernProtocol.h"

#include "annotations/IOvAnnotDoc.h"
#include "ITernContentManager.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "LxORetirarPagina.h"
#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "OvMessageBoxes.h"
#include "OvProgressManager.h"
#include "OvTranslate.h"
#include "SCCheckOutCommands.h"
#include "SoapUserContext.h"
#include "TernErrorCode.h"
#include "TernLocalName.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "document/TernStoryLookup.h"
#include "TernUserRepositoryPath.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <exception>

namespace {

namespace fs = boost::filesystem;

LxRepositorioLocal VersionsRepository()
{
    return LxRepositorioLocal(TernUserRepositoryPath());
}

// Removes the data tags of every story, last story first.
void VersionsRemoveTags(const LxDocument& document)
{
    host::Database* db = document.GetUIDRef().db;
    host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace());
    if (!db || !tags)
        return;
    const std::vector<host::UID> stories = host::TextModel::Stories(db);
    for (auto it = stories.rbegin(); it != stories.rend(); ++it) {
        const host::UIDRef story(db, *it);
        // Through a frame the tags of the story's table cells go too.
        const host::UIDRef frame = TernGetFirstFrameOfStory(story);
        // Starts as success so that a story with neither a frame nor text, where nothing is
        // called, is not logged as a failure.
        int32_t result = host::kSuccess;
        if (!frame.IsNull()) {
            result = tags->RemoveStoryTags(frame);
        } else if (const host::Story* text = host::TextModel::GetStory(db, *it); text && text->TextLength() > 0) {
            int32_t start = 0;
            result = tags->RemoveTagAttr(story, start, text->TextLength());
        }
        if (result != host::kSuccess)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Versions: the tags of story " << *it << " were not removed";
    }
}

void VersionsClearAnnotations(const LxDocument& document)
{
    if (host::InterfacePtr<IOvAnnotDoc> annotations{document.GetUIDRef()})
        annotations->ClearAll();
}

} // namespace

LxOShowVersionDoc::LxOShowVersionDoc(bool remote) : LxOrden(tern::order::kShowVersionDoc, remote) {}

void LxOShowVersionDoc::AddVersion(int32_t documentId, int32_t version, bool local, const std::wstring& fileName)
{
    mEntries.push_back({documentId, version, local, fileName});
}

void LxOShowVersionDoc::Fail(int32_t code, const std::wstring& text)
{
    // The first failure wins: if entry 1 is refused by the server and entry 3 has an unusable
    // name, the requester sees the refusal.
    if (!HasError())
        SetResult(code, text);
}

void LxOShowVersionDoc::Ejecutar()
{
    // Catches what the handler inside Run's loop lets through: exceptions thrown outside the loop,
    // and thrown values not derived from std::exception. One of those from an entry ends the whole
    // run, so later entries are not tried.
    try {
        Run();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Versions: " << Utf8ToWide(e.what());
        Fail(kInternalError, L"Internal error");
    } catch (...) {
        Fail(kInternalError, L"Internal error");
    }
    if (IsRemote())
        Signal();
}

void LxOShowVersionDoc::Run()
{
    // One step for the analysis plus one per entry: 3 entries give 4 steps, matched by one advance
    // before the loop and one at the end of each pass, which is also reached after a caught
    // exception.
    BeginTaskProgress(L"Mostrando Versiones", static_cast<int32_t>(mEntries.size()) + 1, true, false);
    // Ends the progress in a destructor, so it is closed even when an exception leaves Run.
    struct ProgressEnder {
        ~ProgressEnder() { EndTaskProgress(); }
    } progressEnder;
    SetTaskProgressStatus(L"Analizando versiones");
    AdvanceTaskProgress();
    for (const Entry& entry : mEntries) {
        // One entry's failure leaves the others to run.
        try {
            if (entry.local)
                OpenLocalVersion(entry.documentId, entry.fileName);
            else
                FetchVersion(entry.documentId, entry.version);
        } catch (const std::exception& e) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                << "Versions: document " << entry.documentId << ": " << Utf8ToWide(e.what());
            Fail(kInternalError, L"Internal error");
        }
        AdvanceTaskProgress();
    }
}

void LxOShowVersionDoc::FetchVersion(int32_t documentId, int32_t version)
{
    const LxRepositorioLocal repository = VersionsRepository();
    const std::wstring temp = repository.GetTempPath();
    SCDownloadDocVersion command;
    command.SetVersion(version);
    command.SetDocumentId(documentId);
    command.SetFlag(false);
    SoapUserContext context;
    context.SetFolder(temp);
    TernServerCall call;
    // Two kinds of failure end here: the command carries an error, whose code and text are passed
    // on unchanged, or it carries none, which is reported as a missing answer.
    if (!call.Execute(command, &context, ShowErrors::Yes)) {
        if (command.HasError())
            Fail(command.GetErrorCode(), command.GetErrorText());
        else
            Fail(kInternalError, L"No response from the server");
        return;
    }

    std::wstring downloaded;
    // The name comes from the server's answer, so it is reduced to a bare file name before it is
    // joined to the Temp and VersionControl folders.
    if (!ReduceToBareLocalName(command.GetFileName(), downloaded)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Versions: document " << documentId << " arrived without a usable file name";
        Fail(kInternalError, L"Invalid file name");
        return;
    }
    const std::wstring download = OvPathToWide(OvWideToPath(temp) / OvWideToPath(downloaded));
    // The document's own name is preferred and takes the extension of the download: "a17.indd"
    // with the name "Portada" becomes "Portada.indd". Without a document name the downloaded name
    // stays. The joined name is checked again, because the added extension makes it a different
    // name from the one just reduced. On a refusal the download is deleted so that it does not
    // stay behind in Temp.
    std::wstring name = downloaded;
    if (const std::wstring documentName = command.GetNameSuffix(); !documentName.empty()) {
        std::wstring bare;
        if (!ReduceToBareLocalName(documentName, bare) ||
            !IsBareLocalName(bare + OvPathToWide(OvWideToPath(downloaded).extension()))) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Versions: document " << documentId << " has an unusable name";
            DeleteFileIfExists(download);
            Fail(kInternalError, L"Invalid file name");
            return;
        }
        name = bare + OvPathToWide(OvWideToPath(downloaded).extension());
    }
    const std::wstring target =
        OvPathToWide(OvWideToPath(repository.GetVersionControlPath(documentId)) / OvWideToPath(name));
    // Tested before the move, so that the file behind an open document is not touched.
    if (LxDocument(target).IsValid()) {
        // The open version stays as it is.
        DeleteFileIfExists(download);
        return;
    }
    // A missing download is not reported here: the open that follows fails.
    (void)MoveFileTo(download, target, true);
    OpenVersionFile(target);
}

void LxOShowVersionDoc::OpenLocalVersion(int32_t documentId, const std::wstring& fileName)
{
    if (fileName.empty())
        return;
    std::wstring name;
    if (!ReduceToBareLocalName(fileName, name)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Versions: document " << documentId << ": unusable local file name";
        Fail(kInternalError, L"Invalid file name");
        return;
    }
    const LxRepositorioLocal repository = VersionsRepository();
    // Only the source gets the default extension: "Portada" is looked up as "Portada.indd" but
    // copied to a target named "Portada", while "Portada.indd" is used unchanged for both.
    const std::wstring sourceName = OvWideToPath(name).has_extension() ? name : name + L".indd";
    const fs::path source = OvWideToPath(repository.GetPagesCopyPath(documentId)) / OvWideToPath(sourceName);
    // With an error code passed in, a file system error makes the test return false instead of
    // throwing, so an unreadable path is skipped like a missing copy.
    boost::system::error_code error;
    if (!IsBareLocalName(sourceName) || !fs::is_regular_file(source, error))
        return; // no copy: skipped without a message
    const std::wstring target =
        OvPathToWide(OvWideToPath(repository.GetVersionControlPath(documentId)) / OvWideToPath(name));
    if (LxDocument(target).IsValid())
        return;
    // A failed copy is only logged here; the open that follows decides what the user sees.
    if (!CopyFileTo(OvPathToWide(source), target, true))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Versions: the copy of document " << documentId << " was not copied";
    OpenVersionFile(target);
}

void LxOShowVersionDoc::OpenVersionFile(const std::wstring& path)
{
    // Shared end of both ways of getting a version. A failed open leads to a question to the user
    // and does not set the order's result, so a remote requester is not told of it through the
    // result code.
    LxDocument document;
    if (document.Open(path, true))
        StripSystemData(document);
    else
        AskRemoveLocalInfo(path);
}

void LxOShowVersionDoc::AskRemoveLocalInfo(const std::wstring& path)
{
    std::wstring question = Translate(L"Can not find document:\n%s\nDo you want to remove local document information?");
    // The path is inserted after the translation, so a translated text must keep the "%s" mark;
    // without it the question is shown without the path. Plain replacement also means that a
    // percent sign in the path has no special meaning.
    if (const size_t at = question.find(L"%s"); at != std::wstring::npos)
        question.replace(at, 2, path);
    if (AskYesNo(kOvIconQuestion, juce::String("Tern"), juce::String(question.c_str())) != 1)
        return;
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    if (contents && !contents->SaveContext())
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Versions: the content context was not saved";
}

void LxOShowVersionDoc::StripSystemData(LxDocument& document)
{
    // Items (their locks released), page records, and the document record with its EI table.
    document.RemoveSystemData();
    VersionsRemoveTags(document);
    VersionsClearAnnotations(document);
    // The save comes last so that the file on disk also loses its records, tags and annotations.
    // The removals before it log or ignore their failures, so the save is reached even if one
    // story keeps its tags.
    if (!document.Save())
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Versions: the opened version was not saved";
}
