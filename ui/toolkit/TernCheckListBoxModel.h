// A list model whose rows are check boxes: each row is a component holding a toggle
// button and the item's text. A press on a row selects it as the list box would; a
// click on the toggle sets the item's checked flag and tells every listener
// (ItemCheckChanged, last to first). The list box grabs the keyboard focus on release;
// the rows never take it. Message thread only.
#pragma once

#include "OvSimpleListBoxModel.h"

class TernCheckListBoxModel : public OvSimpleListBoxModel {
public:
    class InternalCheckWrapper;

    // The toggle of one row; presses and releases go through its row first.
    class InternalToggleButtonWrapper : public juce::ToggleButton {
    public:
        explicit InternalToggleButtonWrapper(InternalCheckWrapper& row);
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;

    private:
        InternalCheckWrapper& mRow;
    };

    // The component of one row; owns its toggle.
    class InternalCheckWrapper : public juce::Component, public juce::Button::Listener {
    public:
        explicit InternalCheckWrapper(TernCheckListBoxModel& model);
        ~InternalCheckWrapper() override;

        void Update(int row, bool selected);
        int GetRow() const { return mRow; }
        juce::ToggleButton& GetToggle() { return mToggle; }

        // Selects the row by the event's modifier keys and tells the model.
        void RowPressed(const juce::MouseEvent& event);
        // Gives the keyboard focus to the list box.
        void RowReleased();

        void resized() override;
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void buttonClicked(juce::Button* button) override;

    private:
        TernCheckListBoxModel& mModel;
        InternalToggleButtonWrapper mToggle;
        int mRow = -1;
        bool mSelected = false;
    };

    explicit TernCheckListBoxModel(juce::Component* owner);

    // Only the selection background; the row component draws the rest.
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
};
