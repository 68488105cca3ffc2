// TernEngineWorkSet's put of a worked-on document: page synchronisation, checks, page
// PDFs and the upload of the document with its EI states.
#include "TernEngineWorkSet.h"

#include "document/IOvTransPageData.h"
#include "ITernContentManager.h"
#include "document/ITernModelUtils.h"
#include "document/KdPage.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "OvFile.h"
#include "document/OvKdPageData.h"
#include "OvPDFOptimizer.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "SCBinaryCommands.h"
#include "SCCheckInCommands.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "TernClientConfig.h"
#include "TernErrorCode.h"
#include "content/TernContentManagerUtil.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernEiRecord.h"
#include "document/TernMergeDoc.h"
#include "document/TernPdfPresetManager.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace docput {

// Engine mode shows no dialog: its server errors go to the log only.
bool ShowServerErrors()
{
    // When the configuration cannot be read, the program is treated as interactive and errors are
    // shown.
    try {
        return !TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception&) {
        return true;
    }
}


namespace fs = boost::filesystem;

// The kind sent with each preview record: the page's own preset, one of its further presets, or
// the reduced copy of the own-preset PDF.
constexpr int32_t kOwnPreset = 1;
constexpr int32_t kFurtherPreset = 2;
constexpr int32_t kOptimisedCopy = 3;

[[noreturn]] void Fail(int32_t code, const std::wstring& text)
{
    BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(code), text));
}

// A refused command fails with the server's code and text; no answer at all (code 0) is
// an engine error, never a success.
[[noreturn]] void ThrowRefused(const SoapCommand& command)
{
    if (command.GetErrorCode() == 0)
        Fail(kEngineError, L"No response from server");
    Fail(command.GetErrorCode(), command.GetErrorText());
}

std::wstring FormatId(const wchar_t* format, int32_t id)
{
    wchar_t text[128];
    std::swprintf(text, 128, format, static_cast<int>(id));
    return Translate(text);
}

LxRepositorioLocal Repository()
{
    return LxRepositorioLocal(TernUserRepositoryPath());
}

// The caller supplies `holder`, which keeps the reference; the returned raw pointer is valid only
// while the holder lives and is null when the workspace lacks the interface.
ITernContentManager* ContentManager(host::InterfacePtr<ITernContentManager>& holder)
{
    holder = host::InterfacePtr<ITernContentManager>(host::Session::CurrentWorkspace());
    return holder.get();
}

// Sets the model utilities' placing flag for its lifetime.
class PlacingFlag {
public:
    PlacingFlag() : mUtils(host::Session::CurrentWorkspace())
    {
        // Without the interface the object does nothing, here and in the destructor.
        if (mUtils)
            mUtils->SetPlacing(true);
    }
    // Runs on an exception too, so a failed import cannot leave the flag set. It sets false and
    // not the earlier value, so these objects must not be nested.
    ~PlacingFlag()
    {
        if (mUtils)
            mUtils->SetPlacing(false);
    }
    // A copy would clear the flag when it dies, while the first object still needs it.
    PlacingFlag(const PlacingFlag&) = delete;
    PlacingFlag& operator=(const PlacingFlag&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
};

// Puts a command into the work set's transaction. An id of 0 means there is none to continue, and
// then only the ownership flag is sent. The synchronisation, the put and the unlock all go through
// here, so they share one transaction.
template <class Command>
void ApplyTransaction(Command& command, bool nonOwned, int32_t transactionId)
{
    command.SetNonOwnedTransaction(nonOwned);
    if (transactionId != 0)
        command.ContinueTransaction(transactionId);
}

// Attaches the file at `path` to `record`'s field; false when it cannot be opened.
bool AttachPath(SoapData& record, size_t field, const std::wstring& path, const char* type,
                const std::wstring& name)
{
    std::unique_ptr<OvFile> file = Repository().OpenFile(path);
    if (!file)
        return false;
    // From here the record holds the file; the unique_ptr has given it up.
    record.AttachFile(field, file.release(), type, name);
    return true;
}

void InstallPreset(int32_t id, const std::wstring& name, int32_t version)
{
    TernPdfPresetManager presets;
    if (!presets.InstallPreset(id, name, version))
        Fail(kHostCriticalFailure, presets.GetErrorText());
}

// Exports the page with one preset and adds its preview record(s) to the put. The
// optimised copy is made with `optimizer`, made on first use and kept for the
// document's other pages.
void AddPagePdf(const TernEngineWorkSet& set, SCPutDocument& command, int32_t documentId, int32_t kind,
                const LxPage& page, int32_t presetId, const std::wstring& presetName, const std::wstring& exportText,
                bool furtherPreset, std::unique_ptr<OvPDFOptimizer>& optimizer)
{
    // MakePdfName fills in the size, and the lambda below reads it by reference, so the export has
    // to come before the first record.
    double width = 0, height = 0;
    const std::wstring pdf = set.MakePdfName(page, presetName, exportText, width, height, presetId, furtherPreset);
    if (pdf.empty()) {
        wchar_t text[512];
        std::swprintf(text, 512, L"Error generando preview de pagina. pagina %d, id=%d Preset: %ls",
                      static_cast<int>(page.GetPageIndex()), static_cast<int>(page.GetPageId()), presetName.c_str());
        // A page without its PDF ends the whole put, so the server is not sent an incomplete set.
        Fail(kHostCriticalFailure, text);
    }
    auto addRecord = [&](const std::wstring& path, int32_t recordKind) {
        SDPagePreviewInfo preview;
        preview.SetPageId(page.GetPageId());
        preview.SetDocumentId(documentId);
        if (!AttachPath(preview, 2, path, "PDF", Utf8ToWide(TernFileType::kPreviewPdf)))
            Fail(kSCErrorInternal, path);
        // Sizes travel as whole hundredths with the rest cut off: 612.5 becomes 61250 and 10.255
        // becomes 1025.
        preview.SetWidth(static_cast<int>(width * 100));
        preview.SetHeight(static_cast<int>(height * 100));
        preview.SetKind(recordKind);
        preview.SetPresetId(presetId);
        command.AddPagePreview(preview);
    };
    addRecord(pdf, kind);

    // A resolution of 0 in the login preferences turns the reduced copies off. Further presets get
    // none in either case.
    const int resolution = TernLoginData::Instance().GetPrefInt18();
    if (furtherPreset || resolution == 0)
        return;
    const fs::path source = OvWideToPath(pdf);
    // The copy lies beside the full PDF with LR after the stem: PDF_7_120.pdf gives
    // PDF_7_120LR.pdf.
    const std::wstring copy = OvPathToWide(
        source.parent_path() / OvWideToPath(OvPathToWide(source.stem()) + L"LR" + OvPathToWide(source.extension())));
    // The resolution is the same for all pages, so one optimiser serves the document. A failed
    // copy costs only that record and a log line, as the full PDF is already in the put.
    if (!optimizer)
        optimizer = std::make_unique<OvPDFOptimizer>(resolution, kOvReducedCopyQuality);
    // The optimised copy is listed only when the optimiser wrote it.
    if (optimizer->Open(pdf) && optimizer->Optimize(copy) && fs::is_regular_file(OvWideToPath(copy)))
        addRecord(copy, kOptimisedCopy);
    else
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "No optimised copy of page " << page.GetPageId();
}

} // namespace docput

void TernEngineWorkSet::PutDocument(LxDocument& document, bool keep, bool package)
{
    using namespace docput;
    // Read once at the start, because the handlers and the final close need it after the document
    // itself may have changed or been closed.
    const int32_t documentId = document.GetDocumentId();
    const int32_t clientKind = TernLoginData::Instance().GetClientKind();
    // True only between an accepted synchronisation and an accepted put. The handlers read it to
    // decide whether the server has to be told to unlock the document.
    bool synchronised = false;
    try {
        // Filled step by step through the whole method and sent near the end, so a failure on the
        // way sends no partial put.
        SCPutDocument put;
        put.SetClientKind(clientKind);
        put.SetPutFlag(mPutFlag);
        ApplyTransaction(put, IsNonOwnedTransaction(), GetTransactionId());
        for (int32_t id : GetEiIds())
            put.AddExtraId(id);

        // Saved before the server hears of the put; a failure here needs no unlock.
        if (!document.SaveClearingCheckouts())
            Fail(kCouldNotSaveDocument, FormatId(L"Doc Id: %d", documentId));

        std::vector<LxPage> pages;
        document.GetPages(pages);
        SCSyncDocPages sync;
        sync.SetClientKind(clientKind);
        sync.SetDocumentId(documentId);
        sync.SetVersion(document.GetDocumentVersion());
        sync.SetReferenceNumber(document.GetServerRef());
        ApplyTransaction(sync, IsNonOwnedTransaction(), GetTransactionId());
        for (const LxPage& page : pages) {
            SDInfoSyncDocPages record; // a new record: a view over nothing would send nothing
            record.SetPageIndex(page.GetPageIndex());
            record.SetPageId(page.GetPageId());
            record.SetPageName(page.GetPageName());
            record.SetFolioNumber(page.GetFolioNumber());
            // Only pages given a preset through SetPagePreset send this value; for the others the
            // field stays unset.
            if (auto preset = mPagePresets.find(page.GetPageId()); preset != mPagePresets.end())
                record.SetNewStage(preset->second);
            record.SetSlot15();
            record.SetPageSide(SDInfoSyncDocPages::SideFromPagePosition(page.GetPagePosition()));
            sync.AddPage(record);
        }
        // The member outlives one put and PutAll handles several documents, so the former
        // document's id must not carry over.
        mRelatedEditorDocumentId = 0;
        TernServerCall syncCall; // holds the answer read below
        if (!syncCall.Execute(sync, nullptr, ShowErrors::No))
            ThrowRefused(sync);
        // From this line a failure has to unlock the document on the server.
        synchronised = true;
        mRelatedEditorDocumentId = sync.GetRelatedEditorDocumentId();

        bool check = false;
        for (int i = 0; i < sync.GetPageCount(); ++i) {
            SDInfoSyncDocPages record(static_cast<ovs__array*>(nullptr));
            if (!sync.GetPage(i, record))
                continue;
            // Each page of the answer is returned with the put, including those whose EI is
            // removed just below.
            put.AddSyncPage(record);
            // Action 2 only takes the EI out of the document; no page is looked up, and the PDF
            // pass further down skips the same entry.
            if (record.GetAction() == 2) {
                document.RemoveEi(record.GetEiId());
                continue;
            }
            // Page numbers in the answer start at 1, so number 1 is the document's page 0. The
            // page may be invalid, which is why each later use tests it.
            LxPage page(document.GetPage(record.GetPageNumber() - 1));
            if (page.IsValid()) {
                const int32_t old = page.GetPageId();
                // Read before the page data is overwritten. If page 12 becomes page 40, the extra
                // EI it had as page 12 is stale and is removed below; a page that had id 0 or
                // keeps its id gives 0, and nothing is removed.
                const int32_t oldExtra = old != 0 && old != record.GetPageId() ? page.GetExtraEiId() : 0;
                {
                    OvKdPageData data(page.GetUIDRef());
                    data.SetPageId(record.GetPageId());
                    data.SetExtraEiId(record.GetExtraEiId());
                }
                if (oldExtra != 0)
                    document.RemoveEi(oldExtra);
            }
            // The new EI is entered as checked out for content and layout, so the EI loop near the
            // end, which skips EIs with neither, sends it.
            if (record.GetAction() == 1) {
                document.SetEiInfo(record.GetEiId(), record.GetExtraEiId(), record.GetPageId(), true, true);
                document.SetEiName(record.GetEiId(), record.GetEiName());
            }
            if (record.GetReimportFiles() && page.IsValid()) {
                // The placing flag covers this import alone and is cleared at the end of the
                // block.
                PlacingFlag placing;
                page.ImportFiles(true, true);
            }
            // One page asking for the check is enough to have the whole document checked.
            check = check || record.GetCheckDocument();
        }

        // Runs once all page answers are applied. The local tests come first, and the server is
        // asked about binaries only when fonts, texts and links have passed.
        if (check) {
            if (document.HasMissingFonts())
                Fail(kSCErrorInternal, Translate(L"Missing fonts"));
            if (document.HasOverflowTexts())
                Fail(kSCErrorInternal, Translate(L"Overflow texts"));
            std::vector<LxPageItem> items;
            document.GetPageItems(items, true, false, true, false);
            std::vector<int32_t> binaries;
            std::set<int32_t> seen;
            for (const LxPageItem& item : items) {
                if (!item.IsGraphicFrame())
                    continue;
                if (!item.CheckLinkState())
                    Fail(kSCErrorInternal, Translate(L"Missing images"));
                const int32_t binary = item.GetBinaryId();
                // Id 0 stands for no binary, and `seen` drops repeats while the order is kept: 8,
                // 0, 8, 5 gives 8, 5.
                if (binary != 0 && seen.insert(binary).second)
                    binaries.push_back(binary);
            }
            if (!binaries.empty()) {
                SCVerifyBinaries verify;
                for (int32_t id : binaries)
                    verify.AddBinaryId(id);
                TernServerCall call;
                // Unlike the synchronisation and the put, this call may show its error to the
                // user, except in engine mode.
                if (!call.Execute(verify, nullptr, docput::ShowServerErrors() ? ShowErrors::Yes : ShowErrors::No))
                    ThrowRefused(verify);
                // The request can succeed and still answer that the binaries do not pass, so the
                // result is tested apart from the call.
                if (!verify.GetValid())
                    Fail(kSCErrorInternal, Translate(L"Binaries not in clossing stage"));
            }
        }

        // Brings the EI table in line with the page changes and imports above before a server
        // version is merged in.
        document.UpdateEiTableFromLayout();
        SDInfoDoc version;
        // The answer carries a document record only when there is a version to merge; without one
        // this step is skipped.
        if (sync.GetInfoDoc(version)) {
            TernMergeDoc merge;
            if (!merge.MergeServerVersion(version, document))
                Fail(kSCErrorInternal, FormatId(L"Error merging document Id: %d", documentId));
        }
        // This save takes in the new ids, the imports and the merge, and has to precede the
        // upload, which sends the file from disk.
        if (!document.SaveClearingCheckouts())
            Fail(kSCErrorInternal, FormatId(L"Error saving document Id: %d", documentId));

        std::unique_ptr<OvPDFOptimizer> optimizer;
        // A second pass over the same answer: PDFs are made only now, so that they show the pages
        // after imports, checks and merge.
        for (int i = 0; i < sync.GetPageCount(); ++i) {
            SDInfoSyncDocPages record(static_cast<ovs__array*>(nullptr));
            if (!sync.GetPage(i, record))
                continue;
            // Entries with action 2 and those marked by this flag get no PDF, though they are
            // already listed in the put.
            if (record.GetRenderOnlyForOrderEis() || record.GetAction() == 2)
                continue;
            const LxPage page(document.GetPage(record.GetPageNumber() - 1));
            if (!page.IsValid())
                continue;
            const std::wstring text = record.GetPageText();
            // The filter is applied to each preset by itself. With filter {3}, a page whose own
            // preset is 5 and whose further ones are 3 and 6 gets only the PDF of preset 3.
            if (mPresetFilter.empty() || mPresetFilter.count(record.GetPresetId())) {
                // Installed immediately before use, since the export looks the preset up by name.
                InstallPreset(record.GetPresetId(), record.GetPresetName(), record.GetPresetNumber());
                AddPagePdf(*this, put, documentId, kOwnPreset, page, record.GetPresetId(), record.GetPresetName(),
                           text, false, optimizer);
            }
            for (int i = 0; i < record.GetPresetCount(); ++i) {
                SDPresetInfo further(static_cast<ovs__array*>(nullptr));
                if (!record.GetPreset(i, further))
                    continue;
                if (!mPresetFilter.empty() && !mPresetFilter.count(further.GetPresetId()))
                    continue;
                InstallPreset(further.GetPresetId(), further.GetName(), further.GetPresetNumber());
                AddPagePdf(*this, put, documentId, kFurtherPreset, page, further.GetPresetId(), further.GetName(),
                           text, true, optimizer);
            }
        }

        SDInfoDoc doc;
        doc.SetDocumentId(documentId);
        std::wstring path;
        // An empty path counts as failure too: without the file there would be nothing to upload.
        if (!document.GetFilePath(path) || path.empty())
            Fail(kSCErrorInternal, FormatId(L"Error get full path for document Id: %d", documentId));
        if (!AttachPath(doc, 5, path, "DocumentoInDesign", std::wstring()))
            Fail(kSCErrorInternal, FormatId(L"Error get full path for document Id: %d", documentId));
        // The pages are read again because the imports and the merge ran after the first list was
        // made.
        std::vector<LxPage> current;
        document.GetPages(current);
        for (const LxPage& page : current) {
            SDEngineSyncPage flags;
            flags.SetPageId(page.GetPageId());
            // A page without this interface still sends its record, with the page id and no flags.
            if (host::InterfacePtr<IOvTransPageData> transient{page.GetUIDRef()}) {
                flags.SetTemplateTagsApplied(transient->GetTemplateTagsApplied());
                flags.SetTemplateApplied(transient->GetTemplateApplied());
                flags.SetAdsPlaced(transient->GetAdsPlaced());
            }
            doc.AddRecordToField(24, flags);
        }
        put.SetSlot7(document.GetServerRef());
        put.SetInfoDoc(doc);
        put.SetFlag5(keep);

        // Declared outside the loop so that `contents` stays valid for every EI.
        host::InterfacePtr<ITernContentManager> holder;
        ITernContentManager* contents = ContentManager(holder);
        std::set<int32_t> eiIds;
        document.GetEiIds(eiIds);
        const LxDocument::EiLayoutMap layouts = document.GetEiLayouts();
        for (int32_t eiId : eiIds) {
            bool layout = false, content = false;
            document.GetEiLayoutCheckedOut(eiId, layout);
            document.GetEiCheckedOut(eiId, content);
            // EIs checked out neither for layout nor for content were not worked on under this
            // fetch, and their state is not sent.
            if (!layout && !content)
                continue;
            SDInfoEI ei;
            TernFillEiRecord(ei, document, layouts, documentId, eiId, layout, content, TernEiDetachedRule::kLeftLayout,
                             contents);
            put.AddInfoEI(ei);
        }

        for (const LxDocument::BinaryOwner& owner : document.GetBinaryOwners()) {
            SDBinaryRelationInfo relation(owner.ownerId, owner.binaryId,
                                          owner.ownerIsEi ? SDBinaryRelationInfo::kOwnerEi : SDBinaryRelationInfo::kOwnerPage);
            put.AddRecord9(relation);
        }

        // An id of 0 from the synchronisation means there is no related editor document. The
        // package is optional: when it cannot be written or opened, the put goes on without it.
        if (package && mRelatedEditorDocumentId != 0) {
            TernContentManagerUtil util(&document, mRelatedEditorDocumentId);
            if (util.WriteEiPackage()) {
                if (std::unique_ptr<OvFile> file = Repository().OpenFile(util.GetPackagePath())) {
                    put.SetEditorPackage(file.release());
                    // Remembered so that ClearDocuments deletes the package; only a package handed
                    // to the put is listed.
                    mPackagePaths.push_back(util.GetPackagePath());
                }
            }
        }

        TernServerCall putCall;
        if (!putCall.Execute(put, nullptr, ShowErrors::No))
            ThrowRefused(put);
        // The server has accepted the put, so a failure in the local steps below must not unlock
        // the document.
        synchronised = false;

        if (keep) {
            SDInfoDoc stored;
            // The version comes from the put's answer; the next synchronisation sends it, so a
            // kept document has to take it over.
            if (put.GetInfoDoc(stored))
                document.SetDocumentVersion(stored.GetVersion());
            document.SaveData();
        } else {
            document.CloseAndDeleteFolder();
            CloseDocument(documentId, 1); // tells the content manager and leaves the map
        }
        return;
    } catch (const OvException& e) {
        // The code and text are attached to the exception by its thrower. An exception without a
        // code is reported as kEngineError, one without text with an empty string.
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        const SCErrorTypes failure = code ? *code : static_cast<SCErrorTypes>(kEngineError);
        if (failure == kSCErrorNone)
            return;
        if (synchronised)
            UnlockAfterFailure(documentId);
        // Thrown from inside a handler, so the handlers below do not catch it and the caller gets
        // the code unchanged.
        Fail(failure, text ? Utf8ToWide(*text) : std::wstring());
    } catch (const std::exception& e) {
        // Exceptions of the standard library carry no server code; they get the same unlock and
        // leave as kEngineError with their own text.
        if (synchronised)
            UnlockAfterFailure(documentId);
        Fail(kEngineError, Utf8ToWide(e.what()));
    } catch (...) {
        if (synchronised)
            UnlockAfterFailure(documentId);
        Fail(kEngineError, Translate(L"Unknown exception"));
    }
}

void TernEngineWorkSet::UnlockAfterFailure(int32_t documentId)
{
    // Sent in the same transaction as the synchronisation it takes back.
    SCUnlockDocument unlock;
    unlock.AddDocumentId(documentId);
    docput::ApplyTransaction(unlock, IsNonOwnedTransaction(), GetTransactionId());
    TernServerCall call;
    // A refusal is logged and not thrown, so the caller still gets the failure that ended the put.
    if (!call.Execute(unlock, nullptr, ShowErrors::No))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Unlock of document " << documentId << " refused";
}

void TernEngineWorkSet::PutAll()
{
    // A copy, because each put with `keep` false takes its document out of the map being walked.
    const std::map<int32_t, LxDocument> documents = GetFetchedDocuments();
    for (const auto& [id, held] : documents) {
        LxDocument document = held;
        PutDocument(document, false, true);
    }
}
