/*
 * Presents documents as four columns and connects them to the document menu. Titles, widths, cell
 * text and comparison are separate lists joined only by the column index, so a new column has to
 * be added to each of them. Items of another kind give blank cells and compare as equal. The
 * static display files itself at load.
 */
#include "TernItemDisplayDocument.h"

#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuActionDocument.h"

using namespace terndisplay;

namespace {

const TernItemDocument* AsDocument(const TernItem* item)
{
    // The kind is tested first, so null and other kinds never reach the dynamic_cast, which then
    // confirms the class.
    return item && item->GetKind() == kObjDocument ? dynamic_cast<const TernItemDocument*>(item) : nullptr;
}

ColumnTitles& DocumentTitles()
{
    static ColumnTitles titles({L"Name", L"ID", L"Version", L"Checked Out"});
    return titles;
}

TernItemDisplayDocument gDocumentDisplay;
const TernItemDisplayFiling gDocumentFiling(kObjDocument, gDocumentDisplay);

} // namespace

int TernItemDisplayDocument::GetColumnCount(int32_t) const { return DocumentTitles().Count(); }

juce::String TernItemDisplayDocument::GetColumnTitle(int column, int32_t) const { return DocumentTitles().Get(column); }

int TernItemDisplayDocument::GetColumnWidth(int column, int32_t) const
{
    constexpr int kWidths[] = {165, 60, 60, 185};
    // The bound must follow the size of kWidths. Any other column gets 0, which keeps the list's
    // default width.
    return column >= 0 && column < 4 ? kWidths[column] : 0;
}

juce::String TernItemDisplayDocument::GetCellText(TernItem* item, int column) const
{
    const TernItemDocument* document = AsDocument(item);
    if (!document)
        return {};
    switch (column) {
    case 0: return document->GetName().c_str();
    case 1: return Number(document->GetId());
    case 2: return Number(document->GetVersion());
    case 3: return Word(document->GetCheckedOut(), L"Yes", L"No");
    default: return {};
    }
}

int TernItemDisplayDocument::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemDocument *x = AsDocument(a), *y = AsDocument(b);
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareTexts(x->GetName(), y->GetName());
    case 1: return CompareNumbers(x->GetId(), y->GetId());
    case 2: return CompareNumbers(x->GetVersion(), y->GetVersion());
    // Orders by the stored value, not by the words "Yes" and "No" shown in the cell.
    case 3: return CompareNumbers(x->GetCheckedOut(), y->GetCheckedOut());
    default: return 0;
    }
}

void TernItemDisplayDocument::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionDocument action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayDocument::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    // Built anew for each command, so nothing set on the action in ShowPopupMenu is available
    // here.
    TernMenuActionDocument action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
