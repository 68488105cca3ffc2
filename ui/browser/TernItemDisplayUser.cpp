/*
 * Shows users by name and id, borrowing titles, cell texts and comparisons from the publications'
 * display and passing kObjUser so that only users are accepted.
 */
#include "TernItemDisplayUser.h"

#include "OvEmbeddedIcons.h"
#include "SoapData.h"
#include "TernItemDisplayPublication.h"

namespace {

TernItemDisplayUser gUserDisplay;
const TernItemDisplayFiling gUserFiling(kObjUser, gUserDisplay);

} // namespace

// Must equal the number of titles in the publications' table, which GetColumnTitle reads from.
int TernItemDisplayUser::GetColumnCount(int32_t) const { return 2; }

juce::String TernItemDisplayUser::GetColumnTitle(int column, int32_t) const
{
    return TernItemDisplayPublication::NameOrIdTitle(column);
}

juce::String TernItemDisplayUser::GetCellText(TernItem* item, int column) const
{
    return TernItemDisplayPublication::NameOrIdText(item, kObjUser, column);
}

int TernItemDisplayUser::CompareItems(TernItem* a, TernItem* b, int column) const
{
    return TernItemDisplayPublication::CompareNameOrId(a, b, kObjUser, column);
}

juce::Image TernItemDisplayUser::GetItemIcon(TernItem*) const { return GetKindIcon(kObjUser); }
