/*
 * Fetches documents from the server in one command, opens the delivered files and records ids,
 * versions and the EI table on them. The id sets must be filled before GetDocuments, which fills
 * mDocuments and mAnsweredPageIds; GetMissingPages then relies on the latter. Closing looks
 * documents up among the open ones by id and decides whether the file or its whole folder goes.
 * Failures of the fetch are reported as OvSoapException.
 */
#include "document/TernDocFromServer.h"
#include "TernProtocol.h"

#include "ITernContentManager.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "OvTranslate.h"
#include "SCCheckOutCommands.h"
#include "SoapUserContext.h"
#include "TernClientConfig.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <algorithm>

namespace bfs = boost::filesystem;

namespace docfromserver {

// Engine mode shows no dialog: its server errors go to the log only.
bool ShowServerErrors()
{
    try {
        return !TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception&) {
        // If the configuration cannot be read, errors are shown as they are outside engine mode.
        return true;
    }
}

// Page positions that GetPage looks for: right for odd page numbers, left for even ones.
constexpr int32_t kRightPage = 2;
constexpr int32_t kLeftPage = 3;

// The user's local repository root, or empty when it cannot be had.
std::wstring RepositoryRoot()
{
    try {
        return TernUserRepositoryPath();
    } catch (const std::exception&) {
        return {};
    }
}

bfs::path Canonical(const std::wstring& path)
{
    // Resolves links and ".." so that paths can be compared part by part, and accepts a path whose
    // tail does not exist. An error gives an empty path, which IsInside refuses.
    boost::system::error_code ec;
    bfs::path out = bfs::weakly_canonical(OvWideToPath(path), ec);
    return ec ? bfs::path() : out;
}

bool IsInside(const bfs::path& inner, const bfs::path& outer)
{
    if (inner.empty() || outer.empty())
        return false;
    auto i = inner.begin();
    // Compares whole path components, not characters: for outer /r/a, the path /r/ab is not
    // inside, though its text starts the same.
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o)
            return false;
    // Strictly inside: equal paths give false, so the repository root itself can never pass as a
    // deletable folder.
    return i != inner.end();
}

// True when the folder of `document`'s file may go with it: it lies inside the user's
// repository and no other open document has its file there.
bool MayDeleteFolder(const LxDocument& document)
{
    std::wstring file;
    if (!document.GetFilePath(file) || file.empty())
        return false;
    const bfs::path folder = Canonical(file).parent_path();
    if (!IsInside(folder, Canonical(RepositoryRoot())))
        return false;
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    for (const KdDocument& other : open) {
        std::wstring otherFile;
        // The document itself is skipped, as is one without a file, since neither can keep the
        // folder in use.
        if (other.GetUIDRef() == document.GetUIDRef() || !other.GetFilePath(otherFile) || otherFile.empty())
            continue;
        if (Canonical(otherFile).parent_path() == folder)
            return false;
    }
    return true;
}

} // namespace docfromserver

TernDocFromServer::~TernDocFromServer()
{
    ClearDocuments();
}

void TernDocFromServer::GetDocuments(bool flag1, bool flag2, bool flag3, bool flag4)
{
    using namespace docfromserver;
    // The first id names the download folder, with page ids before document ids before object ids.
    // With no pages and documents {12, 40}, the folder is that of 12. A request without any id is
    // refused before the server is called.
    int32_t keyId = 0;
    if (!mPageIds.empty())
        keyId = *mPageIds.begin();
    else if (!mDocumentIds.empty())
        keyId = *mDocumentIds.begin();
    else if (!mObjectIds.empty())
        keyId = *mObjectIds.begin();
    else
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal));

    TernServerCall call;
    SCGetDocuments command;
    for (int32_t id : mPageIds)
        command.AddPageId(id);
    for (int32_t id : mDocumentIds)
        command.AddDocumentId(id);
    for (int32_t id : mObjectIds)
        command.AddObjectId(id);
    command.SetFlag1(flag1);
    command.SetFlag2(flag2);
    command.SetFlag3(flag3);
    command.SetClientKind(TernLoginData::Instance().GetClientKind());
    for (int32_t id : mEiIds)
        command.AddEiId(id);
    command.SetFlag4(flag4);
    command.SetNonOwnedTransaction(mNonOwnedTransaction);
    // Zero means not set, for the transaction as for the user below; the command is then sent
    // without it.
    if (mTransactionId != 0)
        command.ContinueTransaction(mTransactionId);
    if (mUserId != 0)
        command.SetUserId(mUserId);

    // Checked before the command runs, so nothing is requested when there is no place to put the
    // files.
    const std::wstring root = RepositoryRoot();
    if (root.empty())
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"No local repository"));
    LxRepositorioLocal repository(root);
    const std::wstring folder = repository.GetPagesPath(keyId);
    SoapUserContext context;
    context.SetFolder(folder);
    if (!call.Execute(command, &context, docfromserver::ShowServerErrors() ? ShowErrors::Yes : ShowErrors::No))
        BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(command.GetErrorCode()), command.GetErrorText()));

    // Cleared only after the command succeeded; a failed call keeps the answers of the previous
    // one.
    mAnsweredPageIds.clear();
    SDArrayInfoEI eis;
    const bool haveEis = command.GetArrayInfoEI(eis);
    const int count = command.GetDocumentCount();
    for (int i = 0; i < count; ++i) {
        SCGetDocuments::SDGDInfoDoc info;
        if (!command.GetDocument(i, info))
            BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal));
        // The server names the file; only a bare name inside the download folder is taken.
        std::wstring path;
        const std::wstring name = info.GetFileName();
        if (!MakeLocalPathFromServerName(folder, name, path))
            BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorOpenDocument, name));
        LxDocument document;
        if (!document.Open(path, true))
            BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorOpenDocument, path));
        const int32_t documentId = info.GetDocumentId();
        // A repeated fetch replaces the entry of the same document id. The steps below work on the
        // entry in the map, not on the local variable.
        mDocuments[documentId] = document;
        LxDocument& fetched = mDocuments[documentId];
        (void)fetched.SetDocumentId(documentId); // false only without record; the rest then do nothing
        fetched.SetKind(tern::doc::kPages);
        fetched.SetDocumentVersion(info.GetVersion());
        fetched.SetServerRef(info.GetReferenceNumber());
        // Emptied first, so that the table holds just the rows of this answer; without EI
        // information it stays empty.
        fetched.ClearEiTable();
        if (haveEis) {
            for (const SDInfoEI& ei : eis.GetInfoEIsOfDocument(documentId)) {
                const int32_t eiId = ei.GetEiId();
                // Marks the page as answered, which keeps GetMissingPages from reporting it even
                // if its document is closed later.
                mAnsweredPageIds.insert(ei.GetPageId());
                fetched.SetEiInfo(eiId, ei.GetOriginalId(), ei.GetPageId(), ei.GetContentCheckedOut(),
                                  ei.GetLayoutCheckedOut());
                fetched.SetEiLayoutFlags(eiId, ei.GetServerFlag(), ei.GetLayoutCheckedOut());
                fetched.SetEiFlags(eiId, ei.GetServerFlag(), ei.GetContentCheckedOut());
                fetched.SetEiStatus(eiId, ei.GetStatus());
            }
        }
        fetched.UnlockAllItems();
        // Saved once per document, after the ids, the table and the unlocking are done.
        fetched.SaveData();
    }
}

// Reports a page when the last fetch gave no EI for it and no open document of kind kPages holds
// it. Input order is kept and duplicates appear once: for {5, 7, 5, 9} with 7 answered and 9 open,
// the result is {5}.
std::vector<int32_t> TernDocFromServer::GetMissingPages(const std::vector<int32_t>& pageIds) const
{
    using namespace docfromserver;
    std::vector<int32_t> missing;
    for (int32_t id : pageIds) {
        if (mAnsweredPageIds.count(id) != 0 || std::find(missing.begin(), missing.end(), id) != missing.end())
            continue;
        LxPage page;
        LxDocument holder;
        LxDocument::FindPageInOpenDocuments(page, id, tern::doc::kPages, holder);
        if (!page.IsValid())
            missing.push_back(id);
    }
    return missing;
}

void TernDocFromServer::GetPage(int32_t documentId, int32_t pageNumber, LxPage& page) const
{
    using namespace docfromserver;
    LxDocument document = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
    if (!document.IsValid())
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Translate(L"Document page not found")));
    std::vector<LxPage> pages;
    document.GetPages(pages);
    // A document without pages leaves the caller's `page` untouched.
    if (pages.empty())
        return;
    // Page 5 asks for the right position, page 4 for the left. Testing against 0 also covers
    // negative odd numbers, where % gives -1.
    const int32_t wanted = (pageNumber % 2 != 0) ? kRightPage : kLeftPage;
    for (const LxPage& candidate : pages)
        if (candidate.GetPagePosition() == wanted) {
            page = candidate;
            return;
        }
    // No page has the wanted position, as can happen in a document with a single page, so the
    // first one serves.
    page = pages.front();
}

void TernDocFromServer::CloseDocuments(int32_t variant)
{
    // Works on a copy, so the loop does not depend on mDocumentIds staying unchanged while
    // documents are closed.
    const std::set<int32_t> ids = mDocumentIds;
    for (int32_t id : ids)
        CloseDocument(id, variant);
}

void TernDocFromServer::CloseDocument(int32_t documentId, int32_t variant)
{
    using namespace docfromserver;
    LxDocument document = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
    if (document.IsValid()) {
        // Fetched documents share a download folder: it goes only with its last document.
        if (variant == 1 && MayDeleteFolder(document))
            document.CloseAndDeleteFolder();
        else
            document.CloseAndDeleteFile();
    }
    // Done even when the document was no longer open, so the content manager and mDocuments drop
    // the id in either case.
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    if (contents)
        (void)contents->DocumentClosed(documentId); // the released count is not needed
    mDocuments.erase(documentId);
}

void TernDocFromServer::ClearDocuments()
{
    // Drops the entries without calling a close function; CloseDocument is what closes a document
    // and deletes its file.
    mDocuments.clear();
    RemoveTemporaryPaths(mTempPaths);
}

void TernDocFromServer::RemoveTemporaryPaths(std::vector<std::wstring>& paths)
{
    // Paths are removed in list order, so a folder must come after its files: {d/a.txt, d} removes
    // both, while {d, d/a.txt} leaves d in place.
    for (const std::wstring& wide : paths) {
        const bfs::path path = OvWideToPath(wide);
        boost::system::error_code ec;
        if (!bfs::exists(path, ec))
            continue;
        // A folder with contents is never emptied here; it is kept and logged like any other
        // failed removal.
        if (bfs::is_directory(path, ec) && !bfs::is_empty(path, ec))
            ec = boost::system::errc::make_error_code(boost::system::errc::directory_not_empty);
        else
            bfs::remove(path, ec);
        if (ec)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                << L"Temporary path not removed: \"" << wide << L"\" (" << ec.message().c_str() << L")";
    }
    // Failed paths are forgotten too, so a later call does not try them again.
    paths.clear();
}
