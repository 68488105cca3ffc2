// The item list of a TernComboBox and the opening of its popup window
// (TernComboWindow). Items keep their insertion order until a Show with sorting on sorts
// them in place. At most one window per menu is open; the menu and the window forget
// each other when either goes. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class TernComboWindow;

struct TernComboItem {
    juce::String text;
    int id = 0;
    bool ticked = false;
    int flags = 0; // kept with the item; nothing depends on it
};

class TernComboPopupMenu {
public:
    // Receives the chosen item's id, or 0 when the popup ended without a choice.
    using Callback = std::function<void(int result)>;

    TernComboPopupMenu() = default;
    ~TernComboPopupMenu();
    TernComboPopupMenu(const TernComboPopupMenu&) = delete;
    TernComboPopupMenu& operator=(const TernComboPopupMenu&) = delete;

    void AddItem(int id, const juce::String& text, bool ticked, int flags);
    // The first item with `id`, null when none.
    const TernComboItem* FindItem(int id) const;
    // Null outside 0 .. GetNumItems() - 1.
    const TernComboItem* ItemAt(int index) const;
    // The index of the first item with `id`, -1 when none.
    int IndexOf(int id) const;
    int GetNumItems() const { return static_cast<int>(mItems.size()); }
    const std::vector<TernComboItem>& Items() const { return mItems; }
    void Clear() { mItems.clear(); }
    // Ticks the items with `id` and unticks every other.
    void MarkTicked(int id);

    // With sorting on, each Show first sorts the items by text ignoring case (a text that
    // is a prefix of another first; equal texts keep their order).
    void SetSorted(bool sorted) { mSorted = sorted; }
    bool IsSorted() const { return mSorted; }

    // Opens the popup window for `target` (placed under or over it, `idToShow`'s row
    // brought into view; 0: none), rows `rowHeight` high, and runs it modally without
    // taking the keyboard focus; `callback` gets the result when it ends. When the popup
    // ends, the keyboard focus goes back to the component that had it, unless the
    // application lost the foreground meanwhile.
    void Show(juce::Component& target, int idToShow, int rowHeight, Callback callback);

    // Ends an open, visible window with result 0.
    void Dismiss();

    // The open window, null when none.
    TernComboWindow* GetWindow() const { return mWindow; }

private:
    friend class TernComboWindow;

    std::vector<TernComboItem> mItems;
    TernComboWindow* mWindow = nullptr;
    bool mSorted = false;
};
