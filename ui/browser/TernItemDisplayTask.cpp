/*
 * Shows tasks in a table and lets them be dragged from one user's task list to another's. The
 * source list's GetDragDescription builds a text with a fixed prefix, and the target's
 * IsInterestedInDrag checks that prefix, finds the source list again and compares the first
 * selected task's receptor with the target's context id. Tasks without a receptor stand out by
 * their font.
 */
#include "TernItemDisplayTask.h"

#include "OvEmbeddedIcons.h"
#include "OvItemsList.h"
#include "TernBrowserText.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernProtocol.h"

#include <sstream>

using namespace terndisplay;
using namespace terncolumns;

namespace {

const TernItemTask* AsTask(const TernItem* item)
{
    return tern::dyn_cast<TernItemTask>(item);
}

juce::String AcceptanceText(int32_t state)
{
    // The three known states have words; another number leaves the cell empty.
    switch (state) {
    case 1: return TernText(L"Accepted");
    case 0: return TernText(L"Rejected");
    case -1: return TernText(L"Pending");
    default: return {};
    }
}

// The acceptance state in words, ordered by its number.
TernDisplayColumn AcceptanceColumn()
{
    // Sorting uses the number, not the word: forwards gives Pending (-1), Rejected (0), Accepted
    // (1), whereas the alphabet would put Accepted first.
    return {L"Accepted", 0,
            [](const TernItem& i) { return AcceptanceText(tern::cast<TernItemTask>(&i)->GetAcceptance()); },
            [](const TernItem& a, const TernItem& b) {
                return CompareNumbers(tern::cast<TernItemTask>(&a)->GetAcceptance(),
                                      tern::cast<TernItemTask>(&b)->GetAcceptance());
            }};
}

constexpr const char* kTaskDrag = "task_OvItemsList_";

TernItemDisplayTask gTaskDisplay;
const TernItemDisplayFiling gTaskFiling(kObjTask, gTaskDisplay);

} // namespace

TernItemDisplayTask::TernItemDisplayTask()
    : TernTableDisplay(
          {kObjTask,
           {Name<TernItemTask>(), Text<TernItemTask>(L"Identity code", 0, &TernItemTask::GetIdentityCode),
            Number<TernItemTask>(L"Realization (%)", 0, &TernItemTask::GetRealizationPercent), AcceptanceColumn(),
            Text<TernItemTask>(L"Assigner", 0, &TernItemTask::GetAssignerText),
            Text<TernItemTask>(L"Receptor", 0, &TernItemTask::GetReceptorText),
            Date<TernItemTask>(L"Wanted initial date/time", 0, &TernItemTask::GetInitialDate, L"%d/%m/%Y %H:%M", 0),
            Date<TernItemTask>(L"End date/time", 0, &TernItemTask::GetFinalDate, L"%d/%m/%Y %H:%M", 1),
            Word<TernItemTask>(L"Is obsolete", 0, &TernItemTask::GetObsolete, L"True", L"False"), Id<TernItemTask>()},
           true,
           nullptr,
           nullptr,
           0})
{
}

juce::Font TernItemDisplayTask::GetCellFont(TernItem* item, int column) const
{
    // Starts from the base font, so only slant and height change.
    juce::Font font = TernItemDisplay::GetCellFont(item, column);
    const TernItemTask* task = AsTask(item);
    if (task && task->GetField4() == 0) {
        font.setItalic(true);
        font.setHeight(12.0f);
    }
    return font;
}

juce::String TernItemDisplayTask::GetDragDescription(OvItemsList& source) const
{
    // Used only as a test here: its text is dropped, and an empty one means there is no drag to
    // offer.
    if (DragDescription(source, kTaskDrag, kObjTask).isEmpty())
        return {};
    std::ostringstream text;
    // The list's address makes the text differ from one source list to another, which is why the
    // receiver tests only the prefix.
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
        // The empty test guards front(), and a first item that is not a task gives null and so a
        // refusal.
        const TernItemTask* task = selected.empty() ? nullptr : AsTask(selected.front());
        // A task of receptor 5 is welcome in the list of user 7 but refused in another list of
        // user 5, where the drop would change nothing.
        welcome = task && target.GetContextId() != task->GetField4();
    }
    target.SetDropMode(welcome, true);
    return welcome;
}
