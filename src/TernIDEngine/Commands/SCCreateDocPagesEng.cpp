#include "SCCreateDocPagesEng.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "LxRepositorioLocal.h"
#include "TernClientConfig.h"
#include "document/TernDBObserverLocker.h"
#include "TernEngineJobParams.h"
#include "TernLog/TernLog.h"
#include "document/TernTagNotifyLocker.h"
#include "TernUserRepositoryPath.h"
#include "OvPathConv.h"
#include "OvUTF8Conv.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace createdocpages {

namespace fs = std::filesystem;

constexpr int32_t kRightPage = 2;
constexpr int32_t kLeftPage = 3;
// CloseDocument's variant that deletes the document's file (not its folder).
constexpr int32_t kCloseDeletingFile = 0;

// Odd page numbers are right pages, even ones left pages.
int32_t PositionOfNumber(int32_t pageNumber) { return pageNumber % 2 != 0 ? kRightPage : kLeftPage; }

// The Temp folder of the user's local repository (created when missing).
fs::path TempFolder()
{
    return OvWideToFsPath(LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath());
}

// The next free "newdoc-<n>.indd" of the Temp folder. The number comes from one counter
// for the process (main thread only), incremented before each use.
fs::path NewDocumentPath(const fs::path& folder)
{
    static int32_t counter = 0;
    for (;;) {
        fs::path path = folder / ("newdoc-" + std::to_string(++counter) + ".indd");
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec)))
            return path;
    }
}

// Deletes the file and its ".wmx" sidecar when the file lies directly in the user's Temp
// folder; anything else is left alone and logged.
void DeleteNewDocumentFiles(const std::wstring& file)
{
    std::error_code ec;
    const fs::path path = OvWideToFsPath(file);
    const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
    fs::path temp;
    try {
        temp = fs::weakly_canonical(TempFolder(), ec);
    } catch (const std::exception&) {
        temp.clear();
    }
    if (ec || temp.empty() || folder != temp || path.filename().empty()) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Create document: not deleted outside the local Temp folder: " << file;
        return;
    }
    fs::path sidecar = path;
    sidecar.replace_extension(".wmx");
    for (const fs::path& p : {path, sidecar})
        if (!fs::remove(p, ec) && ec)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                << L"Create document: cannot delete " << OvFsPathToWide(p) << L": " << ec.message().c_str();
}

// Whether the reference names a document that is still open.
bool IsOpen(const host::UIDRef& document)
{
    if (document.IsNull())
        return false;
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    for (const KdDocument& d : open)
        if (d.GetUIDRef() == document)
            return true;
    return false;
}

void DeletePage(LxPage& page)
{
    if (!page.Delete())
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Create document: a page could not be deleted";
}

// Gives the page its record: page id, order, template applied.
void TakeRecord(LxPage& page, const SDApplyDocPage& record, const enginejob::OrderZeroRule& rule)
{
    page.SetPageId(record.GetPageId());
    page.SetOrder(rule.OrderOf(record));
    page.MarkTemplateApplied(true);
}

// Matches the new document's pages to the records from record 0 on: the first page on
// record 0's side takes it, each following page the next record while that record has
// record 0's template and its side; the run ends at the first page that does not fit.
// Every page before and after the run is deleted (records left over are appended later).
// Without a page on record 0's side the first page takes it. The number of records placed.
size_t MatchPages(LxDocument& document, const std::vector<SDApplyDocPage>& records,
                  const enginejob::OrderZeroRule& rule)
{
    std::vector<LxPage> pages;
    document.GetPages(pages);
    if (pages.empty())
        return 0;
    const int32_t templateId = records[0].GetTemplateDocumentId();
    size_t first = 0;
    while (first < pages.size() && pages[first].GetPagePosition() != PositionOfNumber(records[0].GetPageOrder()))
        ++first;
    // Without a fitting page the first one takes record 0 alone.
    const bool fallback = first == pages.size();
    if (fallback)
        first = 0;
    size_t placed = 0;
    size_t end = first;
    while (end < pages.size() && placed < records.size() && !(fallback && placed == 1)) {
        const SDApplyDocPage& record = records[placed];
        const bool fits = placed == 0 || (record.GetTemplateDocumentId() == templateId &&
                                          pages[end].GetPagePosition() == PositionOfNumber(record.GetPageOrder()));
        if (!fits)
            break;
        TakeRecord(pages[end], record, rule);
        ++placed;
        ++end;
    }
    for (size_t i = 0; i < pages.size(); ++i)
        if (i < first || i >= end)
            DeletePage(pages[i]);
    return placed;
}

// Appends, for the records from `next` on, copies of template pages until every record has a
// page, skipping records whose page exists or whose template is not open. Fails with
// "template page not found" or "copying page template".
void AppendMissingPages(LxDocument& document, const std::vector<SDApplyDocPage>& records, size_t next,
                        const enginejob::OrderZeroRule& rule)
{
    auto hasPage = [&document](int32_t pageId) {
        LxPage page;
        document.GetPageById(page, pageId);
        return page.IsValid();
    };
    while (next < records.size()) {
        const SDApplyDocPage& record = records[next];
        if (hasPage(record.GetPageId())) {
            ++next;
            continue;
        }
        const int32_t templateId = record.GetTemplateDocumentId();
        const LxDocument templ = LxDocument::ByDocumentId(templateId, tern::doc::kPages);
        if (!templ.IsValid()) {
            ++next;
            continue;
        }
        std::vector<LxPage> templatePages, run;
        templ.GetPages(templatePages);
        size_t r = next;
        for (const LxPage& page : templatePages) {
            const bool fits = r < records.size() && records[r].GetTemplateDocumentId() == templateId &&
                              !hasPage(records[r].GetPageId()) &&
                              page.GetPagePosition() == PositionOfNumber(records[r].GetPageOrder());
            if (fits) {
                run.push_back(page);
                ++r;
            } else if (!run.empty()) {
                break;
            }
        }
        if (run.empty())
            enginejob::Fail(L"template page not found");
        std::vector<LxPage> appended;
        document.AppendPagesFrom(appended, run);
        if (appended.empty())
            enginejob::Fail(L"copying page template");
        for (size_t i = 0; i < appended.size() && next + i < records.size(); ++i)
            TakeRecord(appended[i], records[next + i], rule);
        next += appended.size();
    }
}

} // namespace createdocpages

void SCCreateDocPagesEng::Execute()
{
    using namespace createdocpages;
    TernTagNotifyLocker tagLock;
    TernDBObserverLocker observerLock;

    const SoapData params = enginejob::Params(*this);
    const std::vector<SDApplyDocPage> records = enginejob::PageRecords(params, 1);
    if (records.empty())
        enginejob::Fail(L"Invalid data");

    TernEngineWorkSet& workSet = GetWorkSet();
    for (int32_t id : enginejob::IntList(params, 2))
        workSet.AddEi(id);

    TernDocFromServer& templates = GetSourceSet();
    for (const SDApplyDocPage& record : records)
        templates.AddDocument(record.GetTemplateDocumentId());
    templates.GetDocuments(false, false, false, false);

    const enginejob::OrderZeroRule rule(records, params.GetInt(5), params.GetInt(6), params.GetBool(7));
    const int32_t existingId = params.GetInt(0);
    const bool newDocument = existingId == 0;
    LxDocument document;
    size_t placed = 0;
    if (!newDocument) {
        document = LxDocument::ByDocumentId(existingId, tern::doc::kPages);
        if (!document.IsValid()) {
            workSet.AddDocument(existingId);
            workSet.GetDocuments(true, true, false, false);
            document = LxDocument::ByDocumentId(existingId, tern::doc::kPages);
        }
    } else {
        const LxDocument templ = LxDocument::ByDocumentId(records[0].GetTemplateDocumentId(), tern::doc::kPages);
        if (templ.IsValid()) {
            std::wstring templateFile;
            if (!templ.GetFilePath(templateFile) || templateFile.empty())
                enginejob::Fail(L"Creating new doc");
            fs::path path;
            try {
                path = NewDocumentPath(TempFolder());
            } catch (const std::exception& e) {
                BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                    << L"Create document: no Temp folder: " << Utf8ToWide(e.what());
                enginejob::Fail(L"Creating new doc");
            }
            std::error_code ec;
            fs::copy_file(OvWideToFsPath(templateFile), path, fs::copy_options::overwrite_existing, ec);
            // Recorded at once: a failure from here on leaves nothing behind (Cleanup).
            if (!ec)
                mNewDocumentPath = OvFsPathToWide(path);
            // The file itself, not an untitled copy: the registration sends its name and
            // the saved document takes its extension.
            if (ec || !document.Open(OvFsPathToWide(path), false))
                enginejob::Fail(L"Creating new doc");
            mNewDocument = document.GetUIDRef();
            document.Reload();
            document.SaveData();
            placed = MatchPages(document, records, rule);
        }
    }
    if (!document.IsValid())
        enginejob::Fail(L"Invalid document");

    AppendMissingPages(document, records, placed, rule);
    document.SortPages();
    for (const SDApplyDocPage& record : records) {
        document.ReplaceTags(record);
        if (!record.GetPlaceAdverts())
            continue;
        LxPage page;
        document.GetPageById(page, record.GetPageId());
        if (!page.IsValid())
            enginejob::Fail(L"Page not found");
        page.PlaceAds(record);
        page.MarkAdsPlaced(true);
    }

    const ovs__CRequest* request = GetRequest();
    workSet.SetTransactionId(request->mTransactionId);
    workSet.SetNonOwnedTransaction(request->mNonOwnedTransaction);
    templates.CloseDocuments(kCloseDeletingFile);

    if (newDocument) {
        workSet.ImportDocument(document, params.GetInt(3), params.GetInt(4));
        DeleteNewDocumentFiles(mNewDocumentPath);
        mNewDocumentPath.clear();
        mNewDocument = host::UIDRef();
    }
    workSet.PutDocument(document, !TernClientConfig::Instance().GetEngineMode(), true);
}

void SCCreateDocPagesEng::Cleanup()
{
    using namespace createdocpages;
    SoapCommandEng::Cleanup();
    if (IsOpen(mNewDocument)) {
        LxDocument document(mNewDocument);
        const int32_t documentId = document.GetDocumentId();
        if (documentId != 0) {
            document = LxDocument();
            GetWorkSet().CloseDocument(documentId, kCloseDeletingFile);
        } else {
            document.CloseAndDeleteFile();
        }
    }
    mNewDocument = host::UIDRef();
    if (!mNewDocumentPath.empty()) {
        DeleteNewDocumentFiles(mNewDocumentPath);
        mNewDocumentPath.clear();
    }
}
