#include "ui/ToolStrip.h"

#include "ui/StringTables.h"

namespace host {

bool ToolStrip::Refresh()
{
    const ToolBox& box = GetToolBox();
    std::vector<Button> now;
    now.reserve(static_cast<size_t>(box.Count()));
    for (int32_t i = 0; i < box.Count(); ++i) {
        const ITool* tool = box.GetNthTool(i);
        now.push_back({box.ToolClassOf(tool), ShownText(tool->GetName()), tool == box.GetActiveTool()});
    }
    if (now == mButtons) return false;
    mButtons = std::move(now);
    return true;
}

bool ToolStrip::Press(size_t i)
{
    if (i >= mButtons.size()) return false;
    ToolBox& box = GetToolBox();
    ITool* tool = box.QueryTool(mButtons[i].toolClass);
    const bool ok = tool && box.SetActiveTool(tool, box.SlotOf(tool));
    (void)Refresh();
    return ok;
}

} // namespace host
