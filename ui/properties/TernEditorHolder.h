// The editor area of a property row: the row's value widgets and, on a filter row, the
// operator combo in front of them. The row places the holder; the holder places its
// widgets and, when it has one, lets the combo lay them out. Message thread only.
#pragma once

#include "TernOperatorFilterComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class TernEditorHolder : public juce::Component {
public:
    TernEditorHolder();
    ~TernEditorHolder() override;

    // The operator combo; null outside filter mode.
    TernOperatorFilterComponent* GetOperatorCombo() const { return mOperator.get(); }

protected:
    // Adds the operator combo for `typeBits` over `first` and `second` (or null), which
    // are the holder's own widgets.
    void AddOperator(uint16_t typeBits, juce::Component* first, juce::Component* second);
    // Lets the operator combo lay out the widgets; nothing without one.
    void LayOutOperator();

private:
    std::unique_ptr<TernOperatorFilterComponent> mOperator;
};
