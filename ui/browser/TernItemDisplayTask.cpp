#include "TernItemDisplayTask.h"

#include "OvEmbeddedIcons.h"
#include "OvItemsList.h"
#include "TernBrowserText.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"

#include <sstream>

using namespace terndisplay;

namespace {

const TernItemTask* AsTask(const TernItem* item)
{
    return tern::dyn_cast<TernItemTask>(item);
}

ColumnTitles& TaskTitles()
{
    static ColumnTitles titles({L"Name", L"Identity code", L"Realization (%)", L"Accepted", L"Assigner", L"Receptor",
                                L"Wanted initial date/time", L"End date/time", L"Is obsolete", L"ID"});
    return titles;
}

juce::String AcceptanceText(int32_t state)
{
    switch (state) {
    case 1: return TernText(L"Accepted");
    case 0: return TernText(L"Rejected");
    case -1: return TernText(L"Pending");
    default: return {};
    }
}

constexpr const char* kTaskDrag = "task_OvItemsList_";

TernItemDisplayTask gTaskDisplay;
const TernItemDisplayFiling gTaskFiling(kObjTask, gTaskDisplay);

} // namespace

int TernItemDisplayTask::GetColumnCount(int32_t) const { return TaskTitles().Count(); }

juce::String TernItemDisplayTask::GetColumnTitle(int column, int32_t) const { return TaskTitles().Get(column); }

juce::Font TernItemDisplayTask::GetCellFont(TernItem* item, int column) const
{
    juce::Font font = TernItemDisplay::GetCellFont(item, column);
    const TernItemTask* task = AsTask(item);
    if (task && task->GetField4() == 0) {
        font.setItalic(true);
        font.setHeight(12.0f);
    }
    return font;
}

juce::String TernItemDisplayTask::GetCellText(TernItem* item, int column) const
{
    const TernItemTask* task = AsTask(item);
    if (!task)
        return {};
    switch (column) {
    case 0: return task->GetName().c_str();
    case 1: return task->GetIdentityCode().c_str();
    case 2: return Number(task->GetRealizationPercent());
    case 3: return AcceptanceText(task->GetAcceptance());
    case 4: return task->GetAssignerText().c_str();
    case 5: return task->GetReceptorText().c_str();
    case 6: return DateText(task->GetInitialDate(), L"%d/%m/%Y %H:%M");
    case 7: return DateText(task->GetFinalDate(), L"%d/%m/%Y %H:%M");
    case 8: return Word(task->GetObsolete(), L"True", L"False");
    case 9: return Number(task->GetId());
    default: return {};
    }
}

int TernItemDisplayTask::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemTask *x = AsTask(a), *y = AsTask(b);
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareTexts(x->GetName(), y->GetName());
    case 1: return CompareTexts(x->GetIdentityCode(), y->GetIdentityCode());
    case 2: return CompareNumbers(x->GetRealizationPercent(), y->GetRealizationPercent());
    case 3: return CompareNumbers(x->GetAcceptance(), y->GetAcceptance());
    case 4: return CompareTexts(x->GetAssignerText(), y->GetAssignerText());
    case 5: return CompareTexts(x->GetReceptorText(), y->GetReceptorText());
    case 6: return CompareItemDates(x->GetKey(), x->GetInitialDate(), y->GetKey(), y->GetInitialDate(), 0);
    case 7: return CompareItemDates(x->GetKey(), x->GetFinalDate(), y->GetKey(), y->GetFinalDate(), 1);
    case 8: return CompareNumbers(x->GetObsolete(), y->GetObsolete());
    case 9: return CompareNumbers(x->GetId(), y->GetId());
    default: return 0;
    }
}

juce::Image TernItemDisplayTask::GetItemIcon(TernItem*) const { return GetKindIcon(kObjTask); }

juce::String TernItemDisplayTask::GetDragDescription(OvItemsList& source) const
{
    if (DragDescription(source, kTaskDrag, kObjTask).isEmpty())
        return {};
    std::ostringstream text;
    text << kTaskDrag << static_cast<const void*>(&source);
    return text.str();
}

bool TernItemDisplayTask::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                             OvItemsList& target) const
{
    bool welcome = false;
    OvItemsList* source = SourceList(details, kObjTask);
    if (target.GetViewMode() == 0 && target.GetKind() == kObjTask &&
        details.description.toString().startsWith(kTaskDrag) && source && source != &target &&
        target.GetContextId() != 0) {
        TernItemList selected;
        source->GetSelectedItems(selected);
        const TernItemTask* task = selected.empty() ? nullptr : AsTask(selected.front());
        welcome = task && target.GetContextId() != task->GetField4();
    }
    target.SetDropMode(welcome, true);
    return welcome;
}

void TernItemDisplayTask::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionTask action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayTask::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    TernMenuActionTask action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
