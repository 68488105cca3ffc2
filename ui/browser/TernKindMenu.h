// The usual popup menu of a kind display: the kind's TernMenuAction fills a menu for the
// selected items; a menu with at least one entry that is not a separator (disabled ones
// count) is shown modally and the choice (0: none) goes to RunMenuCommand; the usual
// ExecuteMenuCommand hands the modifier keys and the id to the kind's action. How a menu
// is shown can be replaced (tests script the choice). Message thread only.
#pragma once
#include "TernItemDisplay.h"

#include <functional>

class TernMenuAction;

// Shows a filled menu and returns the chosen id, 0 when none was chosen.
using TernMenuShower = std::function<int(const juce::PopupMenu& menu)>;
// Installs how menus are shown (empty: modal JUCE menus again); returns the one before.
TernMenuShower SetTernMenuShower(TernMenuShower shower);
// Shows `menu` the installed way, when it has an entry that is not a separator; else 0.
int ShowTernMenu(const juce::PopupMenu& menu);
// The id of the menu's first enabled entry at its top level; 0 when it has none.
int FirstEnabledEntry(const juce::PopupMenu& menu);
// Runs what `display`'s menu for `selected` would run when its first enabled entry were
// chosen, without showing the menu (a double click on a row).
void RunFirstMenuEntry(TernItemDisplay& display, const TernItemList& selected);

// The usual ShowPopupMenu of `display` with its kind's `action`.
void ShowKindMenu(TernItemDisplay& display, TernMenuAction& action, const TernItemList& selected);
// The usual ExecuteMenuCommand with its kind's `action`.
void ExecuteKindCommand(TernMenuAction& action, int menuId, const TernItemList& items, juce::ModifierKeys modifiers);
