// TernCore's page operations of the shared document wrappers, run by engine jobs on the
// main thread: tag replacement by page plan, re-import of a page's files and the binary
// download it uses.
#include "document/TernDocObserverSuspender.h"
#include "document/ITernModelUtils.h"
#include "document/TernPlacingScope.h"
#include "document/KdDocument.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "OvException.h"
#include "OvTranslate.h"
#include "SCBinaryCommands.h"
#include "SCCatalogue.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "output/DuplicatePages.h"

#include <filesystem>

namespace lxenginepageops {

// The result can be empty, so callers test it before use.
host::InterfacePtr<ITernModelUtils> ModelUtils()
{
    return host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
}

// Clears the document's TernCore flag and suppresses text processing for its lifetime;
// both are restored.
class TemplateCopyScope {
public:
    // The observer member is built before suppression is switched on and destroyed after the
    // destructor body has run, so text processing gets its old value back before the observer
    // suspension ends.
    explicit TemplateCopyScope(const host::UIDRef& document)
        : mObserver(document), mUtils(ModelUtils())
    {
        if (mUtils) {
            mSavedSuppressed = mUtils->IsTextProcessingSuppressed();
            mUtils->SetTextProcessingSuppressed(true);
        }
    }
    ~TemplateCopyScope()
    {
        if (mUtils) mUtils->SetTextProcessingSuppressed(mSavedSuppressed);
    }
    TemplateCopyScope(const TemplateCopyScope&) = delete;
    TemplateCopyScope& operator=(const TemplateCopyScope&) = delete;

private:
    TernDocObserverSuspender mObserver;
    host::InterfacePtr<ITernModelUtils> mUtils;
    bool mSavedSuppressed = false;
};

} // namespace lxenginepageops

// Appends the new pages to out. With no input pages, or when the host refuses the duplication, out
// stays as it was and no exception is thrown, so callers can notice a failure only by the missing
// pages.
void KdDocument::DuplicatePages(std::vector<KdPage>& out, const std::vector<KdPage>& pages, int32_t spreadPosition)
{
    if (pages.empty())
        return;
    // The list takes its database from the first page and only bare ids from the rest, so the
    // pages passed in must belong to one document.
    host::UIDList list(pages.front().GetUIDRef().db);
    for (const KdPage& page : pages)
        list.push_back(page.GetUIDRef().uid);
    host::UIDList spreads;
    if (host::DuplicatePages::Run(list, GetUIDRef(), spreadPosition, &spreads) != host::kSuccess)
        return;
    // The host reports new spreads, not pages, so each spread is resolved into its pages. Two new
    // spreads of two pages each add four entries.
    for (size_t i = 0; i < spreads.size(); ++i)
        if (const auto* spread = spreads.GetDataBase()->Get<host::Spread>(spreads[i]))
            for (host::UID page : spread->Pages())
                out.emplace_back(host::UIDRef(spreads.GetDataBase(), page));
}

std::vector<LxPage>& LxDocument::CopyTemplatePages(std::vector<LxPage>& out, const std::vector<LxPage>& templates)
{
    lxenginepageops::TemplateCopyScope scope(GetUIDRef());
    // DuplicatePages works on the base page type, hence the conversion here and back again when
    // the result is appended.
    const std::vector<KdPage> sources(templates.begin(), templates.end());
    std::vector<KdPage> made;
    DuplicatePages(made, sources);
    out.insert(out.end(), made.begin(), made.end());
    return out;
}

std::vector<LxPage>& LxDocument::AppendPagesFrom(std::vector<LxPage>& out, const std::vector<LxPage>& templates)
{
    lxenginepageops::TemplateCopyScope scope(GetUIDRef());
    const std::vector<KdPage> sources(templates.begin(), templates.end());
    const host::Document* document = mDocument.db ? host::GetDocument(mDocument.db) : nullptr;
    // The spread count serves as the position behind the last spread: a document with three
    // spreads passes 3. Without a document it is 0.
    const int32_t end = document ? static_cast<int32_t>(document->Spreads().size()) : 0;
    std::vector<KdPage> made;
    DuplicatePages(made, sources, end);
    out.insert(out.end(), made.begin(), made.end());
    return out;
}

void LxDocument::ReplaceTags(const SDApplyDocPage& plan)
{
    LxPage page;
    GetPageById(page, plan.GetPageId());
    // A plan for a page the document does not have is an error for the caller, not a silent no-op.
    if (!page.IsValid())
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Translate(L"Page not found")));
    page.ReplaceTags(plan);
}

// Has three outcomes: true when the file was placed, false when the item has no binary or the
// download failed, and an exception when the downloaded file could not be linked.
bool LxPageItem::PlaceBinary(bool showErrors)
{
    const int32_t binaryId = GetBinaryId();
    if (binaryId == 0)
        return false;
    LxDocument document(GetDocumentRef());
    std::wstring path;
    if (!document.DownloadBinaryInterchange(binaryId, path, showErrors))
        return false;
    bool relinked = false;
    {
        // The placing scope covers the relink alone; it begins after the download and has ended
        // before a failure is thrown.
        TernPlacingScope placing;
        relinked = Relink(path, true);
    }
    if (!relinked)
        BOOST_THROW_EXCEPTION(OvImportImageException(Translate(L"Placing: ") + path));
    return true;
}

// Stops at the first item that cannot be placed, by exception; items handled before it keep their
// new content.
void LxPage::ImportFiles(bool skipLinked, bool skipTextFrames)
{
    std::vector<LxPageItem> items;
    GetPageItems(items, true);
    for (LxPageItem& item : items) {
        const bool binary = item.GetBinaryId() != 0;
        // A binary id takes precedence. The virtual path counts only for an item without one, and
        // only if its tag registration is not empty.
        const bool virtualPath =
            !binary && item.GetVirtualPathId() != 0 && !item.GetTagRegistration().empty();
        if (!binary && !virtualPath)
            continue;
        if ((skipLinked && item.HasLinkState2()) || (skipTextFrames && item.IsTextFrame()))
            continue;
        // Both calls are told not to show errors, since a failure is passed on by the exception
        // below.
        const bool placed = binary ? item.PlaceBinary(false) : item.PlaceVirtualPathFile(false);
        if (!placed)
            BOOST_THROW_EXCEPTION(OvImportImageException(std::wstring()));
    }
}
