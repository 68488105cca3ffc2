/*
 * Fills a kind's popup menu, shows it modally or through an installed replacement, and passes the
 * chosen id to the display; the execution half hands modifier keys and id to the action.
 */
#include "TernKindMenu.h"

#include "TernMenuAction.h"

namespace {

// Built on first use, so installing a replacement works even during static initialization.
TernMenuShower& Shower()
{
    static TernMenuShower shower;
    return shower;
}

} // namespace

TernMenuShower SetTernMenuShower(TernMenuShower shower)
{
    TernMenuShower previous = std::move(Shower());
    Shower() = std::move(shower);
    return previous;
}

int ShowTernMenu(const juce::PopupMenu& menu)
{
    bool entries = false;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        entries = entries || !it.getItem().isSeparator;
    if (!entries)
        return 0;
    if (Shower())
        return Shower()(menu);
    // PopupMenu::show is not const, so a copy is shown.
    juce::PopupMenu shown(menu);
    return shown.show();
}

void ShowKindMenu(TernItemDisplay& display, TernMenuAction& action, const TernItemList& selected)
{
    juce::PopupMenu menu;
    action.FillMenu(selected, menu);
    TernItemDisplay::RunMenuCommand(&display, ShowTernMenu(menu), selected);
}

void ExecuteKindCommand(TernMenuAction& action, int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    action.SetOptions(modifiers.isShiftDown(), modifiers.isAltDown(), modifiers.isCtrlDown());
    action.Execute(menuId, items);
}
