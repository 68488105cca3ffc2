// LxPageItem: the information text of the tool information palette.
#include "document/LxPageItem.h"

#include "document/OvKdItemData.h"

#include <cwchar>

namespace lxpageiteminfo {

// Gives an empty string when swprintf reports failure, which includes a result that does not fit
// the 128 wide characters. Line(L"ID: %d\n", 42) returns the 7 characters "ID: 42" and the line
// break.
std::wstring Line(const wchar_t* format, int32_t value)
{
    wchar_t buffer[128];
    // The size passed is a count of wide characters, not of bytes, as swprintf expects.
    const int n = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], format, static_cast<int>(value));
    return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}

// `format` holds one %s: the text goes in whole, whatever its length.
std::wstring Line(const std::wstring& format, const std::wstring& value)
{
    // The value is spliced in, not formatted, so percent signs inside it stay as they are. The +2
    // steps over the two characters of %s.
    const size_t at = format.find(L"%s");
    return format.substr(0, at) + value + format.substr(at + 2);
}

} // namespace lxpageiteminfo

// Labels and their order are fixed here, flags show as 1 or 0, and the text ends with an empty
// line.
std::wstring LxPageItem::GetInfoText() const
{
    using lxpageiteminfo::Line;
    // Each call builds a new OvKdItemData for mItem, so no record object is held between fields.
    auto record = [this] { return OvKdItemData(mItem); };
    std::wstring text;
    text += Line(L"PageItem\nTipo: %d\n", record().GetType());
    text += Line(L"ID: %d\n", record().GetItemId());
    text += Line(L"ID de caja: %d\n", record().GetBoxId());
    text += Line(L"ID de documento: %d\n", record().GetDocumentId());
    text += Line(L"ID autotag: %d\n", record().GetAutotagId());
    text += Line(L"ID EI: %d\n", GetEiId());
    text += Line(L"EI Automatica : %d\n", record().IsAutomaticEi() ? 1 : 0);
    text += Line(L"Tipo EI: %d\n", record().GetEiType());
    text += Line(L"Tag Tipo Objeto: %d\n", record().GetTagObjectType());
    text += Line(L"Tag Id objeto: %d\n", record().GetTagObjectId());
    text += Line(std::wstring(L"Nombre del Previo: %s\n"), record().GetPreviewName());
    text += Line(L"Tag Index: %d\n", record().GetTagIndex());
    text += Line(std::wstring(L"Tag Nombre: %s\n"), record().GetTagName());
    text += Line(L"ID de binario: %d\n", record().GetBinaryId());
    text += Line(L"Es plantilla: %d\n", record().IsTemplate() ? 1 : 0);
    text += Line(L"ID virtual path: %d\n", record().GetVirtualPathId());
    text += Line(std::wstring(L"Tag registration: %s\n"), record().GetTagRegistration());
    text += Line(L"Es Replace tags: %d\n\n", record().IsReplaceTags() ? 1 : 0);
    return text;
}
