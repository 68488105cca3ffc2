/*
 * Shows libraries as rows of name, id, version and the holder's name, and links them to the
 * library menu. The display object files itself under its kind at program start; after that, cells
 * and comparisons both pass through AsLibrary and then pick a value by column number. Titles,
 * widths, cell texts and comparisons are parallel lists over those numbers and have to stay in
 * step.
 */
#include "TernItemDisplayLibrary.h"

#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuActionLibrary.h"

using namespace terndisplay;

namespace {

const TernItemLibrary* AsLibrary(const TernItem* item)
{
    return item && item->GetKind() == kObjLibrary ? dynamic_cast<const TernItemLibrary*>(item) : nullptr;
}

ColumnTitles& LibraryTitles()
{
    static ColumnTitles titles({L"Name", L"ID", L"Version", L"Checked Out By"});
    return titles;
}

TernItemDisplayLibrary gLibraryDisplay;
// Comes after the display it files, since statics in one source are built in the order they are
// written.
const TernItemDisplayFiling gLibraryFiling(kObjLibrary, gLibraryDisplay);

} // namespace

int TernItemDisplayLibrary::GetColumnCount(int32_t) const { return LibraryTitles().Count(); }

juce::String TernItemDisplayLibrary::GetColumnTitle(int column, int32_t) const { return LibraryTitles().Get(column); }

// The widths the documents' display shares.
int TernItemDisplayLibrary::GetColumnWidth(int column, int32_t) const
{
    constexpr int kWidths[] = {165, 60, 60, 185};
    // The range test keeps a bad index out of the array: column 3 gives 185, while -1 and 4 give
    // 0.
    return column >= 0 && column < 4 ? kWidths[column] : 0;
}

juce::String TernItemDisplayLibrary::GetCellText(TernItem* item, int column) const
{
    const TernItemLibrary* library = AsLibrary(item);
    if (!library)
        return {};
    switch (column) {
    case 0: return library->GetName().c_str();
    case 1: return Number(library->GetId());
    case 2: return Number(library->GetVersion());
    case 3: return library->GetCheckedOutByName().c_str();
    default: return {};
    }
}

int TernItemDisplayLibrary::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemLibrary *x = AsLibrary(a), *y = AsLibrary(b);
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareTexts(x->GetName(), y->GetName());
    case 1: return CompareNumbers(x->GetId(), y->GetId());
    // Versions are compared as numbers, so 10 follows 9; compared as text it would come before it.
    case 2: return CompareNumbers(x->GetVersion(), y->GetVersion());
    case 3: return CompareTexts(x->GetCheckedOutByName(), y->GetCheckedOutByName());
    default: return 0;
    }
}

void TernItemDisplayLibrary::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionLibrary action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayLibrary::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    TernMenuActionLibrary action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
