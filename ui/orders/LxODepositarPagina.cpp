/*
 * Checks the pages and EIs of one open document in to the server. Run first validates and saves,
 * then synchronises pages, merges the server's version, makes PDFs, uploads the files one by one
 * and finally sends one SCCheckIn that describes them. SyncPages and MakePdfsAndPreviews fill that
 * command along the way, together with the page presets and temporary file lists that later steps
 * read. Between the synchronisation and an accepted check-in, mUnlockNeeded records that the
 * server document must be unlocked if the run stops.
 */
#include "LxODepositarPagina.h"
#include "TernProtocol.h"

#include "annotations/IOvAnnotDoc.h"

#include "ITernContentManager.h"
#include "LxRepositorioLocal.h"
#include "LxTagVerifier.h"
#include "ContentManager/LxXMLContentFile.h"
#include "OvControlVersionUtil.h"
#include "OvFile.h"
#include "document/OvKdPageData.h"
#include "OvMessageBoxes.h"
#include "OvPDFOptimizer.h"
#include "OvProgressManager.h"
#include "OvTranslate.h"
#include "SCBinaryCommands.h"
#include "SCCheckInCommands.h"
#include "SCCheckOutCommands.h"
#include "SCLibraryCommands.h"
#include "SCObjectCommands.h"
#include "SoapUserContext.h"
#include "TernCheckinMessageScopedPause.h"
#include "content/TernContentManagerUtil.h"
#include "content/TernContentProcess.h"
#include "TernDocStylesCheck.h"
#include "document/TernDBObserverLocker.h"
#include "TernErrorCode.h"
#include "document/TernEiRecord.h"
#include "OvUTF8Conv.h"
#include "TernErrorManager.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernMergeDoc.h"
#include "document/TernPdfPresetManager.h"
#include "TernPrivileges.h"
#include "TernUpdateManager.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <memory>

namespace checkin {

namespace fs = boost::filesystem;

LxRepositorioLocal Repository()
{
    return LxRepositorioLocal(TernUserRepositoryPath());
}

ITernContentManager* ContentManager(host::InterfacePtr<ITernContentManager>& holder)
{
    holder = host::InterfacePtr<ITernContentManager>(host::Session::CurrentWorkspace());
    return holder.get();
}

std::wstring Format(const wchar_t* format, int a, int b, const std::wstring& text)
{
    wchar_t out[512];
    std::swprintf(out, 512, format, a, b, text.c_str());
    return out;
}

std::wstring DocIdText(int32_t documentId)
{
    wchar_t out[64];
    std::swprintf(out, 64, L"Doc Id: %d", static_cast<int>(documentId));
    return out;
}

// A name a server record gives for a file: usable only as a bare file name.
bool IsBareName(const std::wstring& name)
{
    // Two dots in a row are refused anywhere in the name, so a..b.indd fails as well as a name
    // that climbs a folder.
    return !name.empty() && name != L"." && name.find(L"..") == std::wstring::npos &&
           name.find_first_of(L"/\\") == std::wstring::npos;
}

// A content file's path below the Temp folder: relative and never climbing out of it.
bool IsPathInsideFolder(const std::wstring& path)
{
    if (path.empty() || path.front() == L'/' || path.front() == L'\\')
        return false;
    // Compared part by part: a/../b is refused, while a..b/c passes because no part is exactly two
    // dots.
    for (const fs::path& part : OvWideToPath(path))
        if (part == "..")
            return false;
    return true;
}

// A path that cannot be examined counts as missing, and no exception is thrown.
bool Exists(const std::wstring& path)
{
    boost::system::error_code ec;
    return fs::exists(OvWideToPath(path), ec);
}

// Errors are ignored and a missing file is accepted, so calling it twice for the same path does no
// harm. The cleanup relies on that.
void RemoveIfExists(const std::wstring& path)
{
    boost::system::error_code ec;
    if (fs::status(OvWideToPath(path), ec).type() != fs::file_not_found)
        fs::remove(OvWideToPath(path), ec);
}

} // namespace checkin

using namespace checkin;

LxODepositarPagina::LxODepositarPagina(bool remote, bool keepCheckedOut, bool checkInLayout, bool checkInContent)
    : LxOrden(kType, remote), mKeepCheckedOut(keepCheckedOut), mCheckInLayout(checkInLayout),
      mCheckInContent(checkInContent)
{
}

// A check-in that stops early does not reach UpdateAfterCheckIn, so its temporary files are
// removed here. After a finished one this goes over paths that are already gone.
LxODepositarPagina::~LxODepositarPagina()
{
    DeleteTemporaryFiles();
    if (!mEditorPackagePath.empty())
        RemoveIfExists(mEditorPackagePath);
    mEditorPackagePath.clear();
}

// The list is not emptied, so a later call tries the same paths again. The editor package is not
// among them: the callers remove it themselves.
void LxODepositarPagina::DeleteTemporaryFiles()
{
    for (const std::wstring& path : mTemporaryFiles)
        RemoveIfExists(path);
    if (!mContentPackagePath.empty())
        RemoveIfExists(mContentPackagePath);
}

void LxODepositarPagina::SetDocIdResult(int32_t code)
{
    SetResult(code, DocIdText(mDocumentId));
}

void LxODepositarPagina::Ejecutar()
{
    try {
        // These scoped objects last until the try block ends, so they are gone before the progress
        // is ended and the order signals.
        TernCheckinMessageScopedPause pause;
        TernDBObserverLocker observers;
        TernServerCall call;
        // A stop without an error is a decision, such as a No to a question or a refusal already
        // shown to the user. It is logged and the result stays as it was.
        if (!Run(call) && !HasError())
            BOOST_LOG_SEV(ternlog::Log(), ternlog::info) << "Check-in stopped";
        // Still set here when Run stopped after the server had accepted the page synchronisation
        // but before it accepted the check-in. The unlock uses a server call of its own and shows
        // no message, so it does not cover up the first failure.
        if (mUnlockNeeded) {
            SCUnlockDocument unlock;
            unlock.AddDocumentId(mDocumentId);
            TernServerCall unlockCall;
            if (!unlockCall.Execute(unlock, nullptr, ShowErrors::No))
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Unlock of document " << mDocumentId << " refused";
            mUnlockNeeded = false;
        }
        // After a check-in that closed the document, mDocument has been replaced by an empty one,
        // and there is nothing to save.
        if (mDocument.IsValid())
            mDocument.SaveData();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Check-in failed: " << Utf8ToWide(e.what());
        // Unlike the handlers that test HasError first, this replaces any result set earlier.
        SetResult(kInternalError, Translate(L"Internal error"));
    } catch (...) {
        SetResult(kInternalError, Translate(L"Internal error"));
    }
    // Run starts the progress and can return from many places afterwards; those returns meet here.
    EndTaskProgress();
    if (IsRemote())
        Signal();
}

bool LxODepositarPagina::Run(TernServerCall& call)
{
    // The first page id, or failing that the first EI id, picks the document. The rest of the run
    // works on this one document only, so the ids of an order must belong together.
    if (!mPageIds.empty()) {
        LxPage page;
        LxDocument::FindPageInOpenDocuments(page, *mPageIds.begin(), 1, mDocument);
    } else if (!mEiIds.empty()) {
        mDocument = LxDocument::ByEiId(*mEiIds.begin(), 1);
    }
    if (!mDocument.IsValid()) {
        SetResult(kEntityDoesNotExist, GetResultText());
        return false;
    }
    mDocumentId = mDocument.GetDocumentId();
    // Saved before anything is asked of the server, so a document that cannot be saved stops the
    // check-in with no server state to undo.
    if (!mDocument.Save()) {
        SetDocIdResult(kCouldNotSaveDocument);
        return false;
    }
    // Must come before CollectStageInfo, which sends an entry for each id in mEiIds. An EI set
    // that is still empty afterwards means there is nothing to check in.
    mDocument.GetEiIdsOfPages(mPageIds, mEiIds, true);
    if (mEiIds.empty()) {
        SetResult(kInternalError, Translate(L"Nothing to checkin"));
        return false;
    }
    if (!CollectStageInfo(call)) {
        SetResult(kInternalError, GetResultText());
        return false;
    }
    // The tagged texts go into the EI contents first; the outcome does not stop the check-in.
    if (!TernLoginData::Instance().GetPrefBool44())
        (void)LxTagVerifier(mDocument.GetUIDRef()).PushTagTexts();
    // mSkipChecks leaves out the problem check here and the PDFs further down, but the document
    // styles are compared all the same.
    if (!mSkipChecks && !CheckProblems(call))
        return false;
    if (!CheckDocumentStyles(call))
        return false;

    BeginTaskProgress(Translate(L"Check in"), 14);
    auto status = [](const wchar_t* text) {
        SetTaskProgressStatus(Translate(text));
        AdvanceTaskProgress();
    };
    status(L"Making previews");
    SCGetDocImagesPref imagePrefs;
    imagePrefs.SetDocumentId(mDocumentId);
    if (!call.Execute(imagePrefs, nullptr, ShowErrors::Yes)) {
        SetResult(kInternalError, GetResultText());
        return false;
    }
    mResolution = imagePrefs.GetResult0();
    // The server gives the scale in thousandths: 1500 becomes 1.5. Zero or less leaves mScale as
    // it was.
    if (imagePrefs.GetResult1() > 0)
        mScale = imagePrefs.GetResult1() / 1000.0;
    mPreviewWidth = imagePrefs.GetResult2();
    // Gets the values as they stand, zeros included. The fallbacks of scale 1 and resolution 72
    // are applied after it and so reach WritePreviews only.
    TernContentProcess(mDocument.GetUIDRef(), mScale, mResolution, mPreviewWidth).Process();
    if (mScale == 0)
        mScale = 1;
    if (mResolution == 0)
        mResolution = 72;
    if (!mDocument.WritePreviews(Repository().GetTempPath(), mScale, mResolution, mPreviewWidth))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Some item previews of document " << mDocumentId
                                                        << " were not written";
    mDocument.PruneInsertionPoints();
    // A second save, because previews and pruned insertion points may have changed the document
    // since the first one.
    if (!mDocument.Save()) {
        SetDocIdResult(kCouldNotSaveDocument);
        return false;
    }

    status(L"Synchronising pages");
    SCSyncDocPages sync;
    // Created this early because SyncPages already copies the server's page records into it. The
    // same object collects previews, files and EI records until it is sent near the end.
    SCCheckIn checkIn;
    if (!SyncPages(call, sync, checkIn))
        return false;
    status(L"Checking boxes");
    if (!CheckBoxes())
        return false;
    // Comes after CheckBoxes, which can delete boxes, and before the EI ids are read from the
    // document for the records below.
    mDocument.UpdateEiTableFromLayout();
    status(L"Merge");
    SDInfoDoc serverVersion;
    // The merge runs only when the synchronisation answer carries a version of the document;
    // otherwise the local document goes up as it is.
    if (sync.GetInfoDoc(serverVersion)) {
        TernMergeDoc merge;
        if (!merge.MergeServerVersion(serverVersion, mDocument)) {
            TernErrorManager::Instance().ShowWarning(L"Tern", Translate(L"Error merging document"));
            SetResult(kInternalError, Translate(L"Error in merge document"));
            return false;
        }
    }
    // Also sets mDocumentPath, on which the PDF names, the package name and the upload depend, so
    // it cannot move below them. It comes after the merge so that the saved file contains the
    // merged state.
    if (!KeepLocalCopy()) {
        SetDocIdResult(kCouldNotSaveDocument);
        return false;
    }
    status(L"Making PDF");
    if (TernLoginData::Instance().GetPrefBool32() && !mSkipChecks && !MakePdfsAndPreviews(checkIn))
        return false;

    host::InterfacePtr<ITernContentManager> holder;
    ITernContentManager* contents = ContentManager(holder);
    // The content package goes up with the content files, as kind 1 file of the document.
    const std::wstring stem = OvPathToWide(OvWideToPath(mDocumentPath).stem());
    const std::wstring packageName = stem + L".zip";
    const std::wstring packagePath = OvPathToWide(OvWideToPath(Repository().GetTempPath()) / OvWideToPath(packageName));
    // Stored before the export starts, so the cleanup removes the package even when the export
    // fails half way.
    mContentPackagePath = packagePath;
    if (!contents) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "No content package for document " << mDocumentId;
    } else if (mDocument.ExportContent(packagePath)) {
        contents->SetContentFile(kObjDocument, mDocumentId, packageName);
    } else {
        // Nothing goes up without its content package (the export has logged why).
        SetResult(kInternalError, Translate(L"Error writing content package") + L" " + packageName);
        return false;
    }

    status(L"Uploading document");
    {
        // Only tests that the file can be opened. The inner block releases it again before
        // UploadFile opens it for the upload itself.
        std::unique_ptr<OvFile> file = Repository().OpenFile(mDocumentPath);
        if (mDocumentPath.empty() || !file) {
            SetResult(kUnableToOpenDocument, Translate(L"Error opening file."));
            return false;
        }
    }
    if (!UploadFile(call, mDocumentPath, TernFileType::kIndesignPage))
        return false;

    status(L"Uploading XML previews");
    if (contents) {
        std::vector<LxXMLContentFile*>& files = contents->GetContentFiles();
        StartRangeProgress(Translate(L"Uploading content file"), 1, static_cast<int32_t>(files.size()));
        bool failed = false;
        for (size_t i = 0; i < files.size(); ++i) {
            const LxXMLContentFile* file = files[i];
            // Entries of the two accepted kinds are both announced in the check-in, but only
            // kTempFile has a file to upload; kPathText goes as a record alone.
            if (file->GetKind() != LxXMLContentFile::kTempFile && file->GetKind() != LxXMLContentFile::kPathText)
                continue;
            if (file->GetKind() == LxXMLContentFile::kTempFile) {
                SetRangeProgressValue(static_cast<int32_t>(i + 1));
                const std::wstring path =
                    OvPathToWide(OvWideToPath(Repository().GetTempPath()) / OvWideToPath(file->GetPath()));
                // After one failed upload the remaining files are not tried. The loop still runs
                // to its end so that the range progress is closed in one place before Run returns.
                if (!failed && IsPathInsideFolder(file->GetPath()) && Exists(path) &&
                    !UploadFile(call, path, TernFileType::kContentFile))
                    failed = true;
            }
            checkIn.AddPendingContentFile(file->GetObjectType(), file->GetObjectId(), file->GetPath(), file->GetKind());
        }
        EndRangeProgress();
        if (failed)
            return false;
    }

    status(L"Uploading PDF");
    StartRangeProgress(Translate(L"Uploading preview"), 1, static_cast<int32_t>(mTemporaryFiles.size()));
    // The list holds the PDFs and reduced copies from MakePdfsAndPreviews. It can be empty, as
    // when PDFs are switched off, and the loop then does nothing.
    for (size_t i = 0; i < mTemporaryFiles.size(); ++i) {
        SetRangeProgressValue(static_cast<int32_t>(i + 1));
        if (Exists(mTemporaryFiles[i]) && !UploadFile(call, mTemporaryFiles[i], TernFileType::kPreviewPdf)) {
            EndRangeProgress();
            return false;
        }
    }
    EndRangeProgress();

    status(L"Generating related document");
    // SyncPages takes this value from the server's answer, and zero means no related document. The
    // package is optional: if it cannot be written or opened, the check-in is sent without it.
    if (mRelatedEditorMode != 0) {
        TernContentManagerUtil util(&mDocument, mRelatedEditorMode);
        if (util.WriteEiPackage()) {
            mEditorPackagePath = util.GetPackagePath();
            if (std::unique_ptr<OvFile> file = Repository().OpenFile(mEditorPackagePath))
                checkIn.SetEditorPackage(file.release());
        }
    }

    std::set<int32_t> tableIds;
    mDocument.GetEiIds(tableIds);
    const LxDocument::EiLayoutMap layouts = mDocument.GetEiLayouts();
    // Sends a record for each EI in the document, not just for those being checked in. The two
    // flags tell them apart: each needs the order's own flag, the EI in mEiIds and the matching
    // local check-out. With both order flags on, a listed EI that has only its content checked out
    // gets false for layout and true for content.
    for (int32_t eiId : tableIds) {
        bool layout = false, content = false;
        mDocument.GetEiLayoutCheckedOut(eiId, layout);
        mDocument.GetEiCheckedOut(eiId, content);
        const bool listed = mEiIds.count(eiId) != 0;
        SDInfoEI ei;
        TernFillEiRecord(ei, mDocument, layouts, mDocumentId, eiId, mCheckInLayout && listed && layout,
                         mCheckInContent && listed && content, TernEiDetachedRule::kLeftLayoutOrMarked, contents);
        checkIn.AddInfoEI(ei);
    }

    SDInfoDoc doc;
    doc.SetDocumentId(mDocumentId);
    doc.SetFileName(OvPathToWide(OvWideToPath(mDocumentPath).filename()));
    doc.SetSecondDocumentId(mDocument.GetCheckoutValue1());
    doc.SetSecondDocumentValue(mDocument.GetCheckoutValue2());
    doc.SetDocumentKind(1);
    checkIn.SetSlot14();
    checkIn.SetKeepCheckedOut(mKeepCheckedOut);
    checkIn.SetReferenceNumber(mDocument.GetServerRef());
    checkIn.SetInfoDoc(doc);

    status(L"Generating association of binaries");
    for (const LxDocument::BinaryOwner& owner : mDocument.GetBinaryOwners()) {
        SDBinaryRelationInfo relation(owner.ownerId, owner.binaryId,
                                      owner.ownerIsEi ? SDBinaryRelationInfo::kOwnerEi : SDBinaryRelationInfo::kOwnerPage);
        checkIn.AddBinaryRelation(relation);
    }

    status(L"Contacting the server");
    if (!call.Execute(checkIn, nullptr, ShowErrors::Yes)) {
        SetResult(kInternalError, GetResultText());
        return false;
    }
    // The server has accepted the check-in, so no unlock may be sent from here on. The steps that
    // follow only log their failures and cannot turn the check-in into a failed one.
    mUnlockNeeded = false;
    // The views follow the objects the check-in changed (stages, holders) from the answer.
    TernUpdateManager::Instance().Apply(checkIn.GetUpdateGroup());
    SDInfoDoc stored;
    // The next synchronisation sends this version to the server, so a document that stays open has
    // to take over the new number.
    if (checkIn.GetInfoDoc(stored))
        mDocument.SetDocumentVersion(stored.GetVersion());
    if (contents) {
        if (!contents->SaveDocumentContents(mDocumentId))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Contents of document " << mDocumentId << " not saved";
        // Cleared only after the contents are saved and the uploads are done, because the list
        // used above belongs to the content manager.
        contents->ClearFiles();
    }
    status(L"Cleaning up files");
    // May close the document and empty mDocument, so nothing that needs the open document can
    // follow it. The pruning below gets by with the id.
    UpdateAfterCheckIn(checkIn);
    // The version copies KeepLocalCopy leaves are pruned by the user's kept versions and days.
    PrunePageVersions(mDocumentId);
    return true;
}

bool LxODepositarPagina::UploadFile(TernServerCall& call, const std::wstring& path, const char* attachment)
{
    // A file that cannot be opened and an upload the server refuses lead to the same result. On
    // success the result is left alone.
    std::unique_ptr<OvFile> file = Repository().OpenFile(path);
    SCUploadFile upload;
    if (file) {
        upload.SetFile(file.release(), attachment);
        if (call.Execute(upload, nullptr, ShowErrors::Yes))
            return true;
    }
    // A failed upload ends the check-in naming the attachment; SCCheckIn is not sent.
    SetResult(kInternalError, Translate(L"Error uploading file") + L" " +
                                  std::wstring(attachment, attachment + std::char_traits<char>::length(attachment)) +
                                  L": " + OvPathToWide(OvWideToPath(path).filename()));
    return false;
}

// Asks the server what the target stages demand and stores the answers for the later checks:
// mPagesToCheck for CheckProblems and mStylesMandatory for CheckDocumentStyles. It therefore has
// to run before both.
bool LxODepositarPagina::CollectStageInfo(TernServerCall& call)
{
    if (mPageIds.empty() && mEiIds.empty())
        return false;
    SCGetObjectStageInfo stages;
    for (int32_t id : mPageIds) {
        SDObjectStageInfo info(id, kObjPage);
        // Only an object with a chosen new stage carries a stage id; the others go with the value
        // the record was built with.
        if (auto it = mPageStages.find(id); it != mPageStages.end())
            info.SetStageId(it->second);
        stages.AddObject(info);
    }
    for (int32_t id : mEiIds) {
        SDObjectStageInfo info(id, kObjEi);
        if (auto it = mEiStages.find(id); it != mEiStages.end())
            info.SetStageId(it->second);
        stages.AddObject(info);
    }
    if (!call.Execute(stages, nullptr, ShowErrors::Yes)) {
        SetResult(kInternalError, stages.GetErrorText());
        return false;
    }
    for (int i = 0; i < stages.GetInfoCount(); ++i) {
        SDObjectStageInfo info(0, 0);
        if (!stages.GetInfo(i, info))
            continue;
        if (info.GetObjectType() == kObjPage && info.GetVerify())
            mPagesToCheck.insert(info.GetObjectId());
        // One object that refuses bad styles, page or EI, makes the style check mandatory for the
        // whole document. The flag is only ever raised here.
        if (info.GetRefuseBadStyles())
            mStylesMandatory = true;
    }
    return true;
}

// Returns false for a stale link or for binaries the server does not accept, and binariesProblem
// tells which, so that CheckProblems can choose its text. With no pages to check it returns true
// without looking at any frame.
bool LxODepositarPagina::CheckLinksAndBinaries(TernServerCall& call, bool& binariesProblem)
{
    binariesProblem = false;
    if (mPagesToCheck.empty())
        return true;
    const bool everyFrame = TernLoginData::Instance().GetPrefBool80();
    std::vector<LxPageItem> items;
    mDocument.GetPageItems(items, true, false, true, false);
    SCVerifyBinaries verify;
    bool anyBinary = false;
    for (const LxPageItem& item : items) {
        if (!item.IsGraphicFrame())
            continue;
        // With the preference on, graphic frames anywhere in the document are tested. Otherwise a
        // frame must lie on a valid page listed in mPagesToCheck.
        if (!everyFrame) {
            LxPage page;
            if (!item.GetPage(page) || !page.IsValid() || !mPagesToCheck.count(page.GetPageId()))
                continue;
        }
        // The first bad link ends the search, before any binary is sent to the server, so a
        // document with both problems reports the link.
        if (!item.CheckLinkState())
            return false;
        if (const int32_t binary = item.GetBinaryId(); binary != 0) {
            verify.AddBinaryId(binary);
            anyBinary = true;
        }
    }
    if (!anyBinary)
        return true;
    if (!call.Execute(verify, nullptr, ShowErrors::Yes)) {
        // A call that fails is reported as a binaries problem, because the binaries could not be
        // confirmed.
        binariesProblem = true;
        return false;
    }
    const bool valid = verify.GetValid();
    binariesProblem = !valid;
    return valid;
}

// Collects the problems into one message and returns whether the check-in may go on. Without
// problems it asks nothing. With problems, a user who has the privilege for this document's stage
// gets a question, and anyone else gets a notice and a refusal. No result is set, so Ejecutar sees
// a plain stop.
bool LxODepositarPagina::CheckProblems(TernServerCall& call)
{
    std::wstring text = Translate(L"There are some problems:") + L"\n";
    bool problems = false;
    bool binariesProblem = false;
    if (!CheckLinksAndBinaries(call, binariesProblem)) {
        text += binariesProblem ? std::wstring(L"- There are binaries that do not have a valid closing stage.")
                                : Translate(L"- There are images links to sources that are not updated or missing.");
        text += L"\n";
        problems = true;
    }
    // Fonts and overflowing text are examined for the document as a whole, but only if at least
    // one page has a stage that asks for checks.
    if (!mPagesToCheck.empty()) {
        if (mDocument.HasMissingFonts()) {
            text += Translate(L"- There are missing fonts.") + L"\n";
            problems = true;
        }
        if (mDocument.HasOverflowTexts()) {
            text += Translate(L"- There are overflow texts.") + L"\n";
            problems = true;
        }
    }
    if (!problems)
        return true;
    const TernPrivileges& privileges = TernPrivileges::Instance();
    if (privileges.HasPrivilege(tern::priv::kCheckInWithProblems, mDocument.GetCeId(), mDocument.GetStageId())) {
        text += Translate(L"Do you want to check in anyway?");
        return AskYesNo(3, "Tern", juce::String(text.c_str())) == 1;
    }
    text += Translate(L"You can not check in.");
    TernErrorManager::Instance().ShowNotice(L"Tern", text);
    return false;
}

// Downloads the master styles and compares the document with them. The check-in may continue when
// the server has no master, when the styles agree, or when differences are not mandatory and the
// user accepts them. A failed download stops it with a result, while a refusal over styles is only
// shown.
bool LxODepositarPagina::CheckDocumentStyles(TernServerCall& call)
{
    if (mDocumentId == 0)
        return true;
    SCDownloadDocStyles styles;
    styles.AddDocumentId(mDocumentId);
    SoapUserContext context;
    context.SetFolder(Repository().GetTempPath());
    if (!call.Execute(styles, &context, ShowErrors::Yes)) {
        SetResult(kInternalError, styles.GetErrorText());
        return false;
    }
    SDDocStyle master;
    if (styles.GetDocStyleCount() == 0 || !styles.GetDocStyle(0, master))
        return true;
    const std::wstring name = master.GetFileName();
    // Stays false through a bad name, a failed move and a failed comparison, so those cases share
    // the handling at the end.
    bool verified = false;
    if (IsBareName(name)) {
        const std::wstring target =
            OvPathToWide(OvWideToPath(Repository().GetPagesPath(mDocumentId)) / OvWideToPath(name));
        const std::wstring source = OvPathToWide(OvWideToPath(Repository().GetTempPath()) / OvWideToPath(name));
        // The second test covers a move that reports success without leaving a file at the target.
        if (MoveFileTo(source, target, true) && Exists(target)) {
            TernDocStylesCheck check(mDocument.GetUIDRef());
            verified = check.Compare(target, true);
            if (verified && (check.HasObsoleteStyles() || check.HasModifiedStyles())) {
                const juce::String title(Translate(L"Document Styles check").c_str());
                const juce::String report(check.BuildReport().c_str());
                if (mStylesMandatory) {
                    TernErrorManager::Instance().ShowWarning(
                        title.toWideCharPointer(),
                        Translate(L"You can not checkin this document because it contains incorrect document styles.\n"
                                  L"You must correct this problem to checkin this document.\n"
                                  L"Here are the list of obsolete styles and modified styles.\n\n"),
                        report.toWideCharPointer());
                    return false;
                }
                return AskYesNoWithDetail(2, title,
                                          juce::String(Translate(L"This document contains incorrect document styles.\n"
                                                                 L"Do you want to checkin this document?\n"
                                                                 L"Here are the list of obsolete styles and modified "
                                                                 L"styles.\n\n")
                                                           .c_str()),
                                          report) == 1;
            }
            RemoveIfExists(target); // gone already when the comparison closed it
        }
    }
    if (verified)
        return true;
    // The styles could not be verified (no master, a bad name, a failed move or open): a
    // mandatory check refuses, otherwise the check-in goes on with a warning.
    if (mStylesMandatory) {
        TernErrorManager::Instance().ShowWarning(
            Translate(L"Document Styles check"),
            Translate(L"You can not checkin this document because it contains incorrect document styles.\n"
                      L"You must correct this problem to checkin this document.\n"
                      L"Here are the list of obsolete styles and modified styles.\n\n"),
            Translate(L"The document styles could not be verified."));
        return false;
    }
    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Document styles of " << mDocumentId << " not verified";
    return true;
}

// Sends the local page list to the server and applies the answer: page ids, orders and EIs go into
// the document, page records into the check-in, and presets into the maps MakePdfsAndPreviews
// reads. A refused call or a preset that cannot be installed leaves an error, and the return value
// reports just that.
bool LxODepositarPagina::SyncPages(TernServerCall& call, SCSyncDocPages& sync, SCCheckIn& checkIn)
{
    mRelatedEditorMode = 0;
    sync.SetDocumentId(mDocumentId);
    sync.SetVersion(mDocument.GetDocumentVersion());
    std::vector<LxPage> pages;
    mDocument.GetPages(pages);
    for (const LxPage& page : pages) {
        SDInfoSyncDocPages record; // a record of its own: a view over nothing would send nothing
        record.SetPageIndex(page.GetPageIndex());
        record.SetPageId(page.GetPageId());
        record.SetPageName(page.GetPageName());
        record.SetFolioNumber(page.GetFolioNumber());
        // A new stage is sent only for a page that is both part of this order and given a stage;
        // the other pages are listed without one.
        if (mPageIds.count(page.GetPageId()))
            if (auto it = mPageStages.find(page.GetPageId()); it != mPageStages.end())
                record.SetNewStage(it->second);
        record.SetSlot15();
        record.SetPageSide(SDInfoSyncDocPages::SideFromPagePosition(page.GetPagePosition()));
        sync.AddPage(record);
    }
    sync.SetClientKind(TernLoginData::Instance().GetClientKind());
    // The ids passed here are EI ids, whatever the method's name suggests.
    for (int32_t id : mEiIds)
        sync.AddCheckedInPageId(id);
    sync.SetReferenceNumber(mDocument.GetServerRef());
    for (const auto& [eiId, stage] : mEiStages) {
        SDInfoStage record(eiId, stage);
        sync.AddStage(record);
    }

    // No message is shown by the call, since the server's code and text become the order's result
    // instead.
    if (!call.Execute(sync, nullptr, ShowErrors::No)) {
        if (sync.GetErrorCode() == 0)
            SetResult(kInternalError, std::wstring());
        else
            SetResult(sync.GetErrorCode(), sync.GetErrorText());
    } else {
        mRelatedEditorMode = sync.GetRelatedEditorDocumentId();
        // Set before the records are handled, so a preset failure below also leads to the unlock
        // in Ejecutar.
        mUnlockNeeded = true;
        mAllPages = sync.GetUnlock();
        std::vector<int32_t> pageOrder; // the pages with further presets, as the records name them
        for (int i = 0; i < sync.GetPageCount(); ++i) {
            SDInfoSyncDocPages record(static_cast<ovs__array*>(nullptr));
            if (!sync.GetPage(i, record))
                continue;
            checkIn.AddSyncPage(record);
            // Action 2 takes the EI out of the document. Such a record has already been added to
            // the check-in, but it changes no page data and brings no presets.
            if (record.GetAction() == 2) {
                mDocument.RemoveEi(record.GetEiId());
                continue;
            }
            // Page numbers in the records count from one and the document's pages from zero:
            // record page 3 is GetPage(2), and 2 is also the number stored below.
            const LxPage page(mDocument.GetPage(record.GetPageNumber() - 1));
            if (page.IsValid()) {
                const int32_t old = page.GetPageId();
                // Read before the new data overwrites it. If a page with id 41 and extra EI 900
                // becomes page 57, EI 900 is removed afterwards; a page that had no id, or keeps
                // its id, loses nothing.
                const int32_t oldExtra = old != 0 && old != record.GetPageId() ? page.GetExtraEiId() : 0;
                {
                    OvKdPageData data(page.GetUIDRef());
                    data.SetPageId(record.GetPageId());
                    data.SetOrder(record.GetPageOrder());
                    // The stored page position is zero-based everywhere.
                    data.SetPageNumber(record.GetPageNumber() - 1);
                    data.SetExtraEiId(record.GetExtraEiId());
                }
                if (oldExtra != 0)
                    mDocument.RemoveEi(oldExtra);
            }
            if (record.GetAction() == 1) {
                mDocument.SetEiInfo(record.GetEiId(), record.GetExtraEiId(), record.GetPageId(), true, true);
                // From here on the added EI counts as part of the order, so Run treats it as
                // listed when it fills the EI records.
                mEiIds.insert(record.GetEiId());
            }
            const int32_t pageId = record.GetPageId();
            const bool onlyWithEi = record.GetRenderOnlyForOrderEis();
            // Keyed by page id, so a second record for the same page replaces the preset and label
            // of the first.
            mPagePresets[pageId] = {record.GetPresetId(), record.GetPresetName(), record.GetPresetNumber(), onlyWithEi};
            mPagePdfLabels[pageId] = record.GetPageText();
            std::vector<PresetEntry> further;
            for (int p = 0; p < record.GetPresetCount(); ++p) {
                SDPresetInfo preset(static_cast<ovs__array*>(nullptr));
                // The main preset is left out of the further ones, otherwise the page would be
                // exported twice with it.
                if (record.GetPreset(p, preset) && preset.GetPresetId() != record.GetPresetId())
                    further.push_back({preset.GetPresetId(), preset.GetName(), preset.GetPresetNumber(), onlyWithEi});
            }
            if (!further.empty()) {
                // Tested before the map entry is made, so a page with several records appears in
                // pageOrder only once.
                if (!mPageAltPresets.count(pageId))
                    pageOrder.push_back(pageId);
                mPageAltPresets[pageId] = further;
            }

            // The presets must exist in the host: this page's main preset, then the further
            // presets of every page so far (a later page's preset of the same name may have
            // replaced one), in the records' order; the first failure ends the records.
            bool presetFailed = false;
            // Installs one preset and reports a failure through presetFailed, which the loops test
            // before trying the next entry.
            auto ensure = [&](const PresetEntry& entry) {
                TernPdfPresetManager presets;
                if (presets.InstallPreset(entry.id, entry.name, entry.version))
                    return;
                SetResult(kHostCriticalFailure, presets.GetErrorText());
                presetFailed = true;
            };
            if (record.GetPresetId() != 0)
                ensure(mPagePresets[pageId]);
            for (int32_t page : pageOrder) {
                for (const PresetEntry& entry : mPageAltPresets[page]) {
                    if (presetFailed)
                        break;
                    // The record's main preset was installed just above, so an entry with the same
                    // id is passed over.
                    if (entry.id != record.GetPresetId())
                        ensure(entry);
                }
            }
            if (presetFailed)
                break;
        }
    }
    // Runs after a refused call or a failed preset too, so changes already made to the pages and
    // EIs are stored with the document.
    mDocument.SaveData();
    return !HasError();
}

// Deletes boxes without an EI from pages whose own EI is not checked out here, so that stray
// additions to such pages do not go up. Boxes on pages without an extra EI are left alone. The
// boxes are gathered first and deleted together after the walk.
bool LxODepositarPagina::CheckBoxes()
{
    std::vector<LxPageItem> items;
    mDocument.GetPageItems(items, true, false, false, false);
    std::vector<KdPageItem> outside;
    for (const LxPageItem& item : items) {
        if (item.GetEiId() != 0)
            continue;
        // The page is that of the story's first frame, so for text running over several pages that
        // frame decides for the box.
        const LxPageItem frame(item.GetFirstStoryFrame());
        LxPage page;
        if (frame.GetUIDRef().IsNull() || !frame.GetPage(page) || !page.IsValid())
            continue;
        const int32_t pageEi = page.GetExtraEiId();
        if (pageEi == 0)
            continue;
        bool content = false, layout = false;
        mDocument.GetEiCheckedOut(pageEi, content);
        mDocument.GetEiLayoutCheckedOut(pageEi, layout);
        // Both check-outs are needed: a page whose EI has only its content checked out still loses
        // the box.
        if (!(content && layout))
            outside.push_back(item);
    }
    if (outside.empty())
        return true;
    // A failed deletion is logged and the save still follows; only a failed save stops the
    // check-in.
    if (!mDocument.DeleteItems(outside))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Boxes of pages not checked out not deleted";
    if (!mDocument.Save()) {
        SetDocIdResult(kCouldNotSaveDocument);
        return false;
    }
    return true;
}

// Saves the document with its check-outs cleared, notes its path in mDocumentPath and leaves a
// numbered copy in the versions folder. A failed copy returns false and so stops the check-in
// before anything is uploaded.
bool LxODepositarPagina::KeepLocalCopy()
{
    if (!mDocument.SaveClearingCheckouts())
        return false;
    if (!mDocument.GetFilePath(mDocumentPath) || mDocumentPath.empty())
        return false;
    const fs::path file = OvWideToPath(mDocumentPath);
    const fs::path folder = OvWideToPath(Repository().GetPagesCopyPath(mDocumentId));
    boost::system::error_code ec;
    fs::create_directories(folder, ec);
    fs::path candidate;
    // Takes the first free number. For News.indd with News-1.indd and News-2.indd present, the
    // copy is News-3.indd; if number 1 has been pruned, it is used again.
    for (int n = 1;; ++n) {
        candidate = folder /
            OvWideToPath(OvPathToWide(file.stem()) + L"-" + std::to_wstring(n) + OvPathToWide(file.extension()));
        if (!Exists(OvPathToWide(candidate)))
            break;
    }
    return CopyFileTo(mDocumentPath, OvPathToWide(candidate), true);
}

// Exports the PDFs of the affected pages and adds a preview record to the check-in for each file
// made. The files are listed in mTemporaryFiles, from which Run uploads them later. Outside engine
// mode it makes nothing and reports success.
bool LxODepositarPagina::MakePdfsAndPreviews(SCCheckIn& checkIn)
{
    if (!TernLoginData::Instance().IsEngineMode())
        return true;
    bool warned = false;
    const fs::path pdfFolder = OvWideToPath(Repository().GetPdfPath());
    boost::system::error_code ec;
    fs::create_directories(pdfFolder, ec);
    const std::wstring stem = OvPathToWide(OvWideToPath(mDocumentPath).stem());
    std::vector<LxPage> pages;
    mDocument.GetPages(pages);
    // Adds one preview record. Sizes go as whole hundredths, cut off and not rounded: 595.276
    // becomes 59527. The kind is 1 for the main PDF, 2 for a further preset and 3 for the reduced
    // copy.
    auto record = [&](const LxPage& page, double width, double height, int32_t kind, int32_t presetId,
                      const fs::path& path) {
        SDPagePreviewInfo preview;
        preview.SetPageId(page.GetPageId());
        preview.SetDocumentId(mDocumentId);
        preview.SetWidth(static_cast<int>(width * 100));
        preview.SetHeight(static_cast<int>(height * 100));
        preview.SetKind(kind);
        preview.SetPresetId(presetId);
        preview.SetFileName(OvPathToWide(path.filename()));
        checkIn.AddPagePreview(preview);
    };
    // Returns false itself, so a caller can set the result and leave in one statement.
    auto fail = [&](const LxPage& page, const std::wstring& preset) {
        SetResult(kHostCriticalFailure, Format(L"Error generando preview de pagina. pagina %d, id=%d Preset: %ls",
                                               page.GetPageIndex(), page.GetPageId(), preset));
        return false;
    };
    // One optimizer, and so one set of encoding threads, for every page's copy.
    std::unique_ptr<OvPDFOptimizer> optimizer;
    for (const LxPage& page : pages) {
        const int32_t id = page.GetPageId();
        // The synchronisation answer can ask for all pages through mAllPages; otherwise only the
        // pages of the order are exported.
        if (!mAllPages && !mPageIds.count(id))
            continue;
        const int32_t pageEi = page.GetExtraEiId();
        const std::wstring label = mPagePdfLabels.count(id) ? mPagePdfLabels[id] : std::wstring();
        const PresetEntry main = mPagePresets.count(id) ? mPagePresets[id] : PresetEntry();
        // Skips the page altogether, further presets included, when its preset is meant only for
        // orders that contain the page's own EI.
        if (main.onlyWithPageEi && !mEiIds.count(pageEi))
            continue;
        // The page id keeps the names of one document apart. Page 57 of News gives News_57.pdf, a
        // reduced copy News_57LR.pdf, and News_57OP_(P4).pdf for further preset 4.
        const std::wstring base = stem + L"_" + std::to_wstring(id);
        if (main.id != 0) {
            std::wstring presetName = main.name;
            if (presetName.empty()) {
                if (!warned) {
                    // This result does not stop anything: the export goes on with the first local
                    // preset, and the order can finish its check-in and still carry this code. The
                    // flag keeps it from being set again for other pages.
                    SetResult(kFileDoesNotExist, Translate(L"There was no preset for some of the page. We have "
                                                           L"generated the PDF with some local preset."));
                    warned = true;
                }
                presetName = TernPdfPresetManager::GetFirstPresetName();
            }
            const fs::path pdf = pdfFolder / OvWideToPath(base + L".pdf");
            double width = 0, height = 0;
            if (!KdPage::ExportPdf(page, OvPathToWide(pdf), presetName, &width, &height, nullptr, label))
                return fail(page, presetName);
            record(page, width, height, 1, main.id, pdf);
            mTemporaryFiles.push_back(OvPathToWide(pdf));
            // Zero switches the reduced copies off. The value is the resolution given to the
            // optimizer.
            if (const int resolution = TernLoginData::Instance().GetPrefInt18(); resolution != 0) {
                const fs::path copy = pdfFolder / OvWideToPath(base + L"LR.pdf");
                if (!optimizer)
                    optimizer = std::make_unique<OvPDFOptimizer>(resolution, kOvReducedCopyQuality);
                // The optimised copy and its record exist only when the optimiser wrote it.
                if (optimizer->Open(OvPathToWide(pdf)) && optimizer->Optimize(OvPathToWide(copy)) &&
                    Exists(OvPathToWide(copy))) {
                    mTemporaryFiles.push_back(OvPathToWide(copy));
                    record(page, width, height, 3, main.id, copy);
                }
            }
        }
        // Independent of the main preset, so a page whose main id is zero can still be exported
        // with further ones.
        if (auto alt = mPageAltPresets.find(id); alt != mPageAltPresets.end()) {
            for (const PresetEntry& further : alt->second) {
                wchar_t suffix[64];
                std::swprintf(suffix, 64, L"OP_(P%d)", static_cast<int>(further.id));
                const fs::path pdf = pdfFolder / OvWideToPath(base + suffix + L".pdf");
                // Listed before the export, so whatever a failed export leaves behind is deleted
                // too.
                mTemporaryFiles.push_back(OvPathToWide(pdf));
                double width = 0, height = 0;
                if (!KdPage::ExportPdf(page, OvPathToWide(pdf), further.name, &width, &height, nullptr, label))
                    return fail(page, further.name);
                record(page, width, height, 2, further.id, pdf);
            }
        }
    }
    return true;
}

// Brings the local document into line with an accepted check-in. It reads the records that were
// sent, clears the check-out flags they covered, and then either keeps the document open with
// fresh locks or closes it and removes its folder. The temporary files go last.
void LxODepositarPagina::UpdateAfterCheckIn(const SCCheckIn& checkIn)
{
    // Without the privilege the item locks are only tightened, never lifted.
    const bool mayUnlock = TernPrivileges::Instance().HasPrivilege(tern::priv::kUnlockOnCheckIn, mDocument.GetCeId(),
                                                                   mDocument.GetStageId());
    const int count = checkIn.GetSentInfoEICount();
    for (int i = 0; i < count; ++i) {
        SDInfoEI ei;
        if (!checkIn.GetSentInfoEI(i, ei))
            continue;
        // A detached EI is removed even when the document stays checked out, which is why this
        // comes before that test.
        if (ei.GetDetached()) {
            mDocument.RemoveEi(ei.GetEiId());
            continue;
        }
        if (mKeepCheckedOut)
            continue;
        // Only the part that was sent as checked in is cleared, so an EI whose content alone went
        // up keeps its layout check-out.
        if (ei.GetLayoutCheckedOut())
            mDocument.SetEiLayoutFlags(ei.GetEiId(), false, false);
        if (ei.GetContentCheckedOut())
            mDocument.SetEiFlags(ei.GetEiId(), false, false);
    }
    // The annotations sidecar beside the document goes (a missing one is no error).
    if (host::InterfacePtr<IOvAnnotDoc> annotations{mDocument.GetUIDRef()}) {
        if (const std::wstring sidecar = annotations->GetFilePath(); !sidecar.empty())
            DeleteFileIfExists(sidecar);
    }
    // Other EIs may still be in use after a partial check-in. The document then has to stay open,
    // and only its locks are brought up to date.
    if (mKeepCheckedOut || mDocument.CountInUseEis() != 0) {
        mDocument.ApplyEiLockStates(mayUnlock);
    } else {
        host::InterfacePtr<ITernContentManager> holder;
        // The content manager is told and its cache saved before the document itself goes. Without
        // a manager the document is closed all the same.
        if (ITernContentManager* contents = ContentManager(holder)) {
            (void)contents->DocumentClosed(mDocumentId);
            if (!contents->SaveContext())
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content cache not saved";
        }
        mDocument.CloseAndDeleteFolder();
        // Emptied so that the test below and the final save in Ejecutar do not touch a closed
        // document.
        mDocument = LxDocument();
    }
    if (mDocument.IsValid()) {
        // The document the user keeps working in comes to the front.
        if (!mDocument.MakeFront())
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Document " << mDocumentId << " not made the front one";
        mDocument.RefreshTagTasks();
    }
    // Only now may the files go, since the uploads that read them have finished.
    DeleteTemporaryFiles();
    if (!mEditorPackagePath.empty()) {
        RemoveIfExists(mEditorPackagePath);
        // Cleared so that the destructor does not try to remove the package a second time.
        mEditorPackagePath.clear();
    }
}
