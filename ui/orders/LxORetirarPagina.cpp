/*
 * Checks pages and EIs out of the server and leaves the resulting documents open, with the
 * server's records stored in them. Run asks for the check-out, queues the files that are needed,
 * downloads them all to the temporary folder and only then opens the documents one by one, each
 * passing through CompleteOpenedDocument for merging, records, locks, styles and saving. Style
 * differences and missing images are gathered in members across the documents and reported once at
 * the end. Failures go through Fail, which keeps the first one, so work that continues after an
 * error does not hide its cause.
 */
#include "LxORetirarPagina.h"
#include "TernProtocol.h"

#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "document/OvKdPageData.h"
#include "OvProgressManager.h"
#include "OvTranslate.h"
#include "SCCheckOutCommands.h"
#include "SoapUserContext.h"
#include "document/TernCommandSequence.h"
#include "document/TernDBObserverLocker.h"
#include "TernDocStylesCheck.h"
#include "TernErrorCode.h"
#include "TernErrorManager.h"
#include "TernLocalName.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernMergeDoc.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <cwchar>
#include <exception>

namespace {

// The download kind of a document's own file; a styles file goes into the same queue with
// tern::doc::kStyles instead.
constexpr int32_t kDownloadPages = 1;

struct RetirarDownload {
    std::wstring fileName;
    int32_t kind = 0;
};

// Fields 2, 4 and 12 of a document record: each empty (4, 12) or reducible to a bare name.
bool HasUsableNames(const SDInfoDoc& info)
{
    // `bare` is only scratch space here: the check wants the yes or no, and the names are reduced
    // again wherever a path is built from them.
    std::wstring bare;
    if (!ReduceToBareLocalName(info.GetFileName(), bare))
        return false;
    if (!info.GetString(4).empty() && !ReduceToBareLocalName(info.GetString(4), bare))
        return false;
    return info.GetUserCopyName().empty() || ReduceToBareLocalName(info.GetUserCopyName(), bare);
}

// An empty path counts as not existing, which is what GetLocalCopyPath returns for an unusable
// name. The error_code overload turns a file system error into false instead of an exception, so
// the caller falls back to a download.
bool RetirarFileExists(const std::wstring& path)
{
    boost::system::error_code error;
    return !path.empty() && boost::filesystem::exists(OvWideToPath(path), error) && !error;
}

// Whether one of the answer's documents holds the page.
bool AnswerHasPage(const std::vector<SDInfoDoc>& infos, int32_t pageId)
{
    for (const SDInfoDoc& info : infos)
        for (int i = 0; i < info.GetPageCount(); ++i) {
            SDInfoPages record;
            if (info.GetInfoPages(i, record) && record.GetPageId() == pageId)
                return true;
        }
    return false;
}

// One callback shared by all orders, created on first use. Until one is set it tests false and
// Ejecutar skips it.
LxORetirarPagina::ViewsRefresh& RetirarViewsRefresh()
{
    static LxORetirarPagina::ViewsRefresh refresh;
    return refresh;
}

// Frames of the document that show a binary of the digital assets whose linked file is
// missing or changed on disk.
int CountMissingBinaryFiles(const LxDocument& document)
{
    std::vector<LxPageItem> items;
    document.GetPageItems(items, true, false, true, true);
    int missing = 0;
    for (LxPageItem& item : items) {
        if (item.GetBinaryId() <= 0)
            continue;
        // The state is refreshed before it is checked, so that the count reflects the disk now and
        // not when the link was last looked at.
        item.RefreshLinkState();
        if (!item.CheckLinkState())
            ++missing;
    }
    return missing;
}

// Takes the untranslated text and translates it itself. It only shows the warning; callers record
// the failure separately through Fail.
void RetirarShow(const wchar_t* text)
{
    TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), Translate(text));
}

} // namespace

LxORetirarPagina::LxORetirarPagina(bool remote) : LxOrden(tern::order::kCheckOut, remote) {}

// Replaces the callback for every order. Ejecutar reads it after Run, so a change made during a
// run already applies to that run.
void LxORetirarPagina::SetViewsRefresh(ViewsRefresh refresh)
{
    RetirarViewsRefresh() = std::move(refresh);
}

// Builds the path of the user's working copy without checking that it exists. An unusable name
// gives an empty path. Run uses it twice, to decide on the download and later to open the file, so
// both decisions look at the same place.
std::wstring LxORetirarPagina::GetLocalCopyPath(const SDInfoDoc& info)
{
    std::wstring name;
    if (!ReduceToBareLocalName(info.GetUserCopyFileName(), name))
        return {};
    const LxRepositorioLocal repository(TernUserRepositoryPath());
    return OvPathToWide(OvWideToPath(repository.GetPagesPath(info.GetDocumentId())) / OvWideToPath(name));
}

// The first failure wins. If a page was not found and a download then fails too, the result still
// names the page.
void LxORetirarPagina::Fail(int32_t code, const std::wstring& text)
{
    if (!HasError())
        SetResult(code, text);
}

// Exceptions from Run become a result here, so the views are refreshed and a remote order is
// signalled after a failure as well. By then Run's local guards have been destroyed: the progress
// is ended, the observer locker is gone and the command sequence is closed.
void LxORetirarPagina::Ejecutar()
{
    try {
        Run();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Check-out: " << Utf8ToWide(e.what());
        Fail(kInternalError, L"Internal error");
    } catch (...) {
        Fail(kInternalError, L"Internal error");
    }
    // Done after failures too, since some documents may already have been opened. An exception
    // caught here is logged and leaves the order's result as it was.
    if (const ViewsRefresh& refresh = RetirarViewsRefresh()) {
        try {
            refresh();
        } catch (const std::exception& e) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Check-out: views not refreshed: " << Utf8ToWide(e.what());
        }
    }
    if (IsRemote())
        Signal();
}

void LxORetirarPagina::Run()
{
    TernServerCall call;
    SCCheckOut command;
    // The guards declared from here on are destroyed in reverse order on every exit, exceptions
    // included: first the progress, then the observer locker, and last the command sequence, which
    // therefore spans all the document changes. A null sequence is tolerated and simply not
    // closed.
    host::CommandSequence* sequence = OpenCommandSequence();
    struct SequenceCloser {
        host::CommandSequence* sequence;
        ~SequenceCloser()
        {
            if (sequence && CloseCommandSequence(sequence) != 0)
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Check-out: the command sequence ended with an error";
        }
    } closer{sequence};
    TernDBObserverLocker locker;

    BeginTaskProgress(Translate(L"Check out"), 9, true, false);
    // End may be called more than once: Run ends the progress early, before the final report, and
    // the destructor then does nothing. If an exception skips that call, the destructor ends it.
    struct ProgressEnder {
        bool active = true;
        void End()
        {
            if (active)
                EndTaskProgress();
            active = false;
        }
        ~ProgressEnder() { End(); }
    } progressEnder;
    SetTaskProgressStatus(Translate(L"Analysing pages"));
    AdvanceTaskProgress();

    for (int32_t page : mPages)
        command.AddPageId(page);
    for (int32_t ei : mEis)
        command.AddEiId(ei);
    command.SetReadOnly(mReadOnly);
    command.SetCheckOutLayout(mLayout);
    command.SetCheckOutContent(mContent);
    command.SetAllEis(mAllEis);
    command.SetStageId(mStageId);
    command.SetClientKind(TernLoginData::Instance().GetClientKind());

    SetTaskProgressStatus(Translate(L"Contacting the server"));
    AdvanceTaskProgress();
    // A refusal keeps the server's own code and text; a failed call that carries no error is
    // recorded as an internal error. In both cases nothing is downloaded or opened.
    if (!call.Execute(command, nullptr, ShowErrors::Yes)) {
        if (command.HasError())
            Fail(command.GetErrorCode(), command.GetErrorText());
        else
            Fail(kInternalError, L"No response from the server");
    } else {
        SetTaskProgressStatus(Translate(L"Opening local documents"));
        AdvanceTaskProgress();
        const int count = command.GetInfoDocCount();
        // A negative count gives an empty list, and the loop below then does not run.
        std::vector<SDInfoDoc> infos(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            (void)command.GetInfoDoc(i, infos[static_cast<size_t>(i)]);
        // A page the server checked out in no document does not exist for it: the order
        // fails, naming it; the documents it did check out are still opened.
        for (int32_t page : mPages)
            if (!AnswerHasPage(infos, page)) {
                wchar_t text[128];
                std::swprintf(text, 128, Translate(L"Page not found: %d").c_str(), static_cast<int>(page));
                Fail(kPageDoesNotExist, text);
                // Stops at the first page not found, as Fail would ignore the later ones anyway.
                break;
            }

        // Chooses what to fetch. A read-only order fetches every document. Otherwise a document
        // already open, or with a local copy on disk, is fetched only when the server is ahead:
        // user version 3 against version 5 is fetched, 5 against 5 is not. User version 0 means
        // the local file is not considered, and the document is fetched.
        std::vector<RetirarDownload> downloads;
        std::set<int32_t> listedStyles;
        for (const SDInfoDoc& info : infos) {
            if (mReadOnly) {
                downloads.push_back({info.GetFileName(), kDownloadPages});
                continue;
            }
            const bool newer = info.GetUserVersion() < info.GetVersion();
            // The opening loop below repeats these tests in the same order. The two must stay in
            // step: a document taken there for a fresh download but not queued here would have no
            // file to move.
            if (LxDocument::ByDocumentId(info.GetDocumentId(), 1).IsValid()) {
                if (newer)
                    downloads.push_back({info.GetFileName(), kDownloadPages});
            } else if (info.GetUserVersion() != 0 && RetirarFileExists(GetLocalCopyPath(info))) {
                if (newer)
                    downloads.push_back({info.GetFileName(), kDownloadPages});
            } else {
                downloads.push_back({info.GetFileName(), kDownloadPages});
            }
            const std::wstring styles = info.GetSecondFileName();
            // insert().second is true only the first time an id is seen, so two documents sharing
            // styles document 40 queue its file once.
            if (!styles.empty() && listedStyles.insert(info.GetSecondDocumentId()).second)
                downloads.push_back({styles, tern::doc::kStyles});
        }

        const LxRepositorioLocal repository(TernUserRepositoryPath());
        const std::wstring temp = repository.GetTempPath();
        SoapUserContext context;
        // The downloads land in this folder, where MoveDownloadToRepository and
        // CheckDocumentStyles later look for them.
        context.SetFolder(temp);

        StartRangeProgress(Translate(L"Downloading"), 1, static_cast<int32_t>(downloads.size()));
        bool downloaded = true;
        // The first failed download ends the loop, and `downloaded` then keeps every document from
        // being opened, including those whose files did arrive.
        for (size_t i = 0; i < downloads.size() && downloaded; ++i) {
            SetRangeProgressValue(static_cast<int32_t>(i + 1));
            SCDownloadDoc download;
            download.SetFileName(downloads[i].fileName);
            download.SetDownloadKind(downloads[i].kind);
            download.SetClientKind(TernLoginData::Instance().GetClientKind());
            if (!call.Execute(download, &context, ShowErrors::Yes)) {
                RetirarShow(L"Error downloading document");
                Fail(kInternalError, Translate(L"Error downloading document"));
                downloaded = false;
            }
        }
        EndRangeProgress();

        if (downloaded) {
            SetTaskProgressStatus(Translate(L"Opening documents"));
            AdvanceTaskProgress();
            // An unusable name skips just that document, whereas a failure to open ends the loop
            // and leaves the later ones unopened.
            for (const SDInfoDoc& info : infos) {
                LxDocument document;
                bool merge = false;
                std::wstring path;
                bool failed = false;
                if (!HasUsableNames(info)) {
                    // A name that is not a bare file name: this document is skipped.
                    BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Check-out: document " << info.GetDocumentId() << " has an unusable file name";
                    RetirarShow(L"Error opening document");
                    Fail(kInternalError, Translate(L"Error opening document"));
                    continue;
                }
                if (mReadOnly) {
                    path = MoveDownloadToRepository(info, temp);
                    failed = path.empty();
                } else {
                    // An open document is preferred to the copy on disk. In both cases a newer
                    // download is not moved over the user's work: it stays in the temporary folder
                    // and `merge` asks for the two to be reconciled.
                    document = LxDocument::ByDocumentId(info.GetDocumentId(), 1);
                    if (document.IsValid()) {
                        merge = true;
                    } else if (info.GetUserVersion() != 0 && RetirarFileExists(GetLocalCopyPath(info))) {
                        path = GetLocalCopyPath(info);
                        merge = true;
                    } else {
                        path = MoveDownloadToRepository(info, temp);
                        failed = path.empty();
                    }
                }
                // An empty path without a failure means the document was already open, so there is
                // nothing to open.
                if (!failed && !path.empty() && !document.Open(path, false))
                    failed = true;
                if (failed) {
                    RetirarShow(L"Error opening document");
                    Fail(kInternalError, Translate(L"Error opening document"));
                    break;
                }
                if (document.IsValid())
                    CompleteOpenedDocument(document, info, merge);
            }
        }
    }
    // The count is summed over the opened documents: two images missing in one and one in another
    // give the plural text with 3. It is stored only when there is no error, as a notice with code
    // 0, so it cannot replace a failure's text.
    if (!HasError() && mMissingImages > 0) {
        wchar_t text[256];
        if (mMissingImages == 1)
            std::swprintf(text, 256, L"%ls",
                          Translate(L"1 image of the digital assets is not in the page's folder: Tern > Update DAM "
                                    L"Images fetches it.")
                              .c_str());
        else
            std::swprintf(text, 256,
                          Translate(L"%d images of the digital assets are not in the page's folder: Tern > Update "
                                    L"DAM Images fetches them.")
                              .c_str(),
                          mMissingImages);
        SetResult(0, text);
    }
    // The progress ends before the report is shown.
    progressEnder.End();
    // Shown even when the order failed, because documents completed before the failure may have
    // differences to report.
    if (mStylesChanged)
        ShowStylesReport();
}

// Moves a downloaded file into the document's repository folder and returns its new path, or an
// empty one when a name is unusable or an exception occurs. Field 4 supplies the local name and
// the download its extension: "Front" with "a1.indd" becomes "Front.indd". With field 4 empty, the
// file stays "a1.indd".
std::wstring LxORetirarPagina::MoveDownloadToRepository(const SDInfoDoc& info, const std::wstring& tempFolder)
{
    namespace fs = boost::filesystem;
    std::wstring downloaded, local;
    if (!ReduceToBareLocalName(info.GetFileName(), downloaded))
        return {};
    const std::wstring named = info.GetString(4);
    if (named.empty())
        local = downloaded;
    else if (ReduceToBareLocalName(named, local))
        local += OvPathToWide(OvWideToPath(downloaded).extension());
    else
        return {};
    try {
        const LxRepositorioLocal repository(TernUserRepositoryPath());
        // Read-only copies and working copies have separate repository paths, so the folder
        // follows the order's mode.
        const fs::path folder = OvWideToPath(mReadOnly ? repository.GetReadOnlyPath(info.GetDocumentId())
                                        : repository.GetPagesPath(info.GetDocumentId()));
        const std::wstring target = OvPathToWide(folder / OvWideToPath(local));
        // A missing source is not reported here: the open that follows fails.
        (void)MoveFileTo(OvPathToWide(OvWideToPath(tempFolder) / OvWideToPath(downloaded)), target, true);
        return target;
    } catch (const std::exception& e) {
        // The cause is shown here because the caller, seeing only an empty path, adds just the
        // general opening error. The wide pointer belongs to a temporary string that lives until
        // the end of this statement.
        TernErrorManager::Instance().ShowWarning(Translate(L"Tern"),
                                                 juce::String::fromUTF8(e.what()).toWideCharPointer());
        return {};
    }
}

// Brings an opened document in line with the server's record and saves it. The steps depend on
// their order: merge first, then the records, the EI flags, the locks, the styles values and the
// save.
void LxORetirarPagina::CompleteOpenedDocument(LxDocument& document, const SDInfoDoc& info, bool mergeNeeded)
{
    document.SetReadOnly(mReadOnly);
    // A freshly moved download arrives with mergeNeeded false, as it is the server's file itself.
    // A local document is merged only when it is behind, for example at version 3 with the server
    // at 5.
    if (mergeNeeded && !mReadOnly && document.GetDocumentVersion() < info.GetVersion()) {
        TernMergeDoc merge;
        if (!merge.MergeLastVersion(document.GetDocumentId()))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Check-out: the last version of document " << info.GetDocumentId()
                             << " was not merged";
    }
    // Must follow the comparison above: set earlier, the test would read 5 < 5 and the merge would
    // be skipped.
    document.SetDocumentVersion(info.GetVersion());
    StoreDocumentInfo(document, info);
    // Runs after StoreDocumentInfo, which updates the EI table from the layout, so these values
    // are the last ones written.
    for (int i = 0; i < info.GetInfoEICount(); ++i) {
        SDInfoEI ei;
        if (!info.GetInfoEI(i, ei))
            continue;
        const int32_t id = ei.GetEiId();
        document.SetEiOriginalId(id, ei.GetOriginalId());
        document.SetEiInfo(id, ei.GetOriginalId(), ei.GetPageId(), ei.GetContentCheckedOut(), ei.GetLayoutCheckedOut());
        // Layout and content are checked out independently, so each has its own flags: an EI may
        // be editable in its content while its layout stays locked.
        document.SetEiLayoutFlags(id, ei.GetServerFlag(), ei.GetLayoutCheckedOut());
        document.SetEiFlags(id, ei.GetServerFlag(), ei.GetContentCheckedOut());
        document.SetEiStatus(id, ei.GetStatus());
    }
    // The EIs the server no longer has leave the document; the items are then locked by
    // the check-outs just stored: an EI not checked out is locked, one checked out editable.
    document.RemoveEisDeletedOnServer();
    document.ApplyEiLockStates();
    // Comes before SaveData and Save because it also stores the styles document's id, value and
    // file name in the document.
    CheckDocumentStyles(document, info,
                        LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath());
    // The EI flags set above go into the document's record before the file is saved.
    document.SaveData();
    if (!document.Save())
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Check-out: document " << info.GetDocumentId() << " was not saved";
    document.RefreshTagTasks();
    // Counted last, so that frames changed by the merge or by the removal of deleted EIs are seen
    // in their final state.
    mMissingImages += CountMissingBinaryFiles(document);
}

// Copies the server's record into the document, its pages and its EIs. The document id goes first,
// since the items are given it further down.
void LxORetirarPagina::StoreDocumentInfo(LxDocument& document, const SDInfoDoc& info)
{
    if (!document.SetDocumentId(info.GetDocumentId()))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Check-out: document " << info.GetDocumentId() << " has no record";
    document.SetKind(1);
    document.SetCeId(info.GetStructConfigId());
    document.SetStageId(info.GetStageId());
    document.SetPubInstanceId(info.GetPubInstanceId());
    document.SetServerRef(info.GetReferenceNumber());
    document.SetDamMode(info.GetDamMode());

    // The data of every page is erased before the answer is applied, so a page the answer does not
    // mention keeps no ids from an earlier check-out.
    std::vector<LxPage> pages;
    document.GetPages(pages);
    for (LxPage& page : pages)
        page.EraseData();
    for (int i = 0; i < info.GetInfoEICount(); ++i) {
        SDInfoEI ei;
        if (!info.GetInfoEI(i, ei))
            continue;
        document.SetEiOriginalId(ei.GetEiId(), ei.GetOriginalId());
        document.SetEiName(ei.GetEiId(), ei.GetName());
        document.SetEiStatus(ei.GetEiId(), ei.GetStatus());
    }
    for (int i = 0; i < info.GetPageCount(); ++i) {
        SDInfoPages record;
        if (!info.GetInfoPages(i, record))
            continue;
        // The server counts pages from 1 and the vector from 0: page 3 of a four-page document is
        // index 2. Numbers 0 and 5 fall outside and are skipped.
        const int32_t index = record.GetPageNumber() - 1;
        if (index < 0 || index >= static_cast<int32_t>(pages.size()))
            continue;
        OvKdPageData data(pages[static_cast<size_t>(index)].GetUIDRef());
        data.SetPageId(record.GetPageId());
        data.SetOrder(record.GetOrder());
        data.SetPageNumber(index); // zero-based position
        data.SetExtraEiId(record.GetExtraEiId());
    }
    document.SetItemsDocumentId();
    document.SetStoriesOption(info.GetStoriesOption());
    document.UpdateEiTableFromLayout();
    document.SaveData();

    // The privilege is looked up for the CE and stage stored above, so this must come after them.
    // The option is set through the current workspace, not the document, and is only ever switched
    // on here.
    if (TernPrivileges::Instance().HasPrivilege(tern::priv::kContinueTag, document.GetCeId(), document.GetStageId())) {
        host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace());
        if (tags && tags->SetContinueTag(true) != 0)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Check-out: the continue-tag option was not set";
    }
}

// Compares the document with its downloaded styles file and adds any differences to the shared
// report. Without a styles file it returns at once and leaves the stored checkout values as they
// are.
void LxORetirarPagina::CheckDocumentStyles(LxDocument& document, const SDInfoDoc& info, const std::wstring& tempFolder)
{
    const std::wstring styles = info.GetSecondFileName();
    if (styles.empty())
        return;
    std::wstring bare;
    if (ReduceToBareLocalName(styles, bare)) {
        TernDocStylesCheck check(document.GetUIDRef());
        if (!check.Compare(OvPathToWide(OvWideToPath(tempFolder) / OvWideToPath(bare)), true))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Check-out: the styles of document " << info.GetDocumentId() << " were not verified";
        if (check.HasObsoleteStyles() || check.HasModifiedStyles()) {
            // Appends a section headed by the document's name, so one report can cover several
            // documents.
            mStylesReport += Translate(L"Document ") + document.GetName() + L":\n" + check.BuildReport();
            mStylesChanged = true;
        }
    } else {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Check-out: unusable styles file name for document " << info.GetDocumentId();
    }
    // Recorded whatever the comparison gave, so the document keeps the reference to the styles
    // document the server named.
    document.SetCheckoutValue1(info.GetSecondDocumentId());
    document.SetCheckoutValue2(info.GetSecondDocumentValue());
    document.SetCheckoutText(styles);
}

// Shows a single warning for the whole order, with the sections gathered by CheckDocumentStyles as
// its detail.
void LxORetirarPagina::ShowStylesReport()
{
    TernErrorManager::Instance().ShowWarning(Translate(L"Document Styles check"),
                                             Translate(L"Some styles have changed.\nPlease veriry the documents.\nHere "
                                                       L"are the list of obsolete styles and modified styles.\n\n"),
                                             mStylesReport);
}
