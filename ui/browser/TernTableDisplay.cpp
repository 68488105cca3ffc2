/*
 * Answers the list's questions about a kind from the table of columns in its Spec, and defines the
 * displays of six kinds that need nothing more. Each display is a static object, and a filing
 * object registers it under its kind. The cell, compare and sort methods first check the item's
 * kind and the column, then call the column's own function. Menus are made anew for each use, so
 * nothing is carried from showing a menu to running its command.
 */
#include "TernTableDisplay.h"

#include "OvEmbeddedIcons.h"
#include "TernDisplayDrags.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"
#include "TernMenuActionDocument.h"
#include "TernMenuActionLibrary.h"

using namespace terncolumns;

namespace {

// Only the pointers are collected, so a title must live as long as its display; the tables below
// use string literals.
std::vector<const wchar_t*> TitleKeys(const std::vector<TernDisplayColumn>& columns)
{
    std::vector<const wchar_t*> keys;
    for (const TernDisplayColumn& column : columns)
        keys.push_back(column.title);
    return keys;
}

// The factory builds nothing itself. The action is constructed when MakeMenu calls it, not while
// the static displays are being set up.
template <class Action>
TernTableDisplay::MenuFactory Menu()
{
    return [] { return std::make_unique<Action>(); };
}

// The kinds that are only their columns.
TernTableDisplay gPublicationDisplay(
    {kObjPublication, {Name<TernItemPublication>(), Id<TernItemPublication>()}, true, nullptr, nullptr, 0});

TernTableDisplay gUserDisplay({kObjUser, {Name<TernItemUser>(), Id<TernItemUser>()}, true, nullptr, nullptr, 0});

// Width 0 leaves a column to the list's default. The two dates are ordered as days and not by
// their shown text, so 02-01-2024 comes after 15-12-2023.
TernTableDisplay gInstGroupDisplay(
    {kObjInstanceGroup,
     {Name<TernItemInstanceGroup>(),
      Day<TernItemInstanceGroup>(L"Date Init", 0, &TernItemInstanceGroup::GetWantedStart),
      Day<TernItemInstanceGroup>(L"Date End", 0, &TernItemInstanceGroup::GetWantedEnd),
      Number<TernItemInstanceGroup>(L"Stage", 0, &TernItemInstanceGroup::GetStageId),
      Word<TernItemInstanceGroup>(L"Template", 0, &TernItemInstanceGroup::GetTemplate, L"True", L"false"),
      Id<TernItemInstanceGroup>()},
     true,
     nullptr,
     nullptr,
     0});

TernTableDisplay
    gInstPubDisplay({kObjInstancePub,
                     {Name<TernItemPubInstance>(200), Id<TernItemPubInstance>(),
                      Text<TernItemPubInstance>(L"Stage", 0, &TernItemPubInstance::GetStageName),
                      Text<TernItemPubInstance>(L"Identity code", 0, &TernItemPubInstance::GetIdentityCode)},
                     true,
                     nullptr,
                     "InstPub_OvItemsList",
                     kObjInstancePub});

// Documents and libraries share their widths.
TernTableDisplay
    gDocumentDisplay({kObjDocument,
                      {Name<TernItemDocument>(165), Id<TernItemDocument>(60),
                       Number<TernItemDocument>(L"Version", 60, &TernItemDocument::GetVersion),
                       Word<TernItemDocument>(L"Checked Out", 185, &TernItemDocument::GetCheckedOut, L"Yes", L"No")},
                      false,
                      Menu<TernMenuActionDocument>(),
                      nullptr,
                      0});

// The last column shows and orders a name, unlike the documents' column, which is a flag that puts
// "No" before "Yes".
TernTableDisplay
    gLibraryDisplay({kObjLibrary,
                     {Name<TernItemLibrary>(165), Id<TernItemLibrary>(60),
                      Number<TernItemLibrary>(L"Version", 60, &TernItemLibrary::GetVersion),
                      Text<TernItemLibrary>(L"Checked Out By", 185, &TernItemLibrary::GetCheckedOutByName)},
                     false,
                     Menu<TernMenuActionLibrary>(),
                     nullptr,
                     0});

// The filings must stay below the displays: static objects of one source file are constructed in
// the order of their definition, so each filing is given a finished display.
const TernItemDisplayFiling gPublicationFiling(kObjPublication, gPublicationDisplay);
const TernItemDisplayFiling gUserFiling(kObjUser, gUserDisplay);
const TernItemDisplayFiling gInstGroupFiling(kObjInstanceGroup, gInstGroupDisplay);
const TernItemDisplayFiling gInstPubFiling(kObjInstancePub, gInstPubDisplay);
const TernItemDisplayFiling gDocumentFiling(kObjDocument, gDocumentDisplay);
const TernItemDisplayFiling gLibraryFiling(kObjLibrary, gLibraryDisplay);

} // namespace

// Without a colour function IsStageCell is false for every cell, so these displays keep the base
// class's colours.
TernTableDisplay::TernTableDisplay(Spec spec) : TernTableDisplay(std::move(spec), StageCell{-1, nullptr}) {}

// The titles are built from mSpec and not from `spec`, which has been moved from by then. This
// relies on mSpec being declared before mTitles in the class, since members are initialized in
// declaration order.
TernTableDisplay::TernTableDisplay(Spec spec, StageCell stage)
    : mSpec(std::move(spec)), mStage(std::move(stage)), mTitles(TitleKeys(mSpec.columns))
{
}

int TernTableDisplay::GetColumnCount(int32_t) const { return mTitles.Count(); }

juce::String TernTableDisplay::GetColumnTitle(int column, int32_t) const { return mTitles.Get(column); }

int TernTableDisplay::GetColumnWidth(int column, int32_t) const
{
    // A column outside the table gets 0, the same value that stands for the list's default width.
    return column >= 0 && column < mTitles.Count() ? mSpec.columns[static_cast<size_t>(column)].width : 0;
}

juce::Colour TernTableDisplay::GetCellBackgroundColour(TernItem* item, int column) const
{
    // IsStageCell checks for the colour function and for the item's kind, so the item can be
    // dereferenced and the function called without further tests.
    return IsStageCell(item, column) ? terndisplay::StageBackground(mStage.colour(*item))
                                     : TernItemDisplay::GetCellBackgroundColour(item, column);
}

juce::Colour TernTableDisplay::GetCellTextColour(TernItem* item, int column) const
{
    return IsStageCell(item, column) ? terndisplay::StageTextColour(mStage.colour(*item))
                                     : TernItemDisplay::GetCellTextColour(item, column);
}

juce::String TernTableDisplay::GetCellText(TernItem* item, int column) const
{
    // The kind check has to come before the column's function, which casts the item to the kind's
    // class. It also turns a null item into an empty text.
    if (!Shows(item) || column < 0 || column >= mTitles.Count())
        return {};
    return mSpec.columns[static_cast<size_t>(column)].text(*item);
}

int TernTableDisplay::CompareItems(TernItem* a, TernItem* b, int column) const
{
    // Items that cannot be compared count as equal.
    if (!Shows(a) || !Shows(b) || column < 0 || column >= mTitles.Count())
        return 0;
    return mSpec.columns[static_cast<size_t>(column)].compare(*a, *b);
}

bool TernTableDisplay::GetSortValue(TernItem* item, int column, TernSortValue& value) const
{
    if (!Shows(item) || column < 0 || column >= mTitles.Count())
        return false;
    const TernDisplayColumn& shown = mSpec.columns[static_cast<size_t>(column)];
    // False tells the caller that the column can only be ordered through CompareItems; `value` is
    // left untouched in that case.
    if (!shown.value)
        return false;
    value = shown.value(*item);
    return true;
}

juce::Image TernTableDisplay::GetItemIcon(TernItem* item) const
{
    return mSpec.kindIcon ? GetKindIcon(mSpec.kind) : TernItemDisplay::GetItemIcon(item);
}

juce::String TernTableDisplay::GetDragDescription(OvItemsList& source) const
{
    return mSpec.dragName ? terndisplay::DragDescription(source, mSpec.dragName, mSpec.dragKind) : juce::String();
}

std::unique_ptr<TernMenuAction> TernTableDisplay::MakeMenu() const
{
    return mSpec.menu ? mSpec.menu() : std::make_unique<TernMenuAction>();
}

void TernTableDisplay::ShowPopupMenu(const TernItemList& selected)
{
    // The action lives only until this method returns. ExecuteMenuCommand makes another one, so an
    // action must not rely on anything it stored while filling the menu.
    const std::unique_ptr<TernMenuAction> action = MakeMenu();
    ShowKindMenu(*this, *action, selected);
}

void TernTableDisplay::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    const std::unique_ptr<TernMenuAction> action = MakeMenu();
    ExecuteKindCommand(*action, menuId, items, modifiers);
}
