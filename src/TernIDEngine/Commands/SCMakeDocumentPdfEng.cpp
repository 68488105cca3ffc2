/*
 * Fetches one document, merges an editor document into it with the help of a freshly named
 * temporary folder, and fills the response with a preview file name and box overflows as far as
 * the request asks for them. Execute checks the name, fetches and hands over to Run. Run closes
 * the document and removes the folder at its own end, while Execute calls Release when Run throws
 * an OvException. Both paths share mTempFolder, which is set before the folder is created and
 * emptied by RemoveTempFolder, so a second removal does nothing.
 */
#include "SCMakeDocumentPdfEng.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "SoapData.h"
#include "TernEngineJobSupport.h"
#include "TernLog/TernLog.h"
#include "document/TernMergeDoc.h"
#include "TernUserRepositoryPath.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <set>
#include <vector>

namespace makedocpdfjob {

namespace fs = boost::filesystem;

constexpr int32_t kFolderRemovingClose = 1;

// The repository's Temp folder of the logged-in user.
std::wstring RepositoryTempFolder()
{
    return LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath();
}

// Whether `folder` is a folder directly inside the repository's Temp folder (links resolved).
bool IsInsideTemp(const fs::path& folder)
{
    boost::system::error_code error;
    const fs::path temp = fs::canonical(OvWideToPath(RepositoryTempFolder()), error);
    if (error)
        return false;
    // Tested before the path is resolved, because canonical follows a link and would leave only
    // its target to be judged.
    if (fs::is_symlink(fs::symlink_status(folder, error)))
        return false;
    const fs::path resolved = fs::canonical(folder, error);
    // Only a direct child passes: with Temp at /t, the folder /t/ab is accepted, while /t itself
    // and /t/ab/c are not, their parents being / and /t/ab.
    return !error && resolved.parent_path() == temp;
}

} // namespace makedocpdfjob

SCMakeDocumentPdfEng::SCMakeDocumentPdfEng(ovs__CRequest* request)
    : SCMakeDocumentPDF(request), SoapCommandEng(static_cast<SCMakeDocumentPDF&>(*this))
{
}

void SCMakeDocumentPdfEng::Execute()
{
    SoapData params(GetParams());
    const int32_t documentId = params.GetInt(0);
    // The name comes from the server and becomes a local path: a bare name only.
    if (!ternjob::IsPlainEditorDocumentName(params.GetString(6)))
        ternjob::Fail(L"Invalid editor document");

    TernEngineWorkSet& set = GetWorkSet();
    // The fetch stays outside the try block, so its own failure goes to the caller without a call
    // to Release.
    set.AddDocument(documentId);
    set.GetDocuments(false, false, false, false);
    try {
        Run(documentId);
    } catch (const OvSoapException& e) {
        Release(documentId);
        // The new exception carries just the error code and the text, if there is one; without a
        // code it reports kSCErrorInternal.
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        OvSoapException again(code ? *code : kSCErrorInternal);
        if (text)
            again << TernExcInfo(*text);
        BOOST_THROW_EXCEPTION(again);
    } catch (const OvException&) {
        Release(documentId);
        throw;
    }
}

void SCMakeDocumentPdfEng::Run(int32_t documentId)
{
    using namespace makedocpdfjob;
    SoapData params(GetParams());
    TernEngineWorkSet& set = GetWorkSet();
    TernMergeDoc merge;
    LxDocument document = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
    if (!document.IsValid())
        ternjob::Fail(L"Invalid indesign document");

    std::vector<std::pair<int32_t, int32_t>> pairs; // reported id, id in the document
    const int pairCount = params.GetListCount(1);
    for (int i = 0; i < pairCount; ++i) {
        SDAdjustEi pair;
        if (!params.GetListItem(1, i, pair))
            continue;
        pairs.emplace_back(pair.GetEiId(), pair.GetSecondId());
        merge.SetEiMapping(pair.GetEiId(), pair.GetSecondId());
    }

    const fs::path folder =
        OvWideToPath(RepositoryTempFolder()) / boost::uuids::to_string(boost::uuids::random_generator()());
    // Stored before the folder is created, so that Release can find it whatever fails from here
    // on.
    mTempFolder = OvPathToWide(folder);
    boost::system::error_code error;
    fs::create_directories(folder, error);
    merge.SetWorkFolder(true, mTempFolder);

    const int32_t userId = params.GetInt(4);
    if (!ternjob::MergeEditorDocument(merge, userId, params.GetString(6), document))
        ternjob::FailWithId(L"Error merging document Id: %d", documentId);

    AllocateResMembers(2);
    if (params.GetBool(2))
        SetPdfFilename(set.MakeDocumentPreviewToUser(documentId, userId));
    if (params.GetBool(3)) {
        host::InterfacePtr<ITernEIContentManager> manager = ternjob::EIContentManager();
        if (!manager)
            ternjob::Fail(L"No EI content manager");
        // The pairs, then the further EIs not reported yet, each under its reported id; the
        // document's items are read once for them all.
        std::vector<int32_t> reportedIds, eiIds;
        std::set<int32_t> reported;
        for (const auto& [reportedId, eiId] : pairs) {
            reportedIds.push_back(reportedId);
            eiIds.push_back(eiId);
            reported.insert(eiId);
        }
        const int more = params.GetListCount(5);
        for (int i = 0; i < more; ++i) {
            int id = 0;
            // The set holds ids in the document, not reported ids, and insert refuses repeats.
            // With the pair (10, 70) and list 5 holding 70, 80, 80, reportedIds becomes 10, 80 and
            // eiIds 70, 80.
            if (params.GetListInt(5, i, id) && reported.insert(id).second) {
                reportedIds.push_back(id);
                eiIds.push_back(id);
            }
        }
        manager->VisitBoxOverflows(
            documentId, eiIds, [&](size_t index, const std::vector<ITernEIContentManager::overflow>& entries) {
                // The index is a position in eiIds. Both vectors grow together, so the same index
                // gives the id to report.
                for (const auto& entry : entries) {
                    SDBoxOverflowInfo info(reportedIds[index], entry.nodeId, entry.characters, GetResponse()->soap);
                    AddBoxOverflow(info);
                }
            });
    }
    // If this close throws an OvException, Execute's handler calls Release, which tries to close
    // once more and then removes the folder.
    set.CloseDocument(documentId, kFolderRemovingClose);
    RemoveTempFolder();
}

void SCMakeDocumentPdfEng::Release(int32_t documentId)
{
    // A failing close is logged and swallowed, so that the folder is still removed and Execute can
    // pass on the error it is handling.
    try {
        GetWorkSet().CloseDocument(documentId, makedocpdfjob::kFolderRemovingClose);
    } catch (const std::exception&) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Make document pdf: document " << documentId << L" not closed";
    }
    RemoveTempFolder();
}

void SCMakeDocumentPdfEng::RemoveTempFolder()
{
    using namespace makedocpdfjob;
    if (mTempFolder.empty())
        return;
    const fs::path folder = OvWideToPath(mTempFolder);
    // Emptied before the attempt, so a folder is tried once, even when it is refused or its
    // removal fails.
    mTempFolder.clear();
    try {
        if (!IsInsideTemp(folder)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                << L"Make document pdf: not removed, outside Temp: " << OvPathToWide(folder);
            return;
        }
        boost::system::error_code error;
        fs::remove_all(folder, error);
    } catch (const std::exception&) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Make document pdf: temporary folder not removed";
    }
}
