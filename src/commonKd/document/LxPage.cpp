/*
 * Guards access to a page's stored data: record and flag accessors first check that the reference
 * still names a page in its database, so a stale wrapper reads 0 and its setters do nothing. The
 * extra EI id takes one more step, through the document's EI table, before callers get it. Item
 * collection filters what the base class gathers, and the debug text is put together from the
 * getters.
 */
#include "document/LxPage.h"

#include "document/IOvTransPageData.h"
#include "document/LxDocument.h"
#include "document/OvKdPageData.h"

#include "core/InterfacePtr.h"
#include "model/Layout.h"

#include <cstdio>

using namespace host;

namespace lxpage {

// The tests build on each other from left to right: the database must exist before it is asked,
// and the UID must be valid before the object is fetched. The last one turns away a UID that does
// not lead to a page.
bool IsLivePage(const UIDRef& ref)
{
    return ref.db && ref.uid != kInvalidUID && ref.db->IsValidUID(ref.uid) && ref.db->Get<Page>(ref.uid);
}

InterfacePtr<IOvTransPageData> TransPageData(const UIDRef& page)
{
    // The empty pointer makes the callers' `if` fail, so marking a page that is gone has no
    // effect.
    if (!IsLivePage(page))
        return InterfacePtr<IOvTransPageData>();
    return InterfacePtr<IOvTransPageData>(page);
}

std::wstring FormatLine(const wchar_t* pattern, int32_t value)
{
    // swprintf returns a negative number when the text does not fit, which gives an empty line
    // instead of a cut one. The patterns used here need at most 25 characters, with an
    // 11-character number such as -2147483648.
    wchar_t buffer[64];
    const int n = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], pattern, static_cast<int>(value));
    return n < 0 ? std::wstring() : std::wstring(buffer, static_cast<size_t>(n));
}

} // namespace lxpage

int32_t LxPage::GetPageId() const { return lxpage::IsLivePage(mPage) ? OvKdPageData(mPage).GetPageId() : 0; }

void LxPage::SetPageId(int32_t pageId)
{
    if (lxpage::IsLivePage(mPage))
        OvKdPageData(mPage).SetPageId(pageId);
}

int32_t LxPage::GetOrder() const { return lxpage::IsLivePage(mPage) ? OvKdPageData(mPage).GetOrder() : 0; }

void LxPage::SetOrder(int32_t order)
{
    if (lxpage::IsLivePage(mPage))
        OvKdPageData(mPage).SetOrder(order);
}

int32_t LxPage::GetStoredExtraEiId() const { return lxpage::IsLivePage(mPage) ? OvKdPageData(mPage).GetExtraEiId() : 0; }

int32_t LxPage::GetExtraEiId() const
{
    const int32_t stored = GetStoredExtraEiId();
    if (stored == 0)
        return 0;
    return LxDocument(GetDocumentRef()).GetEiIdFromOriginalId(stored);
}

void LxPage::EraseData()
{
    if (lxpage::IsLivePage(mPage))
        OvKdPageData(mPage).Erase();
}

void LxPage::MarkTemplateTagsApplied(bool on)
{
    if (auto data = lxpage::TransPageData(mPage))
        data->SetTemplateTagsApplied(on);
}

void LxPage::MarkTemplateApplied(bool on)
{
    if (auto data = lxpage::TransPageData(mPage))
        data->SetTemplateApplied(on);
}

void LxPage::MarkAdsPlaced(bool on)
{
    if (auto data = lxpage::TransPageData(mPage))
        data->SetAdsPlaced(on);
}

void LxPage::GetPageItems(std::vector<LxPageItem>& out, bool nested) const
{
    UIDList items(mPage.db);
    CollectPageItems(items, nested);
    // Exclusion is tested on each collected item by itself.
    for (UID uid : items) {
        LxPageItem item(UIDRef(mPage.db, uid));
        if (!item.IsExcludedItem())
            out.push_back(item);
    }
}

std::wstring LxPage::DebugText() const
{
    std::wstring text = lxpage::FormatLine(L"Page\nNumber: %d\n", GetPageIndex());
    text += lxpage::FormatLine(L"ID: %d\n", GetPageId());
    text += lxpage::FormatLine(L"ID EI: %d\n", GetExtraEiId());
    text += lxpage::FormatLine(L"ID Extra EI: %d\n", GetStoredExtraEiId());
    text += lxpage::FormatLine(L"Orden: %d\n\n", GetOrder());
    return text;
}
