// The host's Edit and File menus: Undo and Redo of the front document (named after the
// step: "Undo Typing"), Cut, Copy, Paste and Select All of the selection (text or page
// items), Open…, Save, Close and Quit, each with its shortcut shown in the menu and taken
// by the layout view's keys (LayoutKeys.h). Close runs the session's close path (the
// plug-ins' document responders hear it as they hear a scripted close), asking first about
// unsaved changes; Quit calls the quit handler, which ternhost sets to its close box's.
#pragma once

#include "ui/ActionTable.h"
#include "ui/VirtualKey.h"

#include <functional>
#include <optional>
#include <vector>

namespace host {

constexpr ActionID kUndoAction{0x1815};
constexpr ActionID kRedoAction{0x1816};
constexpr ActionID kCutAction{0x1817};
constexpr ActionID kCopyAction{0x1818};
constexpr ActionID kPasteAction{0x1819};
constexpr ActionID kSelectAllAction{0x181A};
constexpr ActionID kOpenAction{0x181B};
constexpr ActionID kSaveAction{0x181C};
constexpr ActionID kCloseAction{0x181D};
constexpr ActionID kQuitAction{0x181E};
constexpr ClassID kHostEditActionComponentBoss{0x180C};

// The definitions of the actions above, in menu order.
std::vector<ActionDefinition> HostEditActions();
// Registers their component class (once).
void RegisterHostEditActionComponent();
// The action of the table whose shortcut is `key` with `modifiers` (VirtualKey.h's bits;
// space held is ignored); nothing when none.
std::optional<ActionID> ActionOfShortcut(VirtualKey key, uint32_t modifiers);
// The text of a shortcut as menus show it ("Ctrl+Shift+Z").
std::wstring ShortcutText(const ActionShortcut& shortcut);

// What Quit does (ternhost: what its close box does); none set: Quit is disabled.
void SetQuitHandler(std::function<void()> quit);

namespace HostEdit {
// The undo and redo steps' texts: "Undo <name>" ("Undo" for a step without a name).
std::wstring UndoText(Database* db);
std::wstring RedoText(Database* db);
// Undo and Redo of the front document; false when there is no such step.
[[nodiscard]] bool Undo();
[[nodiscard]] bool Redo();
} // namespace HostEdit

} // namespace host
