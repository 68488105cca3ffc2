/*
 * Tries a key press against a fixed chain in which the first taker ends the search: action
 * shortcuts, Escape, text editing, then tool keys. With a text selection TextKey's answer is
 * final, so a tool's letter is typed there instead of changing the tool.
 */
#include "ui/LayoutKeys.h"

#include "ui/ActionManager.h"
#include "ui/Alerts.h"
#include "ui/HostEditActions.h"
#include "ui/SelectionManager.h"
#include "ui/TextEditing.h"
#include "ui/ToolBox.h"

namespace host {

namespace {

bool KeysReport(ErrorCode error)
{
    // A failed edit still counts as taking the key; otherwise the caller would offer the same key
    // elsewhere after the alert.
    if (error != kSuccess) EditErrorAlert(error);
    return true;
}

// Typing and caret keys at the text selection.
bool TextKey(const HostEvent& e)
{
    const bool shift = (e.modifiers & kShiftModifier) != 0;
    struct Arrow {
        VirtualKey key;
        TextEditing::CaretMove move;
    };
    const Arrow arrows[] = {{kVirtualLeftArrowKey, TextEditing::CaretMove::kLeft},
                            {kVirtualRightArrowKey, TextEditing::CaretMove::kRight},
                            {kVirtualUpArrowKey, TextEditing::CaretMove::kUp},
                            {kVirtualDownArrowKey, TextEditing::CaretMove::kDown}};
    for (const Arrow& a : arrows)
        if (e.key == a.key) {
            // At a story's edge the caret stays where it is; the key is the text's all the same.
            (void)TextEditing::MoveCaret(a.move, shift);
            return true;
        }
    if (e.key == kVirtualBackspaceKey) return KeysReport(TextEditing::DeleteBackward());
    if (e.key == kVirtualDeleteKey) return KeysReport(TextEditing::DeleteForward());
    if (e.key == kVirtualEnterKey) return KeysReport(TextEditing::Type(L"\r"));
    if (e.key == kVirtualTabKey) return KeysReport(TextEditing::Type(L"\t"));
    // Control characters and 0x7F are not typed, nor are characters with Command or Option held.
    // Shift is allowed, since it makes capitals.
    if (e.character >= 0x20 && e.character != 0x7F && !(e.modifiers & (kCommandModifier | kOptionModifier)))
        return KeysReport(TextEditing::Type(std::wstring(1, e.character)));
    return false;
}

} // namespace

bool LayoutKeys::Key(const HostEvent& e)
{
    if (e.type != HostEvent::kKeyDown) return false;
    if (const auto action = ActionOfShortcut(e.key, e.modifiers)) {
        // A disabled action takes its key all the same.
        static_cast<void>(ActionManager::InvokeAction(*action));
        return true;
    }
    SelectionManager* m = SelectionManager::Get();
    if (!m) return false;
    if (e.key == kVirtualEscapeKey) {
        m->DeselectAll();
        return true;
    }
    if (m->HasTextSelection()) return TextKey(e);
    // Shift also rules out a tool key, so only the bare key changes the tool. The result tells
    // whether the tool box accepted the change.
    if (!(e.modifiers & (kCommandModifier | kOptionModifier | kShiftModifier)))
        if (ITool* tool = GetToolBox().ToolOfKey(static_cast<wchar_t>(e.key.Get()))) {
            ToolBox& box = GetToolBox();
            return box.SetActiveTool(tool, box.SlotOf(tool));
        }
    return false;
}

} // namespace host
