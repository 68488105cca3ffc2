// The related editor document written by the content manager utility.
#include "content/TernContentManagerUtil.h"

#include "document/TernRelatedEditorDocument.h"

bool TernContentManagerUtil::CreateRelatedEditorDocument()
{
    if (!mDocument)
        return false;
    TernRelatedEditorDocument related(*mDocument);
    // The id is set before the package is written, and the path is read only once WriteEiPackage
    // succeeds; on failure this callback leaves packagePath untouched.
    return related.Create([this](int32_t relatedDocumentId, std::wstring& packagePath) {
        SetRelatedDocumentId(relatedDocumentId);
        if (!WriteEiPackage())
            return false;
        packagePath = GetPackagePath();
        return true;
    });
}
