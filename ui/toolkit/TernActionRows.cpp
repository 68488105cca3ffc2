#include "TernActionRows.h"

#include "ui/ActionComponent.h"

#include <algorithm>

namespace {

TernActionRowsNode*& RowsHead()
{
    static TernActionRowsNode* head = nullptr;
    return head;
}

} // namespace

TernActionRowsRegistration::TernActionRowsRegistration(const TernActionRow* rows, size_t count)
    : mNode{rows, count, RowsHead()}
{
    RowsHead() = &mNode;
}

std::vector<const TernActionRow*> TernActionRows()
{
    std::vector<const TernActionRow*> rows;
    for (const TernActionRowsNode* node = RowsHead(); node; node = node->next)
        for (size_t i = 0; i < node->count; ++i)
            rows.push_back(&node->rows[i]);
    std::sort(rows.begin(), rows.end(),
              [](const TernActionRow* a, const TernActionRow* b) { return a->number < b->number; });
    return rows;
}

const TernActionRow* FindTernActionRow(int32_t number)
{
    for (const TernActionRowsNode* node = RowsHead(); node; node = node->next)
        for (size_t i = 0; i < node->count; ++i)
            if (node->rows[i].number == number)
                return &node->rows[i];
    return nullptr;
}

TernActionState TernEnabledIf(bool on) { return {on ? host::kActionEnabled : host::kActionDisabled}; }

TernActionState TernCheckedIf(bool on) { return {on ? host::kActionEnabledChecked : host::kActionEnabled}; }
