// The main window's menu bar with the UI on: JUCE menus built from the action table. Each
// top-level menu is the second part of the "Main:..." menu paths ("Main:&Type:&Font" is
// the entry "Font" of the menu "Type"; '&' marks are dropped). A menu is built when it
// opens, from an update of its actions' states (ActionManager): hidden actions are left
// out, disabled ones greyed, checked ones ticked, shortcuts shown ("Ctrl+Z"); choosing an
// entry runs InvokeAction.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace host {

class ActionMenuBar : public juce::MenuBarModel {
public:
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

    // A menu bar component showing `model` (kept by the caller, outliving the component).
    static std::unique_ptr<juce::Component> NewMenuBarComponent(ActionMenuBar& model);
};

} // namespace host
