// The item display of an object kind: everything an items list, its sorter and its
// thumbnail tiles ask that differs between kinds (columns, cells, icons, images, drag,
// popup menu and its commands). The base is the plain display: no columns, no menu, the
// default kind icon. The registry maps a kind to its display; displays are filed at load
// (TernItemDisplayFiling) and the registry is read-only afterwards (tests file their
// own before they build lists). Column index k is the table's column id k + 1; the
// extra id is the list's (adverts pick their aux-data columns by it). Item lists passed
// in are lent for the call. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class OvItemsList;
class TernItem;
class TernMenuAction;
struct TernSortValue;

using TernItemList = std::vector<TernItem*>;

class TernItemDisplay {
public:
    TernItemDisplay() = default;
    // Pending delayed commands of this display are dropped.
    virtual ~TernItemDisplay();
    TernItemDisplay(const TernItemDisplay&) = delete;
    TernItemDisplay& operator=(const TernItemDisplay&) = delete;

    virtual int GetColumnCount(int32_t extraId) const;
    virtual juce::Font GetCellFont(TernItem* item, int column) const;
    // The default cell colours: text on a plain background.
    static inline const juce::Colour kPlainBackground{0xFFFFFFFFu}, kPlainText{0xFF000000u};

    // Of a row that is not selected; kPlainBackground.
    virtual juce::Colour GetCellBackgroundColour(TernItem* item, int column) const;
    // kPlainText.
    virtual juce::Colour GetCellTextColour(TernItem* item, int column) const;
    virtual juce::String GetCellText(TernItem* item, int column) const;
    virtual int GetColumnIndex(int columnId) const;
    // Drawn in the first visible column; the kind-0 icon.
    virtual juce::Image GetItemIcon(TernItem* item) const;
    virtual juce::String GetColumnTitle(int column, int32_t extraId) const;
    // Negative when `a` sorts before `b`, 0 when equal, positive when after; 0 here.
    virtual int CompareItems(TernItem* a, TernItem* b, int column) const;
    // The value of `item` in `column`, read once for a sort: values compared with
    // CompareSortValues order items as CompareItems does. False when the display orders
    // the column only through CompareItems; false here.
    virtual bool GetSortValue(TernItem* item, int column, TernSortValue& value) const;
    // 0 keeps the list's default width.
    virtual int GetColumnWidth(int column, int32_t extraId) const;
    // The thumbnail tile's image; the kind-0 icon.
    virtual juce::Image GetSmallImage(TernItem* item) const;
    // The preview call-out's image; the kind-0 icon.
    virtual juce::Image GetLargeImage(TernItem* item) const;
    // Empty: the list offers no drag.
    virtual juce::String GetDragDescription(OvItemsList& source) const;
    // A display that answers true also switches the target's drop mark on
    // (OvItemsList::SetDropMode).
    virtual bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target) const;
    virtual void ItemsDropped(OvItemsList& target, const juce::DragAndDropTarget::SourceDetails& details,
                              TernItemList items, TernItem* before, TernItem* after);
    virtual void PaintCustomCell(TernItem* item, juce::Graphics& g, int x, int y, int width, int height) const;
    virtual bool HasCustomCell() const;
    virtual bool KeyPressed(const juce::KeyPress& key);
    virtual void KeyReleased(const juce::KeyPress& key);
    // Opens the kind's popup menu for `selected` and runs the choice (RunMenuCommand).
    virtual void ShowPopupMenu(const TernItemList& selected);
    // A new menu action of the kind, which the caller deletes, or null.
    [[nodiscard]] virtual TernMenuAction* CreateMenuAction() const;
    virtual int GetDefaultSortColumn() const;
    virtual bool IsGroupDisplay() const;
    // Whether the rows may be reordered by a drag while sorted by `sortColumn`.
    virtual bool CanReorder(int sortColumn, const TernItemList& selected) const;
    // True: the command runs 100 ms later, once the menu has closed.
    virtual bool IsDelayedCommand(int menuId, const TernItemList& items) const;
    // `modifiers`: the keys held when the command was chosen.
    virtual void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers);

    // The kind's display, or null (17, 18 and codes outside the object types).
    static TernItemDisplay* GetDisplay(int32_t kind);
    // Files `display` (null: removes the kind's entry); returns the display it replaces.
    // At load, or in tests before they build lists.
    static TernItemDisplay* FileDisplay(int32_t kind, TernItemDisplay* display);
    // Runs the chosen menu entry: id 0 runs nothing. The modifier keys are read now. A
    // command the display does not delay runs at once; a delayed one runs 100 ms later
    // on the message thread with a retained copy of `items`, only if the display still
    // exists then, and the copy is released in every case.
    static void RunMenuCommand(TernItemDisplay* display, int menuId, const TernItemList& items);

private:
    juce::WeakReference<TernItemDisplay>::Master masterReference;
    friend class juce::WeakReference<TernItemDisplay>;
};

// The usual ShowPopupMenu of `display` with its kind's `action`: the action fills a menu
// for the selected items, shown with ShowTernMenu (TernKindMenu.h); the choice goes to
// RunMenuCommand.
void ShowKindMenu(TernItemDisplay& display, TernMenuAction& action, const TernItemList& selected);
// The usual ExecuteMenuCommand with its kind's `action`: the modifier keys, then the id.
void ExecuteKindCommand(TernMenuAction& action, int menuId, const TernItemList& items, juce::ModifierKeys modifiers);
// Runs what `display`'s menu for `selected` would run when its first enabled entry were
// chosen, without showing the menu (a double click on a row).
void RunFirstMenuEntry(TernItemDisplay& display, const TernItemList& selected);

// Files a display at load: `static TernItemDisplayFiling filing(6, display);`.
struct TernItemDisplayFiling {
    TernItemDisplayFiling(int32_t kind, TernItemDisplay& display)
    {
        static_cast<void>(TernItemDisplay::FileDisplay(kind, &display));
    }
};
