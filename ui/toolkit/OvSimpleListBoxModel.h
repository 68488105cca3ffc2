// A list-box model over text items (text, id, sub id, checked). Rows show the item's
// text; with checks, checked rows show a tick in a column of their own; with selection
// painting, selected rows get a light blue background while the list box (or one of
// its children) has the keyboard focus and a light grey one otherwise.
//
// The list box that shows the model must lie in the owner's component tree (the owner
// or a descendant); GetListBox finds it there. Listeners are not owned, each added at
// most once, and called from the last added to the first. Message thread only.
#pragma once

#include "OvSimpleListBoxModelListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

class OvSimpleListBoxModel : public juce::ListBoxModel {
public:
    struct Item {
        std::wstring text;
        int32_t id = 0;
        int32_t subId = 0;
        bool checked = false;
    };

    static constexpr juce::uint32 kFocusedSelection = 0xFFADD8E6; // light blue
    static constexpr juce::uint32 kUnfocusedSelection = 0xFFD3D3D3; // light grey

    OvSimpleListBoxModel(juce::Component* owner, bool hasChecks, bool paintsSelection);
    ~OvSimpleListBoxModel() override;

    // The list box whose model this is, searched in the owner's tree from the last child
    // to the first and kept; null when there is none (then searched again next time).
    // A kept list box that has been deleted is searched again, never used.
    juce::ListBox* GetListBox();

    // Appends an item; an empty text or an id of 0 adds nothing.
    void AddItem(const std::wstring& text, int32_t id, int32_t subId, bool checked);
    // The item's text; empty for an index out of range.
    std::wstring GetItemText(int index) const;
    // The item's checked flag, its id written to `id` when given; an index out of range
    // answers false and leaves `id` as it was.
    bool IsItemChecked(int index, int32_t* id = nullptr) const;
    // An index out of range is ignored.
    void SetItemChecked(int index, bool checked);
    // Sets the flag of the first item with this id and sub id; none matching, nothing.
    void SetCheckedById(bool checked, int32_t id, int32_t subId);
    // The item, or null for an index out of range.
    const Item* GetItem(int index) const;

    bool HasChecks() const { return mHasChecks; }
    bool PaintsSelection() const { return mPaintsSelection; }

    // A null listener or one already added is ignored.
    void AddListener(OvSimpleListBoxModelListener* listener);
    void RemoveListener(OvSimpleListBoxModelListener* listener);

    // The selection background of a row: light blue while the list box or one of its
    // children has the keyboard focus, light grey otherwise.
    juce::Colour SelectionColour();
    // True when the list box exists and is disabled.
    bool IsListBoxDisabled();

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;

protected:
    // Calls `call` on every listener, last to first; when a call removes listeners the
    // walk goes on with the next lower index that still exists.
    template <typename Call> void CallListeners(Call call)
    {
        for (int i = mListeners.size(); --i >= 0;) {
            call(*mListeners.getUnchecked(i));
            i = juce::jmin(i, mListeners.size());
        }
    }

private:
    juce::Component* mOwner;
    juce::Component::SafePointer<juce::ListBox> mListBox;
    bool mHasChecks, mPaintsSelection;
    std::vector<Item> mItems;
    juce::Array<OvSimpleListBoxModelListener*> mListeners;
};
