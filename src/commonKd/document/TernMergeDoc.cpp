/*
 * Merges another version of a document into the open one, taking it from the server or from an
 * editor's package. The file is first downloaded into the user's local repository; a page document
 * is then opened and merged by layout, while a package file goes to the EI package merge. Both
 * ways lock the database observers and suppress text processing while the current document
 * changes, then refresh its EI locks and notify the layout. The layout merge also runs in its own
 * command sequence and saves the document; the package merge does neither itself.
 */
#include "TernProtocol.h"
#include "document/TernMergeDoc.h"

#include "document/TernDocObserverSuspender.h"
#include "document/ITernModelUtils.h"
#include "LxRepositorioLocal.h"
#include "document/OvKdPageData.h"
#include "SCCheckOutCommands.h"
#include "SoapUserContext.h"
#include "document/TernDBObserverLocker.h"
#include "content/TernEiPackageMerge.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernClientConfig.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Change.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace ternmergedoc {

// The user's local repository, or empty when it cannot be had.
std::wstring RepositoryRoot()
{
    try {
        return TernUserRepositoryPath();
    } catch (const std::exception&) {
        // Turns the exception into an empty path, so callers have a single failure to test for.
        return {};
    }
}

host::InterfacePtr<ITernModelUtils> SessionModelUtils()
{
    return host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
}

// Switches off the document observers of the documents and sets the model utilities'
// text-processing flag; gives every one back its value, in reverse order, when it goes.
class MergeSuspension {
public:
    explicit MergeSuspension(std::initializer_list<const LxDocument*> documents)
    {
        for (const LxDocument* document : documents)
            mObservers.push_back(std::make_unique<TernDocObserverSuspender>(document->GetUIDRef()));
        mUtils = SessionModelUtils();
        if (mUtils) {
            // The earlier value is kept instead of assuming false, so a merge run while the flag
            // was already set leaves it set.
            mWasSuppressed = mUtils->IsTextProcessingSuppressed();
            mUtils->SetTextProcessingSuppressed(true);
        }
    }
    ~MergeSuspension()
    {
        if (mUtils)
            mUtils->SetTextProcessingSuppressed(mWasSuppressed);
        // The standard does not fix the order in which a vector destroys its elements, so they are
        // popped from the back to get the reverse order.
        while (!mObservers.empty())
            mObservers.pop_back();
    }
    MergeSuspension(const MergeSuspension&) = delete;
    MergeSuspension& operator=(const MergeSuspension&) = delete;

private:
    std::vector<std::unique_ptr<TernDocObserverSuspender>> mObservers;
    host::InterfacePtr<ITernModelUtils> mUtils;
    bool mWasSuppressed = false;
};

// A host command sequence ended on every exit; End reports whether it kept its changes.
class MergeSequence {
public:
    MergeSequence() : mSequence(host::CmdUtils::BeginCommandSequence()) { mSequence->SetName("Merge"); }
    ~MergeSequence()
    {
        // Reached with a sequence only when End was not called, as on an early return or an
        // exception; there is no one left to take the result.
        if (mSequence)
            (void)End();
    }
    MergeSequence(const MergeSequence&) = delete;
    MergeSequence& operator=(const MergeSequence&) = delete;
    [[nodiscard]] bool End()
    {
        // Cleared before the sequence is ended, so the destructor cannot end it a second time.
        host::CommandSequence* sequence = std::exchange(mSequence, nullptr);
        return host::CmdUtils::EndCommandSequence(sequence) == host::kSuccess;
    }

private:
    host::CommandSequence* mSequence;
};

// Engine mode shows no dialog: its server errors go to the log only.
bool ShowServerErrors()
{
    try {
        return !TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception&) {
        // When the setting cannot be read, the client counts as interactive and errors are shown.
        return true;
    }
}

void RunDocumentFlagAction(const LxDocument& document)
{
    // Attaches TernCore's document observer where it is not yet attached.
    if (host::InterfacePtr<host::IObserver> observer = TernQueryDocObserver(document.GetUIDRef()))
        observer->AutoAttach();
}

} // namespace ternmergedoc

bool TernMergeDoc::MergeServerVersion(const SDInfoDoc& version, LxDocument& current)
{
    using namespace ternmergedoc;
    const std::wstring root = RepositoryRoot();
    if (root.empty())
        return false;
    const std::wstring folder = LxRepositorioLocal(root).GetTempPath();
    const std::wstring name = version.GetFileName();
    std::wstring path;
    // The name comes from the server, so it has to pass this conversion before anything is
    // downloaded. A refused name ends the merge with a log entry.
    if (!MakeLocalPathFromServerName(folder, name, path)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Merge: invalid document file name \"" << name << L"\"";
        return false;
    }
    {
        // The block ends the call and its context before the downloaded file is opened.
        TernServerCall call;
        SCDownloadDoc command;
        command.SetFileName(name);
        command.SetDownloadKind(version.GetDocumentKind());
        command.SetClientKind(TernLoginData::Instance().GetClientKind());
        SoapUserContext context;
        context.SetFolder(folder);
        if (!call.Execute(command, &context, ShowServerErrors() ? ShowErrors::Yes : ShowErrors::No))
            return false;
    }
    switch (version.GetDocumentKind()) {
    case tern::doc::kPages: {
        LxDocument opened;
        if (!opened.Open(path, true))
            return false;
        RunDocumentFlagAction(opened);
        (void)ApplyDocumentInfo(opened, version);
        TernMergeDoc merge;
        // The result is held back so that the downloaded copy is closed and deleted whether or not
        // the merge succeeded.
        const bool merged = merge.MergeLayout(opened, current);
        opened.CloseAndDeleteFile();
        return merged;
    }
    case tern::doc::kPackage: {
        // The merge runs on a new object, so the EI map and merge options it uses are the
        // defaults.
        TernMergeDoc merge;
        return merge.Merge(path, current);
    }
    default:
        return false;
    }
}

// Unlike the package case of MergeServerVersion, the merge runs on this object, so its own EI map
// and merge options apply.
bool TernMergeDoc::MergeEditorDocument(int32_t userId, const std::wstring& name, LxDocument& current)
{
    using namespace ternmergedoc;
    const std::wstring root = RepositoryRoot();
    if (root.empty())
        return false;
    const std::wstring folder = LxRepositorioLocal(root).GetTempPath();
    std::wstring path;
    if (!MakeLocalPathFromServerName(folder, name, path)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Merge: invalid editor document name \"" << name << L"\"";
        return false;
    }
    {
        TernServerCall call;
        SCDownloadDoc command;
        command.SetFileName(name);
        command.SetDownloadKind(tern::doc::kPackage);
        command.SetClientKind(TernLoginData::Instance().GetClientKind());
        command.SetUserId(userId);
        SoapUserContext context;
        context.SetFolder(folder);
        if (!call.Execute(command, &context, ShowServerErrors() ? ShowErrors::Yes : ShowErrors::No))
            return false;
    }
    // The download goes whatever the merge does.
    struct Remove {
        // A reference, so the path must outlive this object; it does, being declared earlier in
        // the function and therefore destroyed later.
        const std::wstring& file;
        ~Remove()
        {
            // With an error code, a failed removal is reported there instead of being thrown out
            // of a destructor.
            boost::system::error_code ignored;
            boost::filesystem::remove(OvWideToPath(file), ignored);
        }
    } remove{path};
    return Merge(path, current);
}

bool TernMergeDoc::MergeLastVersion(int32_t documentId)
{
    LxDocument current = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
    if (!current.IsValid())
        return false;
    LxDocument downloaded;
    if (!DownloadLastVersion(downloaded, current))
        return false;
    const bool merged = MergeLayout(downloaded, current);
    // The copy is the source of the merge, so it is closed and its file deleted only afterwards,
    // whatever the result.
    if (downloaded.IsValid())
        downloaded.CloseAndDeleteFile();
    return merged;
}

// Sends the current id and version to the server and opens the document it returns. The folder and
// file used stay in the members; a refused name clears the file member. Server errors show no
// dialog here, whatever the engine mode.
bool TernMergeDoc::DownloadLastVersion(LxDocument& downloaded, const LxDocument& current)
{
    using namespace ternmergedoc;
    const std::wstring root = RepositoryRoot();
    if (root.empty())
        return false;
    mDownloadFolder = LxRepositorioLocal(root).GetDocumentsPath(current.GetDocumentId());
    TernServerCall call;
    SCGetLastDocument command;
    command.SetDocumentId(current.GetDocumentId());
    command.SetVersion(current.GetDocumentVersion());
    command.SetFlag(false);
    SoapUserContext context;
    context.SetFolder(mDownloadFolder);
    if (!call.Execute(command, &context, ShowErrors::No))
        return false;
    SDInfoDoc record;
    // A call may succeed without giving a document record; that counts as failure, since there is
    // nothing to open.
    if (!command.GetInfoDoc(record))
        return false;
    const std::wstring name = record.GetAttachedFileName();
    if (!MakeLocalPathFromServerName(mDownloadFolder, name, mDownloadedFile)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Merge: invalid document file name \"" << name << L"\"";
        mDownloadedFile.clear();
        return false;
    }
    if (!downloaded.Open(mDownloadedFile, false))
        return false;
    (void)ApplyDocumentInfo(downloaded, record);
    RunDocumentFlagAction(downloaded);
    return true;
}

bool TernMergeDoc::MergeLayout(LxDocument& downloaded, LxDocument& current)
{
    using namespace ternmergedoc;
    bool merged = false;
    {
        // The order of these three matters. The sequence is ended below while the locker and the
        // suspension still hold, and on leaving the block the suspension is released before the
        // locker.
        MergeSequence sequence;
        TernDBObserverLocker locker;
        MergeSuspension suspension{&current, &downloaded};

        current.MergeAnnotationsFrom(downloaded, static_cast<uint32_t>(TernLoginData::Instance().GetUserId()));
        std::set<int32_t> inUse;
        // Both queries fill the same set, so an EI checked out for layout, for content or for both
        // is passed to the merge once.
        current.GetLayoutCheckedOutEiIds(inUse);
        current.GetCheckedOutEiIds(inUse);
        merged = current.MergeLayoutFrom(inUse, downloaded, 1);
        current.ApplyEiLockStates();
        // ApplyDocumentInfo gave the downloaded copy this number from the server's record. Taking
        // it over makes a later DownloadLastVersion send the new version.
        current.SetDocumentVersion(downloaded.GetDocumentVersion());
        current.ProcessDocumentCommand();
        current.NotifyLayoutUtilities();
        // The sequence ends before the save, so that what is written is what stays.
        if (!sequence.End()) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Merge: the host undid the merge; document not saved";
            // Leaves before the save, so the file on disk stays as it was.
            return false;
        }
    }
    // The record carries the new version number into the file.
    current.SaveData();
    // The return value speaks of the merge alone: a failed save is logged, and the merged state
    // remains in the open document.
    if (!current.Save())
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Merge: merged document not saved";
    return merged;
}

bool TernMergeDoc::Merge(const std::wstring& packageFile, LxDocument& current)
{
    using namespace ternmergedoc;
    TernDBObserverLocker locker;
    MergeSuspension suspension{&current};
    std::set<int32_t> checkedOut;
    current.GetCheckedOutEiIds(checkedOut);
    // Made after the checked-out ids are read and before any change, so a failure here returns
    // with the document as it was.
    std::unique_ptr<TernEiPackageMerge> manager = TernEiPackageMerge::New(current, 0);
    if (!manager) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Merge: no EI package merge for \"" << packageFile << L"\"";
        return false;
    }
    // The checked-out ids, the id map and the options have to be in place before MakeMerge, which
    // works from them.
    manager->SetCheckedOutEiIds(checkedOut);
    manager->SetEiIdMap(mEiIdMap);
    manager->SetMergeOption(mMergeFlag, mMergeText);
    manager->MakeMerge(packageFile);
    current.ApplyEiLockStates();
    current.ProcessDocumentCommand();
    current.NotifyLayoutUtilities();
    // True means that the merge was run. Saving the document is left to the caller.
    return true;
}

// Stamps the server's record on a downloaded document: id, version and kind, then the data of each
// page it can match. Returns true on every path, so the callers drop the result.
bool TernMergeDoc::ApplyDocumentInfo(LxDocument& document, const SDInfoDoc& record)
{
    (void)document.SetDocumentId(record.GetDocumentId()); // false only without record
    document.SetDocumentVersion(record.GetVersion());
    document.SetKind(record.GetDocumentKind());
    const int count = record.GetPageCount();
    for (int i = 0; i < count; ++i) {
        SDInfoPages info;
        // Server page numbers start at 1 and page indexes at 0: number 3 is the page at index 2. A
        // number below 1 would give a negative index and is skipped, as is one without a valid
        // page.
        if (!record.GetInfoPages(i, info) || info.GetPageNumber() < 1)
            continue;
        const KdPage page = document.GetPage(info.GetPageNumber() - 1);
        if (!page.IsValid())
            continue;
        OvKdPageData data(page.GetUIDRef());
        data.SetPageId(info.GetPageId());
        data.SetOrder(info.GetOrder());
        // Stored from 0, like the index used to find the page, and not as the server counts.
        data.SetPageNumber(info.GetPageNumber() - 1);
        data.SetExtraEiId(info.GetExtraEiId());
    }
    // Comes last so that the id, version and kind set above are included.
    document.SaveData();
    return true;
}
