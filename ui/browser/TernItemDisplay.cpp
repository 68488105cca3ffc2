/*
 * Maps object kinds to their displays and runs the displays' menu commands. The virtual methods
 * here give neutral answers (no columns, equal order, no drag, no menu), so a kind's display
 * overrides just what it needs. A choice made in ShowKindMenu goes to RunMenuCommand, which calls
 * the display's ExecuteMenuCommand at once or 100 ms later. The registry holds plain pointers and
 * deletes none, so a display must be replaced or removed there before it dies.
 */
#include "TernItemDisplay.h"

#include "OvEmbeddedIcons.h"
#include "TernItem.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"

#include <map>

namespace {

// The registry, built on first use with the plain display for the kinds that have no
// display of their own: 0 None, 10 Folder, 11 AdvancePage, 14 Department,
// 15 AuxDataInstPut.
std::map<int32_t, TernItemDisplay*>& Registry()
{
    // Built at the first call, so displays can be filed during static initialisation too; the
    // plain display comes before the map that points to it.
    static TernItemDisplay plain;
    static std::map<int32_t, TernItemDisplay*> registry{
        {0, &plain}, {10, &plain}, {11, &plain}, {14, &plain}, {15, &plain}};
    return registry;
}

} // namespace

// Turns weak references to this display null, which is how a delayed command in RunMenuCommand
// learns that its display is gone.
TernItemDisplay::~TernItemDisplay() { masterReference.clear(); }

int TernItemDisplay::GetColumnCount(int32_t) const { return 0; }
juce::Font TernItemDisplay::GetCellFont(TernItem*, int) const { return juce::Font(); }
juce::Colour TernItemDisplay::GetCellBackgroundColour(TernItem*, int) const { return kPlainBackground; }
juce::Colour TernItemDisplay::GetCellTextColour(TernItem*, int) const { return kPlainText; }
juce::String TernItemDisplay::GetCellText(TernItem*, int) const { return {}; }
int TernItemDisplay::GetColumnIndex(int) const { return 0; }
juce::Image TernItemDisplay::GetItemIcon(TernItem*) const { return GetKindIcon(0); }
juce::String TernItemDisplay::GetColumnTitle(int, int32_t) const { return {}; }
int TernItemDisplay::CompareItems(TernItem*, TernItem*, int) const { return 0; }
bool TernItemDisplay::GetSortValue(TernItem*, int, TernSortValue&) const { return false; }
int TernItemDisplay::GetColumnWidth(int, int32_t) const { return 0; }
juce::Image TernItemDisplay::GetSmallImage(TernItem*) const { return GetKindIcon(0); }
juce::Image TernItemDisplay::GetLargeImage(TernItem*) const { return GetKindIcon(0); }
juce::String TernItemDisplay::GetDragDescription(OvItemsList&) const { return {}; }
bool TernItemDisplay::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails&, OvItemsList&) const
{
    return false;
}
void TernItemDisplay::ItemsDropped(OvItemsList&, const juce::DragAndDropTarget::SourceDetails&, TernItemList,
                                   TernItem*, TernItem*)
{
}
void TernItemDisplay::PaintCustomCell(TernItem*, juce::Graphics&, int, int, int, int) const {}
bool TernItemDisplay::HasCustomCell() const { return false; }
bool TernItemDisplay::KeyPressed(const juce::KeyPress&) { return false; }
void TernItemDisplay::KeyReleased(const juce::KeyPress&) {}
void TernItemDisplay::ShowPopupMenu(const TernItemList&) {}
TernMenuAction* TernItemDisplay::CreateMenuAction() const { return nullptr; }
int TernItemDisplay::GetDefaultSortColumn() const { return 0; }
bool TernItemDisplay::IsGroupDisplay() const { return false; }
bool TernItemDisplay::CanReorder(int, const TernItemList&) const { return false; }
bool TernItemDisplay::IsDelayedCommand(int, const TernItemList&) const { return false; }
void TernItemDisplay::ExecuteMenuCommand(int, const TernItemList&, juce::ModifierKeys) {}

TernItemDisplay* TernItemDisplay::GetDisplay(int32_t kind)
{
    const auto& registry = Registry();
    const auto it = registry.find(kind);
    return it == registry.end() ? nullptr : it->second;
}

// Null erases the entry, even a plain one, and GetDisplay then gives null for that kind.
TernItemDisplay* TernItemDisplay::FileDisplay(int32_t kind, TernItemDisplay* display)
{
    auto& registry = Registry();
    const auto it = registry.find(kind);
    // Read before the assignment below, which overwrites the entry the iterator points to.
    TernItemDisplay* previous = it == registry.end() ? nullptr : it->second;
    if (display)
        registry[kind] = display;
    else if (it != registry.end())
        registry.erase(it);
    return previous;
}

void TernItemDisplay::RunMenuCommand(TernItemDisplay* display, int menuId, const TernItemList& items)
{
    // 0 is JUCE's result for a menu closed without a choice.
    if (menuId == 0 || !display)
        return;
    // Taken now because the keys may be up again when a delayed command runs.
    const juce::ModifierKeys modifiers = juce::ModifierKeys::currentModifiers;
    if (!display->IsDelayedCommand(menuId, items)) {
        display->ExecuteMenuCommand(menuId, items, modifiers);
        return;
    }
    // These references keep the items alive through the delay, whatever the caller releases
    // meanwhile; the callback gives them back even when the display has gone.
    TernItem::RetainAll(items);
    juce::WeakReference<TernItemDisplay> weak(display);
    juce::Timer::callAfterDelay(100, [weak, menuId, copy = items, modifiers]() mutable {
        if (TernItemDisplay* target = weak.get())
            target->ExecuteMenuCommand(menuId, copy, modifiers);
        TernItem::ReleaseAll(copy);
    });
}

void ShowKindMenu(TernItemDisplay& display, TernMenuAction& action, const TernItemList& selected)
{
    juce::PopupMenu menu;
    action.FillMenu(selected, menu);
    // The menu is shown while the arguments are evaluated, and its answer is the command that
    // runs.
    TernItemDisplay::RunMenuCommand(&display, ShowTernMenu(menu), selected);
}

void ExecuteKindCommand(TernMenuAction& action, int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    // Set before Execute, and from the modifiers passed in rather than the keyboard, so a delayed
    // command uses the keys held when it was chosen.
    action.SetOptions(modifiers.isShiftDown(), modifiers.isAltDown(), modifiers.isCtrlDown());
    action.Execute(menuId, items);
}

void RunFirstMenuEntry(TernItemDisplay& display, const TernItemList& selected)
{
    // Calls the overload that takes a callable, not itself.
    RunFirstMenuEntry([&] { display.ShowPopupMenu(selected); });
}
