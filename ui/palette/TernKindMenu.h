// The usual popup menu of a palette: a menu with at least one entry that is not a separator
// (disabled ones count) is shown modally and the choice (0: none) is returned; a kind
// display's menu (the browser's ShowKindMenu, TernItemDisplay.h) is shown this way. How a
// menu is shown can be replaced (tests script the choice). Message thread only.
#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Shows a filled menu and returns the chosen id, 0 when none was chosen.
using TernMenuShower = std::function<int(const juce::PopupMenu& menu)>;
// Installs how menus are shown (empty: modal JUCE menus again); returns the one before.
TernMenuShower SetTernMenuShower(TernMenuShower shower);
// Shows `menu` the installed way, when it has an entry that is not a separator; else 0.
int ShowTernMenu(const juce::PopupMenu& menu);
// The id of the menu's first enabled entry at its top level; 0 when it has none.
int FirstEnabledEntry(const juce::PopupMenu& menu);
// Runs what `showMenu`'s menu would run when its first enabled entry were chosen, without
// showing the menu (a double click on a row): `showMenu` fills a menu, shows it with
// ShowTernMenu and runs the choice. Menus shown after that one are shown as usual.
void RunFirstMenuEntry(const std::function<void()>& showMenu);
