// LxPageItem: placing the file of the item's virtual path.
#include "document/LxPageItem.h"

#include "document/LxDocument.h"
#include "OvException.h"
#include "OvTranslate.h"

// Returns false without a virtual path id or a name, and when the download fails. A file that was
// downloaded but cannot be placed raises OvImportImageException instead, so callers must handle
// both outcomes.
bool LxPageItem::PlaceVirtualPathFile(bool showErrors)
{
    const int32_t id = GetVirtualPathId();
    const std::wstring name = GetTagRegistration();
    if (id == 0 || name.empty()) return false;
    LxDocument document(GetDocumentRef());
    std::wstring localPath;
    if (!document.DownloadVirtualPathFile(id, name, localPath, showErrors)) return false;
    if (!PlaceFile(localPath, true, false))
        BOOST_THROW_EXCEPTION(OvImportImageException(Translate(L"Placing: ") + localPath));
    return true;
}
