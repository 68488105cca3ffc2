/*
 * Joins the fields of a tag record into one labelled text; an unset record still yields all of its
 * labels.
 */
#include "document/LxTagInfo.h"

std::wstring LxTagInfo::Dump() const
{
    return L"TagInfo\nName: " + name + L"\n" + L"Has Tag: " + std::to_wstring(hasTag ? 1 : 0) + L"\n" +
           L"Has Multipe Tag: " + std::to_wstring(hasMultipleTags ? 1 : 0) + L"\n" + L"Index: " +
           std::to_wstring(index) + L"\n" + L"Object Type: " + std::to_wstring(objectType) + L"\n" +
           L"Object ID: " + std::to_wstring(objectId) + L"\n\n";
}
