// TernDesk's drop-down choice field: looks and behaves like a JUCE combo box, with a flat
// frame, but keeps its items in its own list (TernComboPopupMenu), can sort them, and
// opens its own popup window (TernComboWindow). Message thread only.
//
// - Items: AddItem appends (an empty text or id 0 adds nothing). With SetSorted(true) the
//   items are sorted by text, ignoring case, each time the popup opens; until then the
//   arrow keys step in insertion order.
// - Selection: SetSelectedId shows the item's text (none for an id no item has, and then
//   GetSelectedId answers 0). Re-selecting the id already selected and shown changes
//   nothing and tells nobody. Listeners (not owned, each at most once) are told
//   asynchronously, or at once with sendNotificationSync, from the last added to the
//   first; the walk stops when a listener deleted the box.
// - Keys: Up/Left and Down/Right step to the previous or next item (Down with nothing
//   selected takes the first); Return opens the popup. A click or a drag opens it.
//   Opening is posted, so that the event that caused it ends first; while the popup is
//   open, further requests do nothing. A box without items opens a popup with the one
//   row "(no choices)" (id 1, which no item has).
// - Choosing a row selects its id and tells the listeners; a popup ended without a
//   choice changes nothing. Deleting the box ends its open popup without telling it.
#pragma once

#include "TernComboPopupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TernComboBox : public juce::Component, public juce::SettableTooltipClient, private juce::AsyncUpdater {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void ComboBoxChanged(TernComboBox* comboBox) = 0;
    };

    explicit TernComboBox(const juce::String& componentName = {});
    ~TernComboBox() override;

    // `flags` is kept with the item; nothing depends on it.
    void AddItem(const juce::String& text, int id, int flags = 0);
    // Removes every item, then SetSelectedId(0, notification).
    void Clear(juce::NotificationType notification = juce::sendNotificationAsync);
    void SetSelectedId(int id, juce::NotificationType notification = juce::sendNotificationAsync);
    // The selected id when an item has it, else 0.
    int GetSelectedId() const;
    // The shown text.
    juce::String GetText() const;
    void SetSorted(bool sorted);
    // A null listener or one already added is ignored.
    void AddListener(Listener* listener);

    // The item list, in its current order (sorted at each opening when sorting is on).
    const TernComboPopupMenu& GetItems() const { return *mMenu; }
    // True from an open request until the popup ends.
    bool IsPopupActive() const { return mPopupActive; }

    // The tooltip is the label's.
    void setTooltip(const juce::String& newTooltip) override;
    juce::String getTooltip() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    void colourChanged() override;

private:
    void handleAsyncUpdate() override;
    // Posts the opening unless the popup is active.
    void RequestPopup();
    void ShowPopup();
    void PopupFinished(int result);
    void HidePopup();
    void Step(int step);

    std::unique_ptr<TernComboPopupMenu> mMenu;
    std::unique_ptr<TernComboPopupMenu> mNoChoicesMenu; // while a box without items shows its popup
    std::unique_ptr<juce::Label> mLabel;
    juce::Array<Listener*> mListeners;
    int mSelectedId = 0;
    bool mButtonDown = false;
    bool mPopupActive = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(TernComboBox)
};
