/*
 * Lists the pages of the spread that holds the front layout's current page; if that page or spread
 * cannot be found, the list is empty but keeps the database.
 */
#include "ui/PageListUtils.h"

#include "app/FrontLayout.h"
#include "core/Database.h"
#include "model/Layout.h"

namespace host {

void PageListUtils::GetActionPages(UIDList* pages)
{
    if (!pages) return;
    *pages = UIDList();
    UIDRef current = FrontLayout::CurrentPage();
    if (current.IsNull()) return;
    pages->SetDataBase(current.db);
    auto* page = current.db->Get<Page>(current.uid);
    auto* spread = page ? current.db->Get<Spread>(page->GetSpread()) : nullptr;
    if (!spread) return;
    for (UID p : spread->Pages()) pages->push_back(p);
}

} // namespace host
