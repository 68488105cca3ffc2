#include "TernActionRows.h"

#include "ui/ActionComponent.h"

#include <algorithm>

std::vector<const TernActionRow*> TernActionRows()
{
    std::vector<const TernActionRow*> rows;
    TernActionRowsRegistration::ForEach([&rows](const TernActionRow& row) {
        rows.push_back(&row);
        return true;
    });
    std::sort(rows.begin(), rows.end(),
              [](const TernActionRow* a, const TernActionRow* b) { return a->number < b->number; });
    return rows;
}

const TernActionRow* FindTernActionRow(int32_t number)
{
    const TernActionRow* found = nullptr;
    TernActionRowsRegistration::ForEach([&](const TernActionRow& row) {
        if (row.number == number)
            found = &row;
        return !found;
    });
    return found;
}

TernActionState TernEnabledIf(bool on) { return {on ? host::kActionEnabled : host::kActionDisabled}; }

TernActionState TernCheckedIf(bool on) { return {on ? host::kActionEnabledChecked : host::kActionEnabled}; }
