/*
 * Scans the host's list of open documents and stops at the first one with the wanted name.
 */
#include "document/TernFindOpenDocumentByName.h"

#include <vector>

KdDocument TernFindOpenDocumentByName(const std::wstring& name)
{
    std::vector<KdDocument> documents;
    KdDocument::GetOpenDocuments(documents);
    for (const KdDocument& document : documents)
        if (document.GetName() == name) return document;
    return KdDocument();
}
