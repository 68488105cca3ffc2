/*
 * Builds JUCE menus from the action table and hands a choice back to ActionManager. Bar names and
 * menu contents both start from MenuEntries, and the index JUCE passes for a menu is its place in
 * the order of first appearance there. Opening a menu gathers its action IDs, updates their
 * states, sorts them into a MenuNode tree and builds the popup from it. The action ID doubles as
 * the JUCE item ID, which is all menuItemSelected needs.
 */
#include "ui/ActionMenuBar.h"

#include "core/Utf8.h"
#include "ui/ActionManager.h"
#include "ui/ActionTable.h"
#include "ui/HostEditActions.h"

#include <algorithm>
#include <map>

namespace host {

namespace {

constexpr std::wstring_view kMainMenu = L"Main";

// The parts of a menu path after "Main"; empty for paths outside the menu bar.
std::vector<std::wstring> MenuParts(const std::wstring& path)
{
    // "Main:&Type:&Font" splits into "Main", "&Type" and "&Font", and the last two are returned.
    // "Main" alone has one part and gives an empty list, as does a path with another first part.
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t end = path.find(L':', start);
        parts.push_back(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    if (parts.size() < 2 || parts.front() != kMainMenu) return {};
    parts.erase(parts.begin());
    return parts;
}

juce::String Shown(const std::wstring& part)
{
    // For display only: menu names are compared with their '&' marks, so paths meant for one menu
    // must spell them alike.
    std::wstring s;
    for (wchar_t c : part)
        if (c != L'&') s += c;
    return juce::String(juce::CharPointer_UTF8(ToUtf8(s).c_str()));
}

// The table's menu entries in menu order (position, then table order).
std::vector<const ActionTable::Entry*> MenuEntries()
{
    // The pointers go into the table and last until a call to Current() rebuilds it, so callers
    // take what they need before they update states.
    std::vector<const ActionTable::Entry*> entries;
    for (const ActionTable::Entry& e : ActionTable::Current().Entries())
        if (!MenuParts(e.def.menuPath).empty()) entries.push_back(&e);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ActionTable::Entry* a, const ActionTable::Entry* b) { return a->def.position < b->def.position; });
    return entries;
}

struct MenuNode {
    // Submenus in first-entry order, side by side (a pair cannot hold the type being
    // defined, a vector can).
    std::vector<std::wstring> names;
    std::vector<MenuNode> submenus;
    std::vector<ActionStatus> items;

    // Finds or adds the submenu; names and submenus grow together, so one index serves both. A
    // later Sub call on the same node may move its submenus, so don't keep the reference across
    // one.
    MenuNode& Sub(const std::wstring& name)
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return submenus[i];
        names.push_back(name);
        return submenus.emplace_back();
    }
    juce::PopupMenu Build() const
    {
        juce::PopupMenu menu;
        for (size_t i = 0; i < submenus.size(); ++i) {
            juce::PopupMenu sub = submenus[i].Build();
            // A submenu whose entries are all hidden builds to nothing and is left out, and so in
            // turn is a parent left without items.
            if (sub.getNumItems() > 0) menu.addSubMenu(Shown(names[i]), sub);
        }
        bool lineAbove = false;
        for (const ActionStatus& s : items) {
            const ActionTable::Entry* e = ActionTable::Current().Find(s.action);
            lineAbove = lineAbove || (e && e->def.separatorAbove);
            if (s.hidden) continue; // its line goes above the next entry shown
            // No line at the menu's top. A submenu added above counts as an item, so the first
            // entry below it can have one.
            if (lineAbove && menu.getNumItems() > 0) menu.addSeparator();
            lineAbove = false;
            juce::PopupMenu::Item item(Shown(s.text));
            item.itemID = static_cast<int>(s.action.Get());
            item.isEnabled = s.IsEnabled();
            item.isTicked = s.IsChecked();
            if (e) item.shortcutKeyDescription = Shown(ShortcutText(e->def.shortcut));
            menu.addItem(std::move(item));
        }
        return menu;
    }
};

} // namespace

juce::StringArray ActionMenuBar::getMenuBarNames()
{
    std::vector<std::wstring> names;
    for (const ActionTable::Entry* e : MenuEntries()) {
        std::wstring top = MenuParts(e->def.menuPath).front();
        if (std::find(names.begin(), names.end(), top) == names.end()) names.push_back(top);
    }
    juce::StringArray out;
    for (const std::wstring& n : names) out.add(Shown(n));
    return out;
}

juce::PopupMenu ActionMenuBar::getMenuForIndex(int topLevelMenuIndex, const juce::String&)
{
    std::vector<std::wstring> names;
    std::vector<ActionID> ids;
    for (const ActionTable::Entry* e : MenuEntries()) {
        std::wstring top = MenuParts(e->def.menuPath).front();
        auto at = std::find(names.begin(), names.end(), top);
        if (at == names.end()) at = names.insert(names.end(), top);
        // Must number the menus as getMenuBarNames does. With tops File, Edit, File, index 0
        // collects the first and third entries.
        if (at - names.begin() == topLevelMenuIndex) ids.push_back(e->def.action);
    }
    std::vector<ActionStatus> states = ActionManager::UpdateActionStates(ids);
    MenuNode root;
    for (size_t i = 0; i < states.size(); ++i) {
        std::vector<std::wstring> parts = MenuParts(states[i].menuPath);
        if (parts.empty()) continue; // gone from the table meanwhile
        MenuNode* node = &root;
        for (size_t k = 1; k < parts.size(); ++k) node = &node->Sub(parts[k]);
        node->items.push_back(states[i]);
    }
    return root.Build();
}

void ActionMenuBar::menuItemSelected(int menuItemID, int)
{
    if (menuItemID <= 0) return;
    // A refused action (its state changed since the menu opened) does nothing.
    static_cast<void>(ActionManager::InvokeAction(ActionID(static_cast<uint32_t>(menuItemID))));
}

std::unique_ptr<juce::Component> ActionMenuBar::NewMenuBarComponent(ActionMenuBar& model)
{
    return std::make_unique<juce::MenuBarComponent>(&model);
}

} // namespace host
