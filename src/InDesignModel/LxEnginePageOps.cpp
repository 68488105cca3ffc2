// TernCore's page operations of the shared document wrappers, run by engine jobs on the
// main thread: tag replacement by page plan, re-import of a page's files and the binary
// download it uses.
#include "ITernModelUtils.h"
#include "LxDocument.h"
#include "LxPage.h"
#include "LxPageItem.h"
#include "OvException.h"
#include "OvTranslate.h"
#include "SCBinaryCommands.h"
#include "SCCatalogue.h"
#include "SoapUserContext.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <filesystem>

namespace lxenginepageops {

host::InterfacePtr<ITernModelUtils> ModelUtils()
{
    host::Session* session = host::Session::Get();
    return host::InterfacePtr<ITernModelUtils>(session ? session->GetWorkspace() : nullptr);
}

// Sets the placing flag for its lifetime.
class PlacingScope {
public:
    PlacingScope() : mUtils(ModelUtils())
    {
        if (mUtils) mUtils->SetPlacing(true);
    }
    ~PlacingScope()
    {
        if (mUtils) mUtils->SetPlacing(false);
    }
    PlacingScope(const PlacingScope&) = delete;
    PlacingScope& operator=(const PlacingScope&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
};

} // namespace lxenginepageops

void LxDocument::ReplaceTags(const SDApplyDocPage& plan)
{
    LxPage page;
    GetPageById(page, plan.GetPageId());
    if (!page.IsValid())
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Translate(L"Page not found")));
    page.ReplaceTags(plan);
}

bool LxDocument::DownloadBinaryInterchange(int32_t binaryId, std::wstring& path, bool showErrors)
{
    std::wstring documentPath;
    std::wstring folder;
    if (GetFilePath(documentPath))
        folder = std::filesystem::path(documentPath).parent_path().wstring();
    SoapUserContext context;
    context.SetFolder(folder);
    SCGetBinaryInterchange command;
    command.SetBinaryId(binaryId);
    TernServerCall call;
    if (!call.Execute(command, &context, showErrors))
        return false;
    const std::wstring name = command.GetFileName();
    if (name.empty())
        return false;
    std::wstring local;
    if (!MakeLocalPathFromServerName(folder, name, local)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Binary interchange download: refused server file name \"" << name << L"\"";
        return false;
    }
    path = local;
    return true;
}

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
        lxenginepageops::PlacingScope placing;
        relinked = Relink(path, true);
    }
    if (!relinked)
        BOOST_THROW_EXCEPTION(OvImportImageException(Translate(L"Placing: ") + path));
    return true;
}

void LxPage::ImportFiles(bool skipLinked, bool skipTextFrames)
{
    std::vector<LxPageItem> items;
    GetPageItems(items, true);
    for (LxPageItem& item : items) {
        const bool binary = item.GetBinaryId() != 0;
        const bool virtualPath =
            !binary && item.GetVirtualPathId() != 0 && !item.GetTagRegistration().empty();
        if (!binary && !virtualPath)
            continue;
        if ((skipLinked && item.HasLinkState2()) || (skipTextFrames && item.IsTextFrame()))
            continue;
        const bool placed = binary ? item.PlaceBinary(false) : item.PlaceVirtualPathFile(false);
        if (!placed)
            BOOST_THROW_EXCEPTION(OvImportImageException(std::wstring()));
    }
}
