/*
 * Builds a new button list from the tool box and replaces the kept one only if they differ, so
 * Refresh can tell a view when to repaint.
 */
#include "ui/ToolStrip.h"

#include "ui/StringTables.h"

#include <cwctype>

namespace host {

bool ToolStrip::Refresh()
{
    const ToolBox& box = GetToolBox();
    std::vector<Button> now;
    now.reserve(static_cast<size_t>(box.Count()));
    std::wstring taken;
    // The host's keys are theirs whatever the order.
    for (int32_t i = 0; i < box.Count(); ++i)
        if (wchar_t key = ToolBox::KeyOf(box.ToolClassOf(box.GetNthTool(i)))) taken += key;
    for (int32_t i = 0; i < box.Count(); ++i) {
        const ITool* tool = box.GetNthTool(i);
        const ClassID cls = box.ToolClassOf(tool);
        Button b{cls, ShownText(tool->GetName()), tool == box.GetActiveTool(), ToolBox::KeyOf(cls)};
        // Initials come before the other characters: with V and T taken, "Type Path" offers T, P
        // and then its whole name, so it gets P.
        if (!b.letter) {
            std::wstring candidates;
            for (size_t k = 0; k < b.name.size(); ++k)
                if (std::iswalpha(b.name[k]) && (k == 0 || b.name[k - 1] == L' ')) candidates += std::towupper(b.name[k]);
            for (wchar_t c : b.name)
                if (std::iswalnum(c)) candidates += std::towupper(c);
            for (wchar_t c : candidates)
                if (taken.find(c) == std::wstring::npos) {
                    b.letter = c;
                    break;
                }
            if (!b.letter) b.letter = L'?';
            taken += b.letter;
        }
        now.push_back(std::move(b));
    }
    if (now == mButtons) return false;
    mButtons = std::move(now);
    return true;
}

bool ToolStrip::Press(size_t i)
{
    if (i >= mButtons.size()) return false;
    ToolBox& box = GetToolBox();
    // Looked up by class, since the tool may have left the box after the last Refresh; the strip
    // is reread even on failure.
    ITool* tool = box.QueryTool(mButtons[i].toolClass);
    const bool ok = tool && box.SetActiveTool(tool, box.SlotOf(tool));
    (void)Refresh();
    return ok;
}

} // namespace host
