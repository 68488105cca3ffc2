// TernEngineWorkSet: undo of a fetch, page PDFs and the preview of a whole document.
#include "TernEngineWorkSet.h"
#include "TernProtocol.h"

#include "ITernContentManager.h"
#include "document/KdPage.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "OvFile.h"
#include "OvPDFDocument.h"
#include "SCCoreCommands.h"
#include "TernErrorCode.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernPdfPresetManager.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <memory>

namespace docworkset {

namespace fs = boost::filesystem;


// Turns a refused command into an exception that keeps the server's own code and text, so the job
// can answer the request with them.
[[noreturn]] void ThrowRefused(const SoapCommand& command)
{
    BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(command.GetErrorCode()), command.GetErrorText()));
}

// Both numbers are passed to swprintf even when the format uses one; the surplus argument is
// ignored, so single-id texts pass 0 for `b`. The result has to fit in 64 characters.
std::wstring Format(const wchar_t* format, int32_t a, int32_t b)
{
    wchar_t text[64];
    std::swprintf(text, 64, format, a, b);
    return text;
}

LxRepositorioLocal Repository()
{
    return LxRepositorioLocal(TernUserRepositoryPath());
}

} // namespace docworkset

TernEngineWorkSet::~TernEngineWorkSet()
{
    // In a destructor the call resolves to this class's ClearDocuments, so the package paths are
    // removed here even when a further class derives from this one.
    ClearDocuments();
}

void TernEngineWorkSet::ClearDocuments()
{
    // The base forgets the documents and its own temporary paths; the packages written by the puts
    // are listed apart and need the second call.
    TernDocFromServer::ClearDocuments();
    RemoveTemporaryPaths(mPackagePaths);
}

void TernEngineWorkSet::UndoGetDocument(LxDocument& document)
{
    using namespace docworkset;
    // The undo has to name the transaction and the extra ids of the fetch it reverses, so both are
    // copied from the work set.
    SCUndoGetDocuments command;
    command.SetClientKind(TernLoginData::Instance().GetClientKind());
    command.SetNonOwnedTransaction(IsNonOwnedTransaction());
    if (GetTransactionId() != 0)
        command.ContinueTransaction(GetTransactionId());
    for (int32_t id : GetEiIds())
        command.AddExtraId(id);
    std::set<int32_t> checkedOut, locked;
    document.GetCheckedOutEiIds(checkedOut);
    document.GetLayoutCheckedOutEiIds(locked);
    // An EI may be checked out for content and for layout at once; the set union sends its id
    // once. Content {4, 7} and layout {7, 9} give 4, 7, 9, while the two flags below tell which
    // kinds occurred.
    std::set<int32_t> inUse = checkedOut;
    inUse.insert(locked.begin(), locked.end());
    for (int32_t id : inUse)
        command.AddEiId(id);
    command.SetAnyCheckedOut(!checkedOut.empty());
    command.SetAnyFlag13(!locked.empty());
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::No))
        ThrowRefused(command);
    // Reached only when the server accepted the undo; a refusal has already thrown and leaves the
    // local document as it was.
    CloseDocument(document.GetDocumentId(), 1);
}

void TernEngineWorkSet::UndoGetAll()
{
    // The walk runs over a copy because each step closes a document, which takes it out of the
    // work set's map.
    const std::map<int32_t, LxDocument> documents = GetFetchedDocuments();
    for (const auto& [id, held] : documents) {
        LxDocument document = held;
        try {
            UndoGetDocument(document);
        } catch (const OvException& e) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Undo of document " << id << " refused";
            // UndoGetDocument throws before its own close, so the close is made here; the loop
            // then goes on with the next document.
            CloseDocument(id, 1);
        }
    }
}

std::wstring TernEngineWorkSet::MakePdfName(const LxPage& page, const std::wstring& presetName,
                                            const std::wstring& exportText, double& width, double& height,
                                            int32_t presetId, bool furtherPreset) const
{
    using namespace docworkset;
    const fs::path folder = OvWideToPath(Repository().GetPdfPath());
    const int32_t user = TernLoginData::Instance().GetUserId();
    // The prefix is the stem of the PDF folder's own name. In a folder PDF, user 7 and page 120
    // give PDF_7_120, and further preset 5 makes it PDF_7_120OP_(P5), so the exports of one page
    // do not overwrite each other.
    std::wstring name = OvPathToWide(folder.filename().stem()) + Format(L"_%d_%d", user, page.GetPageId());
    if (furtherPreset)
        name += L"OP_(P" + std::to_wstring(presetId) + L")";
    const std::wstring path = OvPathToWide(folder / OvWideToPath(name + L".pdf"));
    const std::wstring preset = presetName.empty() ? TernPdfPresetManager::GetFirstPresetName() : presetName;
    // An empty path is the only sign of a failed export; the callers turn it into their own
    // exception.
    if (!KdPage::ExportPdf(page, path, preset, &width, &height, nullptr, exportText))
        return {};
    return path;
}

std::wstring TernEngineWorkSet::MakeDocumentPreviewToUser(int32_t documentId, int32_t userId)
{
    using namespace docworkset;
    LxDocument document = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
    if (!document.IsValid())
        BOOST_THROW_EXCEPTION(
            OvSoapException(static_cast<SCErrorTypes>(kFileDoesNotExist), Format(L"Doc Id: %d", documentId, 0)));
    // Cleared only once the document is known to exist, so a wrong id leaves the work set
    // untouched.
    ClearDocuments();

    std::vector<LxPage> pages;
    document.GetPages(pages);
    OvPDFDocument joined;
    bool first = true;
    const fs::path folder = OvWideToPath(Repository().GetPdfPath());
    for (const LxPage& page : pages) {
        SCGetPagePrintPreset preset;
        preset.SetPageId(page.GetPageId());
        preset.SetNonOwnedTransaction(true);
        if (GetTransactionId() != 0)
            preset.ContinueTransaction(GetTransactionId());
        TernServerCall call;
        if (!call.Execute(preset, nullptr, ShowErrors::No))
            ThrowRefused(preset);
        const int32_t presetId = preset.GetPresetId();
        // The filter can be tested only after the request, since the preset id comes with the
        // server's answer. A page left out this way is not an error.
        if (!mPresetFilter.empty() && !mPresetFilter.count(presetId))
            continue;
        // The export below finds the preset by name, so it has to be installed first.
        TernPdfPresetManager presets;
        if (!presets.InstallPreset(presetId, preset.GetPresetName(), preset.GetResult2()))
            BOOST_THROW_EXCEPTION(
                OvSoapException(static_cast<SCErrorTypes>(kHostCriticalFailure), presets.GetErrorText()));
        double width = 0, height = 0;
        const std::wstring pdf =
            MakePdfName(page, preset.GetPresetName(), preset.GetResult5(), width, height, presetId, false);
        // A page whose PDF is missing ends the preview rather than leaving the page out.
        const bool added = !pdf.empty() && (first ? joined.Open(pdf) : joined.AppendPage(pdf, 0));
        if (!added)
            BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Format(L"Page Id: %d", page.GetPageId(), 0)));
        first = false;
        // Listed after the join has read it, so that clearing the work set deletes the page PDF.
        AddTemporaryPath(pdf);
    }

    // User 7 and document 55 give PDF_U7_D55.pdf; the U and D keep it apart from the page PDFs in
    // the same folder.
    const std::wstring name = OvPathToWide(folder.filename().stem()) +
                              Format(L"_U%d_D%d", TernLoginData::Instance().GetUserId(), documentId) + L".pdf";
    const std::wstring path = OvPathToWide(folder / OvWideToPath(name));
    if (!joined.Save(path))
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, path));

    SCUploadDocumentPreview upload;
    std::unique_ptr<OvFile> file = Repository().OpenFile(path);
    if (!file)
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, path));
    // The command takes the file over from the unique_ptr here.
    upload.SetPreviewFile(file.release());
    upload.SetPreviewUserId(userId);
    upload.SetNonOwnedTransaction(true);
    if (GetTransactionId() != 0)
        upload.ContinueTransaction(GetTransactionId());
    TernServerCall call;
    if (!call.Execute(upload, nullptr, ShowErrors::No))
        ThrowRefused(upload);
    // The name goes back without its folder.
    return name;
}
