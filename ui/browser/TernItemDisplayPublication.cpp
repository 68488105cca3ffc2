/*
 * Shows publications by name and id, and lends the same two-column logic to the users' display.
 * The static helpers take the expected kind as a parameter; the overrides here pass
 * kObjPublication, and the other display passes its own kind. A change to the titles or helpers
 * therefore shows in both tables.
 */
#include "TernItemDisplayPublication.h"

#include "OvEmbeddedIcons.h"
#include "TernDisplayRules.h"
#include "TernItem.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"
#include "SoapData.h"

using namespace terndisplay;

namespace {

ColumnTitles& PublicationTitles()
{
    static ColumnTitles titles({L"Name", L"ID"});
    return titles;
}

TernItemDisplayPublication gPublicationDisplay;
// Stands after the display because it files a reference to it, and statics in one source are built
// in written order.
const TernItemDisplayFiling gPublicationFiling(kObjPublication, gPublicationDisplay);

} // namespace

juce::String TernItemDisplayPublication::NameOrIdText(TernItem* item, int32_t kind, int column)
{
    // The kind test keeps an item of another kind from showing under this display: its cells stay
    // empty.
    if (!item || item->GetKind() != kind)
        return {};
    // Column 0 gives the name, 1 the id as text, and another number such as 2 an empty text.
    return column == 0 ? juce::String(item->GetName().c_str()) : column == 1 ? Number(item->GetId()) : juce::String();
}

int TernItemDisplayPublication::CompareNameOrId(TernItem* a, TernItem* b, int32_t kind, int column)
{
    // Both items must be present and of the asked kind; otherwise 0 reports them as equal.
    if (!a || !b || a->GetKind() != kind || b->GetKind() != kind)
        return 0;
    return column == 0 ? CompareTexts(a->GetName(), b->GetName())
                       : column == 1 ? CompareNumbers(a->GetId(), b->GetId()) : 0;
}

juce::String TernItemDisplayPublication::NameOrIdTitle(int column) { return PublicationTitles().Get(column); }

int TernItemDisplayPublication::GetColumnCount(int32_t) const { return PublicationTitles().Count(); }

juce::String TernItemDisplayPublication::GetColumnTitle(int column, int32_t) const { return PublicationTitles().Get(column); }

juce::String TernItemDisplayPublication::GetCellText(TernItem* item, int column) const
{
    return NameOrIdText(item, kObjPublication, column);
}

int TernItemDisplayPublication::CompareItems(TernItem* a, TernItem* b, int column) const
{
    return CompareNameOrId(a, b, kObjPublication, column);
}

juce::Image TernItemDisplayPublication::GetItemIcon(TernItem*) const { return GetKindIcon(kObjPublication); }

void TernItemDisplayPublication::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionPublications action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayPublication::ExecuteMenuCommand(int menuId, const TernItemList& items,
                                                    juce::ModifierKeys modifiers)
{
    TernMenuActionPublications action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
