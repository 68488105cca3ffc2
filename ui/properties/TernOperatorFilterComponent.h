// The operator combo in front of a filter row's value field or fields: it offers the
// operators that suit the editor's type bits, starts on "Unused", enables the value
// fields only while an operator is in use, shows the second field only for "Between",
// and lays itself and the fields out side by side in the editor area (its parent).
// With nothing selected (an id the row does not offer was set) it reports "Unused" and
// disables the fields, so that no condition with operator 0 is ever sent. An operator
// chosen from the list hands the keyboard focus to the first field, ready for the value
// (the list's window took the window's focus away: a click into the field would only
// bring it back). Message
// thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TernOperatorFilterComponent : public juce::ComboBox, private juce::ComboBox::Listener {
public:
    // `first` and `second` (or null) are the row's value widgets, siblings in the editor
    // area, not owned. They start disabled, the second hidden.
    TernOperatorFilterComponent(uint16_t typeBits, juce::Component* first, juce::Component* second);
    ~TernOperatorFilterComponent() override;

    // The chosen operator id; 19 ("Unused") when nothing is selected.
    int32_t GetOperator() const;
    // Selects `id`; an id the row does not offer leaves nothing selected.
    void SetOperator(int32_t id, juce::NotificationType notification);
    // Places the combo and the value widgets in the parent's area.
    void LayOut();

    void resized() override;
    void showPopup() override;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void Apply();

    juce::Component::SafePointer<juce::Component> mFirst;
    juce::Component::SafePointer<juce::Component> mSecond;
    bool mLayingOut = false;
    bool mChoosing = false; // the list is open: the next change is the user's choice
};
