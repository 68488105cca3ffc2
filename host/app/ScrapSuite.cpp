/*
 * Copies the layout selection to the clipboard and pastes the clipboard centred on the current
 * page. Both operations check their own precondition first, and a successful paste makes the
 * copies the new selection.
 */
#include "app/ScrapSuite.h"

#include "app/FrontLayout.h"
#include "app/LayoutSelection.h"
#include "model/Layout.h"
#include "output/Scrap.h"

#include <algorithm>

namespace host {

bool ScrapSuite::CanCopy()
{
    LayoutSelection* selection = LayoutSelection::Get();
    return selection && selection->HasItems();
}

ErrorCode ScrapSuite::Copy()
{
    if (!CanCopy()) return kFailure;
    return Scrap::Copy(LayoutSelection::Get()->SelectedItems());
}

bool ScrapSuite::CanPaste() { return !Scrap::IsEmpty() && !FrontLayout::CurrentPage().IsNull(); }

ErrorCode ScrapSuite::PasteIntoFrontView(UIDList* pasted)
{
    if (!CanPaste()) return kFailure;
    const UIDRef page = FrontLayout::CurrentPage();
    const UID spread = Geometry::SpreadOf(page.db, page.uid);
    if (!spread) return kFailure;
    // The clipboard's items lie where they were on their spread.
    Database* scrap = Scrap::GetDatabase();
    // The first item sets the box, so that the default rectangle does not count towards it. Items
    // spanning 10 to 30 and 50 to 90 give 10 to 90 with centre 50; a page centre at 300 then moves
    // them all by 250, keeping their spacing.
    PMRect box;
    bool first = true;
    for (UID uid : Scrap::Items()) {
        const PMRect r = Geometry::SpreadBounds(scrap, uid);
        box = first ? r : PMRect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                                 std::max(box.bottom, r.bottom)};
        first = false;
    }
    const PMPoint to = Geometry::SpreadBounds(page.db, page.uid).Center();
    const PMPoint from = box.Center();
    UIDList copies;
    if (ErrorCode e = Scrap::Paste(UIDRef(page.db, spread), {to.x - from.x, to.y - from.y}, false, &copies)) return e;
    if (LayoutSelection* selection = LayoutSelection::Get()) (void)selection->Select(copies); // the copies are its page items
    if (pasted) *pasted = copies;
    return kSuccess;
}

} // namespace host
