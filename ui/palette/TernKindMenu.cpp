#include "TernKindMenu.h"

#include <memory>

namespace {

TernMenuShower& Shower()
{
    static TernMenuShower shower;
    return shower;
}

int ShowModal(const juce::PopupMenu& menu)
{
    juce::PopupMenu shown(menu);
    return shown.show();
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
    return ShowModal(menu);
}

int FirstEnabledEntry(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (!item.isSeparator && item.isEnabled && item.itemID != 0 && item.subMenu == nullptr)
            return item.itemID;
    }
    return 0;
}

void RunFirstMenuEntry(const std::function<void()>& showMenu)
{
    // The menu is filled and run as for a right click; the shower picks its first entry
    // instead of showing it, once: a menu the command itself shows is shown as usual. The
    // installed shower comes back afterwards, also when a command throws.
    auto previous = std::make_shared<TernMenuShower>();
    auto picked = std::make_shared<bool>(false);
    *previous = SetTernMenuShower([previous, picked](const juce::PopupMenu& menu) {
        if (!*picked) {
            *picked = true;
            return FirstEnabledEntry(menu);
        }
        return *previous ? (*previous)(menu) : ShowModal(menu);
    });
    struct Restore {
        std::shared_ptr<TernMenuShower> previous;
        ~Restore() { Shower() = std::move(*previous); }
    } restore{previous};
    showMenu();
}
