// A TernComboBox that leaves the Return key to its parents (a dialog's default button)
// instead of opening its popup; every other key works as in TernComboBox.
#pragma once

#include "TernComboBox.h"

class ComboBoxNoReturnKey : public TernComboBox {
public:
    using TernComboBox::TernComboBox;

    bool keyPressed(const juce::KeyPress& key) override;
};
