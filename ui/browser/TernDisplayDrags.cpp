/*
 * Decides which drags a list offers and which it accepts, by view mode, selection, kind and the
 * component the drag came from. WelcomesReorderDrag uses SourceList to get from that component
 * back to its list.
 */
#include "TernDisplayDrags.h"

#include "OvItemsList.h"
#include "TernItem.h"

namespace terndisplay {


juce::String DragDescription(OvItemsList& source, const char* text, int32_t firstKind)
{
    if (source.GetViewMode() != 0)
        return {};
    TernItemList selected;
    source.GetSelectedItems(selected);
    // Only the first selected item's kind is tested; a mixed selection passes when its first item
    // matches.
    if (selected.empty() || (firstKind != 0 && (!selected.front() || selected.front()->GetKind() != firstKind)))
        return {};
    return text;
}

OvItemsList* SourceList(const juce::DragAndDropTarget::SourceDetails& details, int32_t kind)
{
    // A source component that is gone, or is no table, ends as null here.
    auto* table = dynamic_cast<juce::TableListBox*>(details.sourceComponent.get());
    auto* list = table ? dynamic_cast<OvItemsList*>(table->getModel()) : nullptr;
    return list && list->GetKind() == kind && list->GetViewMode() == 0 ? list : nullptr;
}

bool WelcomesReorderDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target,
                         const char* text, int32_t kind)
{
    if (details.description.toString() != text || target.GetViewMode() != 0 ||
        details.sourceComponent.get() != target.GetViewComponent())
        return false;
    OvItemsList* source = SourceList(details, kind);
    if (!source || !source->CanReorder())
        return false;
    target.SetDropMode(true, true);
    return true;
}

} // namespace terndisplay
