/*
 * Walks the arrays the rooms have listed, either gathering pointers to their rows sorted by number
 * or scanning for one number. The pointers lead into those arrays, so nothing is copied or owned
 * here.
 */
#include "TernActionRows.h"

#include "ui/ActionComponent.h"

#include <algorithm>

std::vector<const TernActionRow*> TernActionRows()
{
    std::vector<const TernActionRow*> rows;
    for (std::span<const TernActionRow> array : TernActionRowList::All())
        for (const TernActionRow& row : array)
            rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const TernActionRow* a, const TernActionRow* b) { return a->number < b->number; });
    return rows;
}

const TernActionRow* FindTernActionRow(int32_t number)
{
    // Scans in list order, so if two rows shared a number the first would win.
    for (std::span<const TernActionRow> array : TernActionRowList::All())
        for (const TernActionRow& row : array)
            if (row.number == number)
                return &row;
    return nullptr;
}

TernActionState TernEnabledIf(bool on) { return {on ? host::kActionEnabled : host::kActionDisabled}; }

TernActionState TernCheckedIf(bool on) { return {on ? host::kActionEnabledChecked : host::kActionEnabled}; }
